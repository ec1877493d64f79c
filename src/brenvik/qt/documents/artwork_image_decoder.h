#pragma once

#include <cstdint>

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "artwork_read_error.h"

class ArtworkPngDecoder;
class Image;

// The size a PNG image's header claims, learnt without decoding it; invalid
// when the header cannot be read or is no PNG's.
QSize ReadImageHeaderSize(QByteArray const& bytes);

// One decoding thread's working memory, reused from one picture to the next
// (fresh memory is slow to touch the first time).
struct ImageDecodeScratch
{
  ImageDecodeScratch();
  ~ImageDecodeScratch();
  // The toolkit's reader's picture, for what the PNG coder leaves to it.
  QImage picture;
  std::unique_ptr<ArtworkPngDecoder> png;
};

// Decodes a layer image, PNG and nothing else, into the target from its
// top-left corner, premultiplied and cut at the target's edges as
// QImageToImage does, without reporting the change (the caller does, on the
// thread that owns the target's listeners). A header claiming more than
// maxPixels is refused before anything is decoded. The image's horizontal
// resolution goes to dotsPerMeter. PNGs of 8-bit RGBA go through the
// document's own coder, other PNGs through the toolkit's PNG reader; a
// picture of another format does not decode. Returns NONE on success.
ArtworkReadError::Enum DecodeImageInto(QByteArray const& bytes, int64_t maxPixels, ImageDecodeScratch& scratch,
                                       Image& target, int& dotsPerMeter);
