// The vector layer's polygon commands through the menu: Hires render paints
// the stroke's polygons into the layer, Export Layer to SVG writes the same
// polygons into a file that another renderer draws to the layer's look.
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "brush_flame.h"
#include "canvas.h"
#include "pointer_fixture.h"
#include "test_wait.h"

namespace
{
using VectorExport = PointerFixture;

// Sets the detail of a polygon dialog, keeps the count it announces and
// accepts.
ModalDialogDriver::Handler AcceptDetail(int detail, int* pAnnounced)
{
  return [detail, pAnnounced](QDialog& dialog) {
    auto* pSpin = dialog.findChild<QSpinBox*>(QStringLiteral("spinboxDetail"));
    ASSERT_NE(nullptr, pSpin);
    pSpin->setValue(detail);
    if (pAnnounced) {
      auto* pLabel = dialog.findChild<QLabel*>(QStringLiteral("labelPolygonsCount"));
      ASSERT_NE(nullptr, pLabel);
      const QString prefix = QStringLiteral("Number of polygons to render: ");
      ASSERT_TRUE(pLabel->text().startsWith(prefix)) << pLabel->text().toStdString();
      *pAnnounced = pLabel->text().mid(prefix.size()).toInt();
    }
    dialog.accept();
  };
}

QImage Pixels(LayerEditable const& layer, BoundingBox<int> const& box)
{
  Image const& image = *layer.GetImage();
  QImage out(box.maxX - box.minX + 1, box.maxY - box.minY + 1, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      ColorAucPremul const p = image.GetPixel(box.minX + x, box.minY + y);
      out.setPixel(x, y, qRgba(p.R, p.G, p.B, p.A));
    }
  return out;
}

bool FillsPolygons(GLWidget* pCanvas)
{
  return pCanvas->GetBrushFlame()->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS)->mValue;
}

TEST_F(VectorExport, HiresRenderPaintsPolygonsAndTheSvgDrawsTheSameStroke)
{
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (rsvg.isEmpty())
    GTEST_SKIP() << "rsvg-convert is not installed (scripts/install_deps.sh)";
  LayerEditable* pLayer = PaintVectorStroke();
  ASSERT_NE(nullptr, pLayer);
  const BoundingBox<int> safe = Canvas()->GetCanvas()->GetSafeBox();
  const QImage lines = Pixels(*pLayer, safe);
  const int detail = 2;

  // Hires render: the stroke is painted again, with polygons.
  mDialogs.Queue(AcceptDetail(detail, nullptr));
  mDialogs.Queue(ModalDialogDriver::ProcessingReturnsAtOnce());
  Entry("&Hires render...")->trigger();
  // The render starts in a later tick and shows its progress.
  ASSERT_TRUE(TickUntil([this] { return mDialogs.Runs().size() >= 2; }));
  ASSERT_TRUE(TickUntil([this] { return RepaintIdle() && !FillsPolygons(Canvas()); }));
  const QImage polygons = Pixels(*pLayer, safe);
  EXPECT_NE(lines, polygons) << "the render left the layer as it was";
  ASSERT_GE(mDialogs.Runs().size(), 2u);
  EXPECT_EQ(QStringLiteral("DialogProcessing"), mDialogs.Runs()[1].className);

  // Export at the same detail.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("stroke.svg"));
  int announced = -1;
  mDialogs.Queue(AcceptDetail(detail, &announced));
  mDialogs.Queue(ModalDialogDriver::ProcessingReturnsAtOnce());
  Entry("&Export Layer to SVG...")->trigger();
  QFileDialog* pFiles = mpWindow->GetFileDialogExportSvg();
  ASSERT_TRUE(pFiles->isVisible());
  ASSERT_FALSE(pFiles->selectedFiles().isEmpty());
  EXPECT_EQ(QStringLiteral("BrenvikArtwork.svg"), QFileInfo(pFiles->selectedFiles().first()).fileName());
  pFiles->selectFile(file);
  static_cast<QDialog*>(pFiles)->accept();
  ASSERT_TRUE(TickUntil([this] { return mDialogs.Runs().size() >= 4; }));
  ASSERT_TRUE(TickUntil([this, &file] { return RepaintIdle() && QFile::exists(file); }));
  EXPECT_EQ(QStringLiteral("DialogProcessing"), mDialogs.Runs()[3].className);
  ASSERT_TRUE(TickUntil([this] { return !FillsPolygons(Canvas()); }));
  EXPECT_EQ(polygons, Pixels(*pLayer, safe)) << "an export leaves the layer alone";

  // The dialog's count is the number of polygons in the file.
  QFile svg(file);
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  svg.close();
  ASSERT_GT(announced, 0);
  EXPECT_EQ(announced, text.count("<polygon "));

  // Drawn by another renderer, the file looks like the layer: the same
  // painted area, and within antialiasing of the same coverage.
  const QString png = dir.filePath(QStringLiteral("stroke.png"));
  QProcess convert;
  convert.start(rsvg, {QStringLiteral("-f"), QStringLiteral("png"), QStringLiteral("-o"), png, file});
  ASSERT_TRUE(convert.waitForFinished(kWaitLimitMs));
  ASSERT_EQ(0, convert.exitCode()) << convert.readAllStandardError().toStdString();
  const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(polygons.size(), drawn.size());
  long both = 0;
  long either = 0;
  long alphaDifference = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const int layerAlpha = qAlpha(polygons.pixel(x, y));
      const int svgAlpha = qAlpha(drawn.pixel(x, y));
      const bool inLayer = layerAlpha > 32;
      const bool inSvg = svgAlpha > 32;
      both += inLayer && inSvg ? 1 : 0;
      either += inLayer || inSvg ? 1 : 0;
      if (layerAlpha > 0 || svgAlpha > 0)
        alphaDifference += std::abs(layerAlpha - svgAlpha);
    }
  ASSERT_GT(either, 1000) << "nothing painted";
  const double overlap = static_cast<double>(both) / static_cast<double>(either);
  const double meanDifference = static_cast<double>(alphaDifference) / static_cast<double>(either);
  RecordProperty("overlap", QString::number(overlap).toStdString());
  RecordProperty("meanAlphaDifference", QString::number(meanDifference).toStdString());
  EXPECT_GT(overlap, 0.9);
  EXPECT_LT(meanDifference, 24.0);
  // The stroke keeps its own settings: polygons were the commands' alone.
  EXPECT_FALSE(pLayer->GetEditorPath()
                 ->mPaintParams.mBrushFlameParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS)
                 ->mValue);
}
} // namespace
