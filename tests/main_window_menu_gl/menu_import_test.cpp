// File > Import... of picture files the toolkit's own reader refuses.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "layer_bitmap.h"
#include "layer_manager.h"
#include "menu_fixture.h"
#include "same_pixels.h"
#include "scalable_image.h"
#include "tga_bytes.h"
#include "user_report_recorder.h"

namespace
{
class MenuImport : public MenuFixture
{
protected:
  void SetUp() override { ASSERT_TRUE(Show()); }

  QString Write(QString const& name, QByteArray const& bytes)
  {
    const QString path = mFolder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(bytes.size(), file.write(bytes));
    return path;
  }

  // Chooses the file in the Import sheet as a user would.
  void Import(QString const& path)
  {
    Entry("&Import...")->trigger();
    QFileDialog* pImport = nullptr;
    for (QFileDialog* pDialog : mpWindow->findChildren<QFileDialog*>())
      if (pDialog->windowTitle() == QStringLiteral("Import"))
        pImport = pDialog;
    ASSERT_NE(nullptr, pImport);
    ASSERT_TRUE(pImport->isVisible());
    pImport->selectFile(path);
    QMetaObject::invokeMethod(pImport, "accept");
  }

  QTemporaryDir mFolder;
  UserReportRecorder mReports;
};

// Each kind is placed with its own pixels, rows and channels in their
// places; a cut-off or malformed file is refused as any unreadable picture,
// nothing placed and the layers as they were.
TEST_F(MenuImport, TgaFilesTheToolkitRefusesArePlacedAndBrokenOnesRefused)
{
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  for (TgaCase const& c : TgaCases()) {
    SCOPED_TRACE(c.name.toStdString());
    const int before = started.count();
    Import(Write(c.name, TgaBytes(c.kind, c.topFirst, c.rightFirst)));
    ASSERT_TRUE(TickUntil([&] { return started.count() == before + 1 || !mReports.mSeen.empty(); }));
    ASSERT_TRUE(mReports.mSeen.empty()) << mReports.mSeen[0].text.toStdString();
    ScalableImage* pPlaced = Canvas()->GetScalableImage();
    ASSERT_NE(nullptr, pPlaced);
    QImage const* pImage = pPlaced->GetImage();
    ASSERT_EQ(QSize(kTgaWidth, kTgaHeight), pImage->size());
    const std::vector<QRgb> expected = TgaPixels(c.kind);
    for (int y = 0; y < kTgaHeight; ++y)
      for (int x = 0; x < kTgaWidth; ++x)
        EXPECT_EQ(TgaPremultiplied(expected[static_cast<size_t>(y * kTgaWidth + x)]), pImage->pixel(x, y))
          << "at (" << x << ", " << y << ")";
    Canvas()->CancelScalableImage();
    ASSERT_TRUE(Ticks());
  }

  LayerManager* pLayers = Canvas()->GetLayerManager();
  auto* pTop = dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer());
  ASSERT_NE(nullptr, pTop);
  pTop->GetImage()->FillRect(3, 4, 5, 6, ColorAucPremul(9, 8, 7, 255));
  const std::vector<ColorAucPremul> pixels = Pixels(*pTop->GetImage());
  const int layers = pLayers->GetLayersCount();
  for (auto const& broken : BrokenTgaFiles()) {
    SCOPED_TRACE(broken.first.toStdString());
    mReports.mSeen.clear();
    const int before = started.count();
    const QString path = Write(broken.first, broken.second);
    Import(path);
    ASSERT_TRUE(TickUntil([&] { return !mReports.mSeen.empty(); }));
    ASSERT_EQ(1u, mReports.mSeen.size());
    EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
    EXPECT_EQ(QStringLiteral("Unable to import the file '%1'.\n\nError: Invalid image")
                .arg(QFileInfo(path).absoluteFilePath()),
              mReports.mSeen[0].text);
    EXPECT_EQ(before, started.count());
    EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
    EXPECT_EQ(layers, pLayers->GetLayersCount());
    EXPECT_EQ(pTop, pLayers->GetCurrentLayer());
    EXPECT_TRUE(SamePixels(*pTop->GetImage(), pixels));
  }
}
} // namespace
