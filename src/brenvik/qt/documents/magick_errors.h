#pragma once

#include <QString>

#include <Magick++.h>

// How the image library's failures read to the user, for every coder the
// program runs through it.

// Throws std::runtime_error with what, its %1 replaced by the library's own
// words for the failure; when the system's policy limits were hit, the
// limits follow on a paragraph of their own.
[[noreturn]] void ThrowMagickError(QString const& what, MagickCore::ExceptionInfo const* exception);
