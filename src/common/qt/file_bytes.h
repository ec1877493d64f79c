#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes through the toolkit, for readers that must
// see a file's bytes before a library does and writers that must never
// leave half a file behind. Neither throws.

// The file's bytes, or false with a message in *error (never empty then)
// when it cannot be opened or read, or is larger than maxBytes: a larger
// file is refused before anything is read.
bool ReadFileBytes(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

// As ReadFileBytes, for a regular file only: anything else at the path (a
// pipe, a device, a folder, also behind a link) is refused without being
// read or waited for.
bool ReadRegularFileBytes(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

// ReadRegularFileBytes for a file of a library the program reads at start
// (what names its kind, "Brush file"): a file it cannot take is left out
// with one line in the log, and the start goes on with the rest.
bool ReadLibraryFileBytes(const QString& what, const QString& path, qint64 maxBytes, QByteArray* bytes,
                          QString* error = nullptr);

// Writes the bytes into a temporary file beside the target and renames it
// over the target once every byte is on disk; false with a message in
// *error otherwise, the previous file (if any) left as it was.
bool WriteFileBytesAtomically(const QString& path, const char* data, qint64 size, QString* error);
