#include <csetjmp>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <png.h>

#include <gtest/gtest.h>

#include "artwork_image_decoder.h"
#include "artwork_limits.h"
#include "image.h"
#include "image_qimage.h"
#include "png_header.h"
#include "same_pixels.h"

// The reader's own PNG coder must give exactly what the toolkit's reader
// followed by the premultiplying conversion gives, for every picture; what
// it does not take the toolkit's reader decodes.
namespace
{
// Straight RGBA rows: every channel value at every alpha in the top 256
// rows (x the channel, y the alpha), random pixels below.
std::vector<uint8_t> TestPixels(int width, int height)
{
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  std::mt19937 rng(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      if (y < 256 && x < 256) {
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(255 - x);
        p[2] = static_cast<uint8_t>(x ^ y);
        p[3] = static_cast<uint8_t>(y);
      } else {
        for (int c = 0; c < 4; ++c)
          p[c] = static_cast<uint8_t>(rng());
      }
    }
  return rgba;
}

void Append(png_structp png, png_bytep data, png_size_t length)
{
  static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<char const*>(data), static_cast<int>(length));
}

void Flush(png_structp) {}

// The pixels written by the reference library with one row filter (or its
// adaptive choice), a colour type and a bit depth.
QByteArray WritePng(std::vector<uint8_t> const& rgba, int width, int height, int filters, int colorType = PNG_COLOR_TYPE_RGBA,
                    bool physical = true)
{
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return QByteArray();
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (physical)
    png_set_pHYs(png, info, 3937, 3937, PNG_RESOLUTION_METER);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
  std::vector<uint8_t> row(size_t(width) * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        row[size_t(x) * channels + c] = rgba[(size_t(y) * width + x) * 4 + c];
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// What the toolkit's reader and the conversion make of the bytes, into an
// image of the target's size over the target's pixels; false when the
// toolkit cannot read them.
bool ToolkitDecode(QByteArray const& bytes, Image& target, int& dotsPerMeter)
{
  QImage picture;
  if (!picture.loadFromData(bytes))
    return false;
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  dotsPerMeter = picture.dotsPerMeterX();
  QImageToImagePixels(&picture, &target, BoundingBox<int>(), Coord2d<int>(0, 0));
  return true;
}

// Patterned pixels, so that what a decoder leaves alone shows.
void FillPattern(Image& image)
{
  for (int i = 0; i < image.GetPixelsCount(); ++i)
    image.GetPixelByIndex(i) = ColorAucPremul(static_cast<unsigned char>(i), 1, 2, 200);
}

// Decodes the bytes both ways into targets of the size; both must agree.
void ExpectSameAsToolkit(QByteArray const& bytes, int targetWidth, int targetHeight)
{
  Image ours(targetWidth, targetHeight);
  Image theirs(targetWidth, targetHeight);
  FillPattern(ours);
  FillPattern(theirs);
  int ourDots = -1;
  int theirDots = -1;
  ImageDecodeScratch scratch;
  const ArtworkReadError::Enum result =
    DecodeImageInto(bytes, ArtworkLimits::MaxLayerImagePixels(targetWidth, targetHeight), scratch, ours, ourDots);
  if (!ToolkitDecode(bytes, theirs, theirDots)) {
    EXPECT_NE(result, ArtworkReadError::NONE);
    return;
  }
  ASSERT_EQ(result, ArtworkReadError::NONE);
  EXPECT_EQ(ourDots, theirDots);
  EXPECT_TRUE(SamePixels(ours, Pixels(theirs)));
}

// The bytes with one byte changed inside the first chunk of the type, its
// checksum made to match again when asked.
QByteArray Damaged(QByteArray bytes, char const* type, int offset, bool fixChecksum)
{
  const int at = bytes.indexOf(type);
  const int length = (uint8_t(bytes[at - 4]) << 24) | (uint8_t(bytes[at - 3]) << 16) | (uint8_t(bytes[at - 2]) << 8) |
                     uint8_t(bytes[at - 1]);
  bytes[at + 4 + offset] = static_cast<char>(bytes[at + 4 + offset] ^ 0x5a);
  if (fixChecksum) {
    const uint32_t crc = PngCrc32(bytes.mid(at, 4 + length));
    for (int i = 0; i < 4; ++i)
      bytes[at + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
  }
  return bytes;
}
}  // namespace

TEST(ArtworkPngDecode, EveryRowFilterGivesTheToolkitsPixels)
{
  constexpr int kWidth = 300;
  constexpr int kHeight = 290;
  const std::vector<uint8_t> rgba = TestPixels(kWidth, kHeight);
  const struct
  {
    char const* name;
    int filters;
  } cases[] = {
    {"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
    {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = WritePng(rgba, kWidth, kHeight, c.filters);
    ASSERT_FALSE(bytes.isEmpty());
    // Same size, cut at a smaller target, and inside a larger one.
    ExpectSameAsToolkit(bytes, kWidth, kHeight);
    ExpectSameAsToolkit(bytes, 123, 77);
    ExpectSameAsToolkit(bytes, kWidth + 5, kHeight + 9);
  }
  // The toolkit's own writer at its defaults, as older documents hold.
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t const* p = &rgba[(size_t(y) * kWidth + x) * 4];
      picture.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
    }
  QByteArray written;
  QBuffer buffer(&written);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  ExpectSameAsToolkit(written, kWidth, kHeight);
}

// Pictures of other forms, and damaged ones, decode (or fail) exactly as the
// toolkit's reader has them.
TEST(ArtworkPngDecode, OtherFormsAndDamageGoToTheToolkit)
{
  constexpr int kWidth = 40;
  constexpr int kHeight = 30;
  const std::vector<uint8_t> rgba = TestPixels(kWidth, kHeight);
  const QByteArray good = WritePng(rgba, kWidth, kHeight, PNG_FILTER_UP);
  const struct
  {
    char const* name;
    QByteArray bytes;
  } cases[] = {
    {"colour without alpha", WritePng(rgba, kWidth, kHeight, PNG_FILTER_UP, PNG_COLOR_TYPE_RGB)},
    {"no resolution", WritePng(rgba, kWidth, kHeight, PNG_FILTER_UP, PNG_COLOR_TYPE_RGBA, false)},
    {"pixel data damaged", Damaged(good, "IDAT", 40, true)},
    {"pixel data checksum wrong", Damaged(good, "IDAT", 40, false)},
    {"resolution checksum wrong", Damaged(good, "pHYs", 1, false)},
    {"cut short", good.left(good.size() - 30)},
    {"no end chunk", good.left(good.size() - 12)},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.isEmpty());
    ExpectSameAsToolkit(c.bytes, kWidth, kHeight);
  }
}

TEST(ArtworkPngDecode, HeaderBeyondTheCapIsRefusedUndecoded)
{
  Image target(4, 3);
  ImageDecodeScratch scratch;
  int dots = 0;
  EXPECT_EQ(DecodeImageInto(PngHeaderOnly(5000, 5000), 1 << 20, scratch, target, dots),
            ArtworkReadError::IMAGE_TOO_LARGE);
}
