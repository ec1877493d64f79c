#pragma once

#include <QImage>

#include "bounding_box.h"
#include "coord2d.h"
#include "image.h"

// Copies between the toolkit's pictures and Image, for the formats RGB32,
// ARGB32 (straight alpha) and ARGB32_Premultiplied. Any other format throws
// std::runtime_error "Invalid image format (<number>)."; a null picture
// throws std::bad_alloc, so that RunWithMemoryRetry can free undo steps and
// try again. Nothing is written before both checks have passed.

// Throws what the conversions below throw for a picture they refuse: a null
// one (std::bad_alloc) or one of another format (std::runtime_error).
void CheckQImageFormat(QImage const* picture);

// Target pixel (i, j) receives image pixel (box.minX + i, box.minY + j); an
// empty box stands for the target's own size. The box must lie inside the
// image and fit into the target. Does not touch the image. A pixel of alpha 0
// reaches ARGB32 and RGB32 as transparent white.
void ImageToQImage(Image const* image, QImage* target, BoundingBox<int> box);

// As ImageToQImage, except that an ARGB32 target receives, for each
// premultiplied channel, the smallest straight value that QImageToImage
// premultiplies back into exactly that channel. Pictures written this way and
// read again come back byte for byte, however often that is repeated; the
// truncating division above loses a step of translucent colour every time.
void ImageToQImageReversible(Image const* image, QImage* target, BoundingBox<int> box);

// The straight value ImageToQImageReversible gives a premultiplied channel c
// at alpha a (a above 0): the smallest S with trunc(S x (a / 255)) == c, the
// float rule straight colours are premultiplied with on reading; 255 for c
// above a.
unsigned char ReversibleStraightChannel(unsigned char c, unsigned char a);

// A new ARGB32_Premultiplied picture of the box (the whole image when the box
// is empty); the null picture when the toolkit cannot create one.
QImage ImageToNewQImage(Image const* image, BoundingBox<int> box);

// Source pixel (x, y) goes to target pixel (pos.x + x - minX, pos.y + y - minY);
// an empty box stands for the whole source, any other is clipped to the
// source. Pixels that land outside the target are skipped. Ends with
// Image::Update of the whole target.
void QImageToImage(QImage const* source, Image* target, BoundingBox<int> box, Coord2d<int> pos);
// QImageToImage without the final Image::Update, for a worker thread whose
// caller reports the change on the thread that owns the image's listeners.
void QImageToImagePixels(QImage const* source, Image* target, BoundingBox<int> box, Coord2d<int> pos);
