#pragma once

#include <cstdint>

#include <QByteArray>
#include <QSize>

#include "artwork_read_error.h"

class Image;
class QImage;

// The size an image's header claims, learnt without decoding it; invalid when
// the header cannot be read.
QSize ReadImageHeaderSize(QByteArray const& bytes);

// Decodes a layer image (its format recognised by the content) into the
// target from its top-left corner, premultiplied and cut at the target's
// edges as QImageToImage does, without reporting the change (the caller
// does, on the thread that owns the target's listeners). A header claiming
// more than maxPixels is refused before anything is decoded. The image's
// horizontal resolution goes to dotsPerMeter. The picture is the decoder's
// working memory, reused from one call to the next when the sizes agree
// (fresh memory is slow to touch the first time). Returns NONE on success.
ArtworkReadError::Enum DecodeImageInto(QByteArray const& bytes, int64_t maxPixels, QImage& picture, Image& target,
                                       int& dotsPerMeter);
