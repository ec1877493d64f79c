#pragma once

#include <vector>

#include <QByteArray>

#include <Magick++.h>

// The image library's PSD coder over bytes in memory. The format is fixed
// to PSD, so no other coder ever looks at the bytes, and no file name is
// involved. Both throw std::runtime_error with a text for the user.

// Every image of the file, the composite first; with ping only their
// attributes. Warnings that still deliver images are let pass.
std::vector<Magick::Image> DecodePsdBytes(QByteArray const& bytes, bool ping);

// The images as one PSD file; the first one carries the writing options.
QByteArray EncodePsdImages(std::vector<Magick::Image>& images);
