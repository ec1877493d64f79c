// The image library's TGA decoder over files the toolkit's reader refuses.
#include <stdexcept>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "picture_reading.h"
#include "tga_bytes.h"
#include "tga_library_codec.h"

namespace
{
TEST(TgaLibraryCodec, DecodesEachKindToArgb32FromEachCorner)
{
  std::vector<TgaCase> cases = TgaCases();
  // Rows stored right to left, rare but allowed.
  cases.push_back({QStringLiteral("right-first alpha"), TgaKind::RGBA32, false, true});
  cases.push_back({QStringLiteral("right-first runs, top first"), TgaKind::RUN_LENGTH24, true, true});
  for (TgaCase const& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QImage picture = DecodeTgaBytes(TgaBytes(c.kind, c.topFirst, c.rightFirst));
    ASSERT_EQ(QImage::Format_ARGB32, picture.format());
    ASSERT_EQ(QSize(kTgaWidth, kTgaHeight), picture.size());
    const std::vector<QRgb> expected = TgaPixels(c.kind);
    for (int y = 0; y < kTgaHeight; ++y)
      for (int x = 0; x < kTgaWidth; ++x)
        EXPECT_EQ(expected[static_cast<size_t>(y * kTgaWidth + x)], picture.pixel(x, y))
          << "at (" << x << ", " << y << ")";
  }
}

TEST(TgaLibraryCodec, RefusesBrokenFilesAndSizesNoCanvasHolds)
{
  for (auto const& broken : BrokenTgaFiles()) {
    SCOPED_TRACE(broken.first.toStdString());
    EXPECT_THROW(DecodeTgaBytes(broken.second), std::runtime_error);
  }
  // No pixels behind the header: the size is judged before anything is
  // decoded.
  try {
    DecodeTgaBytes(HugeTgaHeader());
    ADD_FAILURE() << "no exception";
  } catch (PictureTooLarge const& e) {
    EXPECT_STREQ("The picture is too large (65535 x 65535 pixels).", e.what());
  }
}
}  // namespace
