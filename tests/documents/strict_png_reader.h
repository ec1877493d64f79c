/*
 * Decodes an in-memory PNG with libpng, routing every libpng error and warning through OnError,
 * which stores a message in StrictPng::error and longjmps back into ReadStrictPng. ReadStrictPng
 * makes a Source over the bytes the I/O pointer, accepts only 8-bit RGBA, takes the pHYs
 * resolution, reads all rows into one buffer and copies them into a Qt image. On any failure the
 * read is abandoned, ok stays false and picture stays null.
 */
#pragma once

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <png.h>

// Reads a PNG with the reference PNG library at its strictest: a bad
// checksum in any chunk, a benign error and every warning fail the read.
// The pixels come back as straight ARGB32.
struct StrictPng
{
  // Set true only after the image rows and the chunks after them have been read without error.
  bool ok = false;
  std::string error;
  QImage picture;
  png_uint_32 dotsX = 0;
  png_uint_32 dotsY = 0;
  // Dots per unit from pHYs; libpng writes these only when the chunk is present, so -1 means no
  // pHYs was read.
  int unit = -1;
};

namespace strict_png_detail
{
struct Source
{
  // Points at the caller's bytes and is not owned; at is the offset of the next unread byte.
  QByteArray const* bytes;
  size_t at = 0;
  std::string* error;
};

// Refuses any read that would pass the end through png_error, which reaches OnError and jumps out,
// so the memcpy never runs past the buffer.
inline void Read(png_structp png, png_bytep out, png_size_t length)
{
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->at + length > size_t(source->bytes->size()))
    png_error(png, "read past the end");
  std::memcpy(out, source->bytes->constData() + source->at, length);
  source->at += length;
}

// The error pointer is the result's error string given at creation; png_longjmp makes setjmp in
// ReadStrictPng return 1.
inline void OnError(png_structp png, png_const_charp message)
{
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = std::string("error: ") + message;
  png_longjmp(png, 1);
}

inline void OnWarning(png_structp png, png_const_charp message)
{
  // A warning is a fault here too.
  OnError(png, message);
}
}  // namespace strict_png_detail

inline StrictPng ReadStrictPng(QByteArray const& bytes)
{
  StrictPng result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &result.error, strict_png_detail::OnError,
                                           strict_png_detail::OnWarning);
  png_infop info = png_create_info_struct(png);
  strict_png_detail::Source source{&bytes, 0, &result.error};
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  // Zero on the first pass; after a longjmp everything below is skipped and the struct is still
  // destroyed.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &source, strict_png_detail::Read);
    // A bad CRC stops the read for critical and ancillary chunks alike.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // Zero turns benign errors into ordinary errors.
    png_set_benign_errors(png, 0);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // No transforms are set, so this check is what keeps each pixel exactly 4 bytes as the buffer
    // below assumes.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA)
      png_error(png, "not 8-bit RGBA");
    png_get_pHYs(png, info, &result.dotsX, &result.dotsY, &result.unit);
    // A 3x2 image needs 24 bytes, with row pointers at offsets 0 and 12.
    pixels.resize(size_t(width) * height * 4);
    for (png_uint_32 y = 0; y < height; ++y)
      rows.push_back(pixels.data() + size_t(y) * width * 4);
    png_read_image(png, rows.data());
    png_read_end(png, info);
    // ARGB32 is not premultiplied, so the straight RGBA bytes go in unchanged.
    result.picture = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    for (png_uint_32 y = 0; y < height; ++y)
      for (png_uint_32 x = 0; x < width; ++x) {
        png_bytep p = rows[y] + 4 * x;
        result.picture.setPixel(static_cast<int>(x), static_cast<int>(y), qRgba(p[0], p[1], p[2], p[3]));
      }
    result.ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}
