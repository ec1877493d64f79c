// Pictures dragged in from another program through the real pointer: the
// drag starts in a program of its own, the window system's pointer carries
// it over the canvas and lets go, and the data comes over the window
// system's drag protocol, as another program's does. What the window takes
// is decided by the formats the program reads, not by the image decoders
// the toolkit has.
#include <utility>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

#include "picture_format_files.h"
#include "pointer_fixture.h"
#include "same_pixels.h"
#include "test_files.h"
#include "tga_bytes.h"
#include "xdo.h"

namespace
{
using Offer = std::pair<QString, QByteArray>;

// Notes a drop reaching the window; by the time the loop that runs it
// returns, the window has handled it.
class DropSeen : public QObject
{
public:
  bool eventFilter(QObject*, QEvent* pEvent) override
  {
    if (pEvent->type() == QEvent::Drop)
      mSeen = true;
    return false;
  }
  bool mSeen = false;
};

class ForeignDrop : public PointerFixture
{
protected:
  void SetUp() override
  {
    PointerFixture::SetUp();
    ASSERT_TRUE(mFiles.isValid());
  }

  // Drags the offered data from the other program, over the canvas's
  // middle, and lets go there. Returns once the window has handled the
  // drop; false when it never came to a drop.
  bool DragIn(std::vector<Offer> const& offers)
  {
    // The other program's window, in a corner the canvas does not reach.
    const QPoint corner(4, 4);
    QStringList args{QString::number(corner.x()), QString::number(corner.y())};
    for (Offer const& offer : offers) {
      const QString path = mFiles.filePath(QStringLiteral("offer%1").arg(mOffers++));
      WriteAll(path, offer.second);
      args << offer.first << path;
    }
    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(QStringLiteral(BRENVIK_FOREIGN_DRAG_SOURCE), args);
    QStringList said;
    const auto heard = [&source, &said](char const* line) {
      said += QString::fromLatin1(source.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      return said.contains(QLatin1String(line));
    };
    const auto over = [&source] { return source.state() == QProcess::NotRunning; };
    DropSeen dropSeen;
    mpWindow->installEventFilter(&dropSeen);

    EXPECT_TRUE(WaitUntil([&] { return heard("ready") || over(); })) << "the other program shows";
    const QPoint target = Canvas()->mapToGlobal(Canvas()->rect().center());
    const QPoint halfway = (corner + target) / 2;
    Xdo({"mousemove", QString::number(corner.x() + 30), QString::number(corner.y() + 30)});
    Xdo({"mousedown", "1"});
    EXPECT_TRUE(WaitUntil([&] { return heard("dragging") || over(); }));
    Xdo({"mousemove", QString::number(halfway.x()), QString::number(halfway.y())});
    Xdo({"mousemove", QString::number(target.x()), QString::number(target.y())});
    // Let go only once the window has answered that it takes the drag, as
    // the artist sees the pointer say so.
    const bool taken = WaitUntil([&] { return heard("action 1") || over(); });
    EXPECT_TRUE(taken) << "the window takes the drag: " << said.join(' ').toStdString();
    Xdo({"mouseup", "1"});
    // The window reads the data from the other program while it handles
    // the drop, which is over once this loop sees it.
    const bool dropped = taken && WaitUntil([&] { return dropSeen.mSeen || over(); }) && dropSeen.mSeen;
    mpWindow->removeEventFilter(&dropSeen);
    source.closeWriteChannel();
    EXPECT_TRUE(WaitUntil(over)) << said.join(' ').toStdString();
    EXPECT_EQ(QProcess::NormalExit, source.exitStatus());
    EXPECT_EQ(0, source.exitCode());
    EXPECT_TRUE(Ticks());
    return dropped;
  }

  std::string BoxTexts() const
  {
    QStringList texts;
    for (auto const& box : mBoxes.Boxes())
      texts << box.text;
    return texts.join('\n').toStdString();
  }

  QTemporaryDir mFiles;
  int mOffers = 0;
};

// A PPM picture of 2 x 2 pixels: a format the toolkit reads and the program
// does not.
QByteArray PortablePixmap()
{
  return QByteArray("P6\n2 2\n255\n") + QByteArray("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12);
}
} // namespace

// TGA bytes under either of the types other programs give them, and the
// BigTIFF samples as "image/tiff", are placed with their own pixels; the
// toolkit's decoders know neither TGA type.
TEST_F(ForeignDrop, ListedFormatsArePlacedWhateverTheToolkitReads)
{
  const TgaKind tga = TgaKinds().front();
  std::vector<std::pair<std::string, Offer>> drags;
  for (char const* type : {"image/x-targa", "image/x-tga"})
    drags.push_back({type, {QLatin1String(type), TgaFile(tga)}});
  for (ListedFormatPicture const& bigTiff : BigTiffPictures())
    drags.push_back({bigTiff.what, {QStringLiteral("image/tiff"), ListedFormatBytes(bigTiff)}});
  ASSERT_EQ(4u, drags.size());

  for (auto const& [what, offer] : drags) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(DragIn({offer}));
    ASSERT_EQ("", BoxTexts());
    ScalableImage* pPlaced = Canvas()->GetScalableImage();
    ASSERT_NE(nullptr, pPlaced);
    if (offer.first == QLatin1String("image/tiff"))
      EXPECT_TRUE(ShowsListedFormatSample(*pPlaced->GetImage(), true));
    else
      EXPECT_EQ("same", TgaVerdict(TgaStoredPixels(*pPlaced->GetImage()), TgaExpectedPremultiplied(tga), 1));
    Canvas()->CancelScalableImage();
    ASSERT_TRUE(Ticks());
  }
}

// Data offered only under another format's type is refused with the message
// that names the formats read, and the artwork stays as it was.
TEST_F(ForeignDrop, AnotherFormatsTypeIsRefusedSaying)
{
  auto* pLayer = dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  pLayer->GetImage()->FillRect(3, 4, 5, 6, ColorAucPremul(9, 8, 7, 255));
  const std::vector<ColorAucPremul> pixels = Pixels(*pLayer->GetImage());
  const int layers = Layers()->GetLayersCount();
  const int steps = Canvas()->GetActions()->GetCount();

  EXPECT_TRUE(DragIn({{QStringLiteral("image/x-portable-pixmap"), PortablePixmap()}}));
  EXPECT_EQ((QStringLiteral("Unable to import the image.\n\nError: ") + UnlistedFormatText()).toStdString(),
            BoxTexts());
  EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
  EXPECT_EQ(layers, Layers()->GetLayersCount());
  EXPECT_EQ(steps, Canvas()->GetActions()->GetCount());
  EXPECT_TRUE(SamePixels(*pLayer->GetImage(), pixels));
}

// A drag whose picture data comes empty (the other program failed to hand
// it over) is refused saying so; it is no shortage of memory, and every
// stroke before it can still be taken back.
TEST_F(ForeignDrop, EmptyPictureDataKeepsTheHistory)
{
  auto* pLayer = dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  Tools()->SelectTool(PanelControls::TOOL_BRUSH_SIMPLE);
  ASSERT_TRUE(Ticks());

  // Three strokes, a row apart; the layer before each.
  std::vector<std::vector<ColorAucPremul>> before;
  const int width = Canvas()->width();
  const int height = Canvas()->height();
  for (int stroke = 0; stroke < 3; ++stroke) {
    before.push_back(Pixels(*pLayer->GetImage()));
    const int y = height * (3 + stroke) / 8;
    Drag(Line(QPoint(width * 3 / 8, y), QPoint(width * 5 / 8, y)));
    ASSERT_TRUE(TickUntil([this] { return BrushIdle() && Ticks(); }));
    ASSERT_FALSE(SamePixels(*pLayer->GetImage(), before.back())) << "stroke " << stroke << " painted";
  }
  const std::vector<ColorAucPremul> painted = Pixels(*pLayer->GetImage());
  const int steps = Canvas()->GetActions()->GetCount();

  EXPECT_TRUE(DragIn({{QStringLiteral("image/png"), QByteArray()}}));
  EXPECT_EQ("Unable to import the image.\n\nError: The dropped data holds no picture.", BoxTexts());
  EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
  EXPECT_EQ(steps, Canvas()->GetActions()->GetCount()) << "no undo step was given up";
  EXPECT_TRUE(SamePixels(*pLayer->GetImage(), painted));

  // Ctrl+Z on the keyboard three times takes the strokes back, the last
  // first.
  mpWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  for (int stroke = 2; stroke >= 0; --stroke) {
    SCOPED_TRACE(stroke);
    Xdo({"key", "ctrl+z"});
    ASSERT_TRUE(TickUntil([&] { return SamePixels(*pLayer->GetImage(), before[static_cast<size_t>(stroke)]); }));
  }
}
