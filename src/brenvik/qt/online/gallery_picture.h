#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The picture that goes to the online gallery: the flat artwork scaled down
// (never up) to fit the gallery's limits with its aspect kept, flattened
// onto white, as JPEG. Reentrant: runs on any thread.

// The size of a picture of the given size fitted within the limits: the
// size itself when it fits, otherwise the largest size of the same aspect
// (rounded, at least 1 x 1) that does. Limits below 1 count as 1.
QSize FitGalleryPictureSize(QSize size, int maxWidth, int maxHeight);

// The JPEG bytes of the picture (any format; premultiplied ARGB is the
// cheapest), fitted with FitGalleryPictureSize and smooth filtering, at the
// quality held to 1 to 100. Throws std::bad_alloc when memory runs out and
// std::runtime_error when the picture cannot be encoded.
QByteArray EncodeGalleryPicture(QImage picture, int maxWidth, int maxHeight, int quality);

// The artwork name made safe for a file name, plus ".jpg": only ASCII
// letters, digits, blanks and "-_.()" are kept (others become "_"), blanks
// and dots at either end go, at most 100 characters; "artwork" when nothing
// is left.
QString GalleryPictureFileName(const QString& artworkName);
