// TGA files written through the File menu: an artwork opened from a TGA is
// saved in place, and Save As and Export write the artwork, alpha included,
// as our own reader and an independent one read it back.
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "menu_fixture.h"
#include "picture_reading.h"
#include "pil_reader.h"
#include "test_files.h"
#include "tga_bytes.h"

namespace
{
class TgaSave : public MenuFixture
{
protected:
  void SetUp() override { ASSERT_TRUE(Show()); }

  QTemporaryDir mFolder;
};

// A clear pixel's colour is not part of the picture.
std::vector<QRgb> Shown(std::vector<QRgb> pixels)
{
  for (QRgb& c : pixels)
    if (qAlpha(c) == 0)
      c = 0;
  return pixels;
}

// The file is a 32-bit true-colour TGA with 8 alpha bits that holds the
// picture of the kind, read by our reader and by PIL alike.
void ExpectTgaOf(QString const& path, TgaKind const& kind)
{
  SCOPED_TRACE(path.toStdString());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray header = file.read(18);
  ASSERT_EQ(header.size(), 18);
  EXPECT_EQ(header[2], 2) << "true colour, not run-length";
  EXPECT_EQ(header[16], 32) << "bits a pixel";
  EXPECT_EQ(header[17] & 0x0f, 8) << "alpha bits";
  const std::vector<QRgb> expected = Shown(TgaExpected(kind));
  EXPECT_EQ("same", TgaVerdict(Shown(TgaStoredPixels(ReadPictureFile(path))), expected, 1));
  EXPECT_EQ("same", TgaVerdict(Shown(TgaStoredPixels(ReadWithPil(path))), expected, 1));
}

TEST_F(TgaSave, AnOpenedTgaIsSavedInPlaceAndSaveAsAndExportWriteItWithItsAlpha)
{
  // Bottom row first: every writer puts it down its own way, so a save that
  // happened rewrites the file.
  const TgaKind kind{"true colour 32, alpha", 2, 32, 8};
  const QString opened = mFolder.filePath(QStringLiteral("picture.tga"));
  WriteAll(opened, TgaFile(kind));
  ChooseFile("&Open...", QStringLiteral("Open"), opened);
  ASSERT_TRUE(TickUntil([&] { return mpWindow->GetCurrentFile() == opened || !mBoxes.Boxes().empty(); }));
  ASSERT_EQ(opened, mpWindow->GetCurrentFile()) << (mBoxes.Boxes().empty() ? "" : mBoxes.Boxes()[0].text.toStdString());

  // One bitmap layer without a safe boundary: Save writes the TGA in place,
  // with no Save-as sheet.
  QFileDialog* pSaveAs = FileDialog(QStringLiteral("Save as"));
  ASSERT_NE(nullptr, pSaveAs);
  Run("&Save");
  ASSERT_TRUE(TickUntil([&] { return Bytes(opened) != TgaFile(kind) || pSaveAs->isVisible(); }));
  EXPECT_FALSE(pSaveAs->isVisible());
  EXPECT_TRUE(mBoxes.Boxes().empty());
  EXPECT_FALSE(mpWindow->windowTitle().contains(QLatin1Char('*')));
  ExpectTgaOf(opened, kind);

  const QString copy = mFolder.filePath(QStringLiteral("copy.tga"));
  ChooseFile("Save &As...", QStringLiteral("Save as"), copy);
  ASSERT_TRUE(TickUntil([&] { return mpWindow->GetCurrentFile() == copy; }));
  ExpectTgaOf(copy, kind);

  const QString exported = mFolder.filePath(QStringLiteral("exported.tga"));
  ChooseFile("E&xport...", QStringLiteral("Export"), exported);
  ASSERT_TRUE(TickUntil([&] { return QFile::exists(exported); }));
  ExpectTgaOf(exported, kind);
  EXPECT_EQ(copy, mpWindow->GetCurrentFile());
  EXPECT_TRUE(mBoxes.Boxes().empty());
}
} // namespace
