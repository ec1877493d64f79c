#pragma once

#include <stdexcept>

#include <QImage>
#include <QString>

#include "picture_reading.h"

// Flat pictures as whole artworks: read through ReadPictureFile (TGA by our
// own decoder, the rest by the toolkit's image reader), and written by the
// toolkit's image writer (the format taken from the file's suffix).

// Reads the picture for a new canvas: its size is checked from the header
// before anything is decoded (a canvas of that size must be allowed), and
// the pixels come back as ARGB32, RGB32 or premultiplied ARGB32 (grey,
// indexed and 16-bit pictures are converted). Throws std::runtime_error
// with the reason when the file cannot be read, is too large or does not
// decode, PictureTooLarge when no canvas could hold it, std::bad_alloc when
// the pixels cannot be held.
QImage ReadPictureForCanvas(QString const& path);

// Whether the toolkit can write pictures of the suffix (lower case).
bool CanWritePictureFormat(QString const& suffix);

// Writes the picture in the format of the path's lower-cased suffix at the
// writer's default quality. The file is replaced only once the whole
// picture is written: on any failure the previous file stays as it was.
// Throws std::runtime_error with the reason.
void WritePictureFile(QImage const& picture, QString const& path);
