// A picture that cannot be read, chosen in File > Open or File > Import: the
// box that says so comes up over the canvas, which goes on showing the
// artwork behind it (with the picture being placed), not the file dialog
// that just closed.
#include <utility>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "canvas.h"
#include "canvas_frame_reader.h"
#include "menu_fixture.h"
#include "message_boxes.h"
#include "real_boxes_over_the_canvas.h"
#include "user_report.h"

namespace
{
constexpr QRgb kArtworkLeft = qRgb(200, 30, 30);
constexpr QRgb kArtworkRight = qRgb(30, 30, 200);
constexpr QRgb kPlacedLeft = qRgb(30, 200, 30);
constexpr QRgb kPlacedRight = qRgb(250, 250, 30);

bool Shows(QImage const& frame, QRgb colour)
{
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (frame.pixel(x, y) == colour)
        return true;
  return false;
}

// The painting core's reports come up as boxes, as in the application.
class ReportsAsBoxes
{
public:
  ReportsAsBoxes() : mPrevious(UserReport::SetHandler(UserReport::Handler())) { ConnectUserReportToMessageBoxes(); }
  ~ReportsAsBoxes() { UserReport::SetHandler(std::move(mPrevious)); }
  ReportsAsBoxes(ReportsAsBoxes const&) = delete;
  ReportsAsBoxes& operator=(ReportsAsBoxes const&) = delete;

private:
  UserReport::Handler mPrevious;
};

class CanvasBehindAFailedFile : public MenuFixture
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mDir.isValid());
    ASSERT_TRUE(Show());
  }

  // A picture of two colours side by side, saved as PNG.
  QString WritePicture(QString const& name, QSize size, QRgb left, QRgb right)
  {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(left);
    for (int y = 0; y < size.height(); ++y)
      for (int x = size.width() / 2; x < size.width(); ++x)
        picture.setPixel(x, y, right);
    const QString path = mDir.filePath(name);
    EXPECT_TRUE(picture.save(path, "png"));
    return path;
  }

  // The first 40 bytes of a PNG file: its header, and no pixels.
  QString WriteBrokenPicture(QString const& name)
  {
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(&png, "png"));
    const QString path = mDir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png.data().left(40));
    return path;
  }

  QTemporaryDir mDir;
};

// Over an opened picture, a broken one chosen in File > Open, then in File >
// Import, then in File > Import while another picture is being placed: each
// time one error box comes up, naming the file and the reader's reason, and
// every frame the canvas paints behind it equals the one it showed before.
// Nothing changes: the artwork, its file name, the picture being placed.
TEST_F(CanvasBehindAFailedFile, ShowsTheArtworkAndThePictureBeingPlaced)
{
  CanvasFrameReader frames(Canvas());
  // The brush outline is no part of the artwork, and is left out behind a
  // box anyway.
  Canvas()->ShowDotsSet(false);
  const ReportsAsBoxes reports;

  const QString artwork =
    WritePicture(QStringLiteral("artwork.png"), QSize(320, 240), kArtworkLeft, kArtworkRight);
  ChooseFile("&Open...", QStringLiteral("Open"), artwork);
  ASSERT_TRUE(TickUntil([this, &artwork] { return mpWindow->GetCurrentFile() == artwork; }));
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(320, Canvas()->GetCanvas()->GetWidth());

  const QString broken = WriteBrokenPicture(QStringLiteral("broken.png"));
  const QString placed = WritePicture(QStringLiteral("placed.png"), QSize(60, 40), kPlacedLeft, kPlacedRight);
  struct Case
  {
    const char* entry;
    const char* dialog;
    const char* message;  // %1: the absolute path; the reason follows
    bool placing;         // another picture is being placed
  };
  const Case cases[] = {
    {"&Open...", "Open", "Unable to open the file '%1'.\n\nError: ", false},
    {"&Import...", "Import", "Unable to import the file '%1'.\n\nError: ", false},
    {"&Import...", "Import", "Unable to import the file '%1'.\n\nError: ", true},
  };
  QSignalSpy placing(Canvas(), &GLWidget::ScalableImageStarted);
  RealBoxesOverTheCanvas boxes(frames);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.placing ? "Import while placing" : c.dialog);
    if (c.placing) {
      Import(placed);
      ASSERT_TRUE(TickUntil([&placing] { return placing.count() == 1; }));
      ASSERT_TRUE(Ticks());
    }
    ScalableImage* pPlaced = Canvas()->GetScalableImage();
    ASSERT_EQ(c.placing, pPlaced != nullptr);
    const QImage before = frames.Next();
    // The premise: the frame shows the artwork, and the picture being placed.
    for (QRgb colour : {kArtworkLeft, kArtworkRight})
      ASSERT_TRUE(Shows(before, colour)) << std::hex << colour;
    for (QRgb colour : {kPlacedLeft, kPlacedRight})
      ASSERT_EQ(c.placing, Shows(before, colour)) << std::hex << colour;
    ASSERT_TRUE(boxes.mShown.empty());
    // The file name, the saved mark and the size.
    const QString title = mpWindow->windowTitle();

    ChooseFile(c.entry, QString::fromLatin1(c.dialog), broken);
    ASSERT_TRUE(TickUntil([&boxes] { return !boxes.mShown.empty(); }));
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(1u, boxes.mShown.size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.mKinds[0]);
    const QString message = QString::fromUtf8(c.message).arg(broken);
    EXPECT_TRUE(boxes.mShown[0].startsWith(message) && boxes.mShown[0].size() > message.size())
      << boxes.mShown[0].toStdString();
    EXPECT_EQ(3u, boxes.mBehind.size());
    for (std::size_t i = 0; i < boxes.mBehind.size(); ++i)
      EXPECT_TRUE(boxes.mBehind[i] == before) << "frame " << i << " behind the box";
    EXPECT_TRUE(frames.Next() == before) << "once the box is gone";
    EXPECT_EQ(artwork, mpWindow->GetCurrentFile());
    EXPECT_EQ(title.toStdString(), mpWindow->windowTitle().toStdString());
    EXPECT_EQ(pPlaced, Canvas()->GetScalableImage());
    boxes.Clear();
  }
}
} // namespace
