// File > Import... through the window: every kind of TGA picture, and an
// import while another picture is being placed.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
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

  // A picture file of one colour.
  QString Picture(QString const& name, QSize size, QColor colour)
  {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    const QString path = mFolder.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
  }

  QWidget* Controls() { return Canvas()->findChild<QWidget*>(QStringLiteral("mpScalableImageControls")); }
  QPushButton* ControlsButton(QString const& text)
  {
    for (QPushButton* pButton : Controls()->findChildren<QPushButton*>())
      if (pButton->text() == text)
        return pButton;
    return nullptr;
  }

  // The canvas as the screen shows it, the controls over it included.
  QImage Screen()
  {
    return QGuiApplication::primaryScreen()->grabWindow(Canvas()->winId()).toImage().convertToFormat(
      QImage::Format_RGB32);
  }

  QTemporaryDir mFolder;
  UserReportRecorder mReports;
};

// Names the first pixel that differs.
::testing::AssertionResult SameImage(QImage const& actual, QImage const& expected)
{
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): " << std::hex
                                             << actual.pixel(x, y) << " against " << expected.pixel(x, y);
  return ::testing::AssertionSuccess();
}

// Each kind of TGA is placed with its own pixels, rows and channels in their
// places; a cut-off or malformed file is refused as any unreadable picture,
// nothing placed and the layers as they were.
TEST_F(MenuImport, TgaFilesArePlacedWithTheirPixelsAndBrokenOnesRefused)
{
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  int n = 0;
  for (TgaKind const& kind : TgaKinds()) {
    SCOPED_TRACE(kind.name);
    const int before = started.count();
    Import(Write(QStringLiteral("kind%1.tga").arg(n++), TgaFile(kind)));
    ASSERT_TRUE(TickUntil([&] { return started.count() == before + 1 || !mReports.mSeen.empty(); }));
    ASSERT_TRUE(mReports.mSeen.empty()) << mReports.mSeen[0].text.toStdString();
    ScalableImage* pPlaced = Canvas()->GetScalableImage();
    ASSERT_NE(nullptr, pPlaced);
    QImage const* pImage = pPlaced->GetImage();
    ASSERT_EQ(QSize(kTgaWidth, kTgaHeight), pImage->size());
    EXPECT_EQ("same", TgaVerdict(TgaStoredPixels(*pImage), TgaExpectedPremultiplied(kind), 1));
    Canvas()->CancelScalableImage();
    ASSERT_TRUE(Ticks());
  }

  LayerManager* pLayers = Canvas()->GetLayerManager();
  auto* pTop = dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer());
  ASSERT_NE(nullptr, pTop);
  pTop->GetImage()->FillRect(3, 4, 5, 6, ColorAucPremul(9, 8, 7, 255));
  const std::vector<ColorAucPremul> pixels = Pixels(*pTop->GetImage());
  const int layers = pLayers->GetLayersCount();
  for (BrokenTga const& broken : BrokenTgaFiles()) {
    SCOPED_TRACE(broken.name.toStdString());
    mReports.mSeen.clear();
    const int before = started.count();
    const QString path = Write(broken.name, broken.bytes);
    Import(path);
    ASSERT_TRUE(TickUntil([&] { return !mReports.mSeen.empty(); }));
    ASSERT_EQ(1u, mReports.mSeen.size());
    EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
    // The reader's reason, as Open gives it.
    const QString text = mReports.mSeen[0].text;
    EXPECT_TRUE(text.startsWith(
      QStringLiteral("Unable to import the file '%1'.\n\nError: ").arg(QFileInfo(path).absoluteFilePath())))
      << text.toStdString();
    EXPECT_TRUE(text.contains(broken.says)) << text.toStdString();
    EXPECT_EQ(before, started.count());
    EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
    EXPECT_EQ(layers, pLayers->GetLayersCount());
    EXPECT_EQ(pTop, pLayers->GetCurrentLayer());
    EXPECT_TRUE(SamePixels(*pTop->GetImage(), pixels));
  }
}

// A file that cannot be read changes nothing: the picture being placed stays
// with its box and buttons, and Ok still places it.
TEST_F(MenuImport, AFailedImportKeepsThePictureBeingPlaced)
{
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  const QString red = Picture(QStringLiteral("red.png"), QSize(300, 200), QColor(200, 30, 30));
  Import(red);
  ASSERT_TRUE(TickUntil([&] { return started.count() == 1 && Controls()->isVisible(); }));
  ScalableImage* pPlaced = Canvas()->GetScalableImage();
  const BoundingBox<float> box = pPlaced->GetBoundingBox();

  const QString broken = Write(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n and no more"));
  Import(broken);
  ASSERT_TRUE(TickUntil([&] { return !mReports.mSeen.empty(); }));
  EXPECT_EQ(QStringLiteral("Unable to import the file '%1'.\n\nError: The PNG picture is damaged or cut off.")
              .arg(QFileInfo(broken).absoluteFilePath()),
            mReports.mSeen[0].text);
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(pPlaced, Canvas()->GetScalableImage());
  EXPECT_EQ(box.minX, pPlaced->GetBoundingBox().minX);
  EXPECT_EQ(box.maxY, pPlaced->GetBoundingBox().maxY);
  EXPECT_EQ(QSize(300, 200), pPlaced->GetImage()->size());
  EXPECT_TRUE(Controls()->isVisible());

  // Ok places it on a layer of its own, named after the file.
  LayerManager* pLayers = Canvas()->GetLayerManager();
  const int layers = pLayers->GetLayersCount();
  QTest::mouseClick(ControlsButton(QStringLiteral("Ok")), Qt::LeftButton);
  ASSERT_TRUE(TickUntil([&] { return pLayers->GetLayersCount() == layers + 1; }));
  ASSERT_TRUE(TickUntil([&] { return !Canvas()->GetScalableImage() && !Controls()->isVisible(); }));
  auto* pTop = dynamic_cast<LayerBitmap*>(pLayers->GetLayerAt(0));
  ASSERT_NE(nullptr, pTop);
  EXPECT_EQ(QStringLiteral("red"), Canvas()->GetLayersModel()->index(0, LayersModel::COLUMN_NAME).data().toString());
  const ColorAucPremul centre =
    pTop->GetImage()->GetPixel(static_cast<int>((box.minX + box.maxX) / 2), static_cast<int>((box.minY + box.maxY) / 2));
  EXPECT_EQ("(200, 30, 30, 255)", Str(centre));
}

// A second picture replaces the first, which the artist had moved: on the
// screen the canvas shows the new picture with its buttons exactly as if
// the first had never been there, and the buttons' rectangle holds nothing
// but the buttons.
TEST_F(MenuImport, ANewPictureReplacesTheOldOneAndItsButtonsLeaveNothingBehind)
{
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  Import(Picture(QStringLiteral("red.png"), QSize(300, 200), QColor(200, 30, 30)));
  ASSERT_TRUE(TickUntil([&] { return started.count() == 1 && Controls()->isVisible(); }));
  // Half a button aside: the new buttons' margins and gap lie over the old
  // ones' text.
  DragOnCanvas(Canvas()->rect().center(), Canvas()->rect().center() + QPoint(45, 0));
  const QRect before = Controls()->geometry();
  const QString blue = Picture(QStringLiteral("blue.png"), QSize(300, 200), QColor(30, 30, 200));
  Import(blue);
  ASSERT_TRUE(TickUntil([&] { return started.count() == 2 && Controls()->geometry() != before; }));
  ASSERT_TRUE(Ticks());
  ASSERT_TRUE(Ticks());
  const QImage replaced = Screen();
  const QRect controls = Controls()->geometry();
  ASSERT_TRUE(controls.intersects(before));
  EXPECT_TRUE(SameImage(replaced.copy(controls), Controls()->grab().toImage().convertToFormat(QImage::Format_RGB32)));

  // The same picture placed on its own, where no other buttons ever were.
  Canvas()->CancelScalableImage();
  ASSERT_TRUE(TickUntil([&] { return !Canvas()->GetScalableImage() && !Controls()->isVisible(); }));
  Import(blue);
  ASSERT_TRUE(TickUntil([&] { return started.count() == 3 && Controls()->isVisible(); }));
  ASSERT_TRUE(Ticks());
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(controls, Controls()->geometry());
  EXPECT_TRUE(SameImage(replaced, Screen()));
}
} // namespace
