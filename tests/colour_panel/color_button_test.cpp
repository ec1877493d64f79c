// The swatch button: which colours it reports, colour drops and drags, and
// the double click.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "color_button.h"
#include "colour_test_support.h"

namespace {

// The fixture shows two swatches, mA and mB. mDrags is declared before them, so its hook is in
// place before either button exists and is restored only after both are destroyed.
class SwatchButton : public ::testing::Test
{
protected:
  SwatchButton()
  {
    PinFusion();
    for (ColorButton* pButton : {&mA, &mB}) {
      pButton->resize(40, 24);
      pButton->show();
    }
  }

  // Drags from mA: left press, then a move of the given Manhattan distance.
  void DragFromA(int dx, int dy, Qt::MouseButton button = Qt::LeftButton)
  {
    const QPoint start(10, 10);
    // The press, the move and the release all use the given button, so a right-button case holds
    // the right button throughout. The single move is measured from the press point (10, 10).
    SendMouse(mA, QEvent::MouseButtonPress, start, button, button);
    SendMouse(mA, QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, button);
    SendMouse(mA, QEvent::MouseButtonRelease, start + QPoint(dx, dy), button, Qt::NoButton);
  }

  DragDriver mDrags;
  ColorButton mA;
  ColorButton mB;
};

TEST_F(SwatchButton, SetColorReportsOnlyRealChanges)
{
  struct Case
  {
    char const* name;
    bool checkerboardFirst;
    QColor color;
    int emitted;
    QColor reported;
    bool checkerboard;
  };
  // Each row gives: whether the checkerboard is set first, the colour set, how many ColorChanged
  // signals follow, the colour reported, and whether the checkerboard shows afterwards. For the
  // "alpha 0" row, (10, 20, 30, 0) is reported as (0, 0, 0, 0) and turns the checkerboard on,
  // while the stored colour stays white.
  const Case cases[] = {
    {"the same colour", false, QColor(255, 255, 255), 0, QColor(), false},
    {"the same colour as HSV", false, QColor::fromHsv(-1, 0, 255), 0, QColor(), false},
    {"another colour", false, QColor(10, 20, 30), 1, QColor(10, 20, 30), false},
    {"white after the checkerboard", true, QColor(255, 255, 255), 1, QColor(255, 255, 255), false},
    {"alpha 0", false, QColor(10, 20, 30, 0), 1, QColor(0, 0, 0, 0), true},
    {"alpha 0 after the checkerboard", true, QColor(10, 20, 30, 0), 0, QColor(), true},
    {"invalid", false, QColor(), 0, QColor(), false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh button starts white with no checkerboard, as the first row shows: setting white
    // emits nothing.
    ColorButton button;
    if (c.checkerboardFirst)
      button.SetTransparent();
    QSignalSpy spy(&button, &ColorButton::ColorChanged);
    button.SetColor(c.color);
    ASSERT_EQ(c.emitted, spy.count());
    if (c.emitted) {
      EXPECT_EQ(c.reported, spy.at(0).at(0).value<QColor>());
    }
    // The colour a drag would carry: the last opaque one.
    const QColor expected = c.color.isValid() && c.color.alpha() != 0 ? c.color : QColor(255, 255, 255);
    // Only rgb() is compared, so alpha and the colour model do not matter here.
    EXPECT_EQ(expected.rgb(), button.mColor.rgb());
    EXPECT_EQ(c.checkerboard, button.IsTransparent());
  }
  // The same colour in another model is stored as given.
  ColorButton button;
  // HSV white equals the starting white, so nothing is emitted, yet the stored colour takes the
  // HSV spec.
  button.SetColor(QColor::fromHsv(-1, 0, 255));
  EXPECT_EQ(QColor::Hsv, button.mColor.spec());
}

TEST_F(SwatchButton, DropsFromAnotherSwatchReportChangeThenDropWithTheSource)
{
  mA.SetColor(QColor(200, 10, 10));
  mB.SetColor(QColor(0, 0, 255));
  std::vector<std::string> order;
  // ColorChanged and ColorDropped both append to one list, so the test sees that the change comes
  // before the drop.
  QObject::connect(&mB, &ColorButton::ColorChanged, [&](QColor c) {
    order.push_back("changed " + c.name().toStdString());
  });
  QColor dropOld, dropNew;
  // pSource starts as &mB, so finding &mA afterwards shows that the signal set it.
  QObject* pSource = &mB;
  QObject::connect(&mB, &ColorButton::ColorDropped, [&](QColor o, QColor n, QObject* s) {
    order.push_back("dropped");
    dropOld = o;
    dropNew = n;
    pSource = s;
  });
  // downAfterDrag starts true, so the false check proves isDown() was read inside the slot.
  bool downAfterDrag = true;
  QObject::connect(&mA, &ColorButton::DragStarted, [&] {
    mDrags.mLog.push_back("DragStarted");
    downAfterDrag = mA.isDown();
  });
  // The handler delivers the drag's data to mB as the platform would, and answers CopyAction only
  // if mB took the drop.
  mDrags.mHandler = [&](QDrag& drag) {
    return DeliverDrop(drag.mimeData(), mB) ? Qt::CopyAction : Qt::IgnoreAction;
  };

  DragFromA(QApplication::startDragDistance(), 0);

  ASSERT_EQ(1, mDrags.mDrags);
  // "#c80a0a" is the name of (200, 10, 10): 200 is 0xc8 and 10 is 0x0a.
  EXPECT_EQ((std::vector<std::string>{"changed #c80a0a", "dropped"}), order);
  // The old colour is mB's blue before the drop; the new one is mA's red.
  EXPECT_EQ(QColor(0, 0, 255), dropOld);
  EXPECT_EQ(QColor(200, 10, 10), dropNew);
  EXPECT_EQ(&mA, pSource);
  EXPECT_EQ(QColor(200, 10, 10), mB.mColor);
  // DragStarted comes after the drag has ended; the source is up again.
  EXPECT_EQ((std::vector<std::string>{"drag", "drag ended", "DragStarted"}), mDrags.mLog);
  EXPECT_FALSE(downAfterDrag);
}

TEST_F(SwatchButton, DropsOntoItselfNonColoursAndForeignColours)
{
  mA.SetColor(QColor(200, 10, 10));
  QSignalSpy changedA(&mA, &ColorButton::ColorChanged);
  QSignalSpy droppedA(&mA, &ColorButton::ColorDropped);
  // Onto itself: refused.
  mDrags.mHandler = [&](QDrag& drag) { return DeliverDrop(drag.mimeData(), mA) ? Qt::CopyAction : Qt::IgnoreAction; };
  // d + 3 downward is past the start distance, so a drag runs and its data is delivered back to
  // mA.
  DragFromA(0, QApplication::startDragDistance() + 3);
  ASSERT_EQ(1, mDrags.mDrags);
  EXPECT_EQ(0, changedA.count());
  EXPECT_EQ(0, droppedA.count());

  // Data that is no colour, or colour data that does not convert: refused.
  QMimeData text;
  // Plain text is not colour data, even when it spells a colour.
  text.setText("#00ff00");
  EXPECT_FALSE(DeliverDrop(&text, mB));
  QMimeData junk;
  // This is colour data as a string that QColor cannot parse.
  junk.setColorData(QString("no colour at all"));
  QSignalSpy changedB(&mB, &ColorButton::ColorChanged);
  QSignalSpy droppedB(&mB, &ColorButton::ColorDropped);
  EXPECT_FALSE(DeliverDrop(&junk, mB));
  EXPECT_EQ(0, changedB.count());
  EXPECT_EQ(0, droppedB.count());
  // mB keeps the white it started with.
  EXPECT_EQ(QColor(255, 255, 255), mB.mColor);

  // From another application: no source.
  std::unique_ptr<QMimeData> foreign(ColorMime(QColor(1, 2, 3)));
  EXPECT_TRUE(DeliverDrop(foreign.get(), mB));
  ASSERT_EQ(1, droppedB.count());
  EXPECT_EQ(nullptr, droppedB.at(0).at(2).value<QObject*>());
  EXPECT_EQ(QColor(1, 2, 3), mB.mColor);
}

TEST_F(SwatchButton, DragStartsAtTheStartDistanceWithTheLeftButtonOnly)
{
  const int d = QApplication::startDragDistance();
  // With d of at least 2, the rows split d across both axes so that one sum is d - 1 and the other
  // is d.
  ASSERT_GE(d, 2);
  struct Case
  {
    int dx, dy;
    Qt::MouseButton button;
    int drags;
  };
  // With d = 10 as an example: (9, 0) and (5, 4) sum to 9 and do not drag. (5, 5) sums to 10 and
  // drags, though its straight-line length is about 7.07. (-10, 0) shows that a negative step
  // counts by its size.
  const Case cases[] = {
    {d - 1, 0, Qt::LeftButton, 0},
    {d / 2, d - d / 2 - 1, Qt::LeftButton, 0},
    // Manhattan, not Euclidean: one step each way past the diagonal.
    {d / 2, d - d / 2, Qt::LeftButton, 1},
    {-d, 0, Qt::LeftButton, 1},
    {d * 4, d * 4, Qt::RightButton, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    // The fixture's driver lives across all the rows, so its count is reset for each case.
    mDrags.mDrags = 0;
    DragFromA(c.dx, c.dy, c.button);
    EXPECT_EQ(c.drags, mDrags.mDrags);
  }
  // The checkerboard drags the last opaque colour.
  mA.SetColor(QColor(9, 99, 199));
  // The checkerboard goes on after an opaque colour, and the drag's colour data still carries (9,
  // 99, 199).
  mA.SetTransparent();
  DragFromA(d, d);
  EXPECT_EQ(QColor(9, 99, 199), mDrags.mLastColor);
}

TEST_F(SwatchButton, DoubleClickGivesOnePressAndOneDoubleClick)
{
  QSignalSpy pressed(&mA, &QPushButton::pressed);
  QSignalSpy doubled(&mA, &ColorButton::MouseDoubleClicked);
  const QPoint p(8, 8);
  // This is the sequence Qt delivers for a double click: press, release, double click, release.
  // The double click adds no second pressed signal.
  SendMouse(mA, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(mA, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  SendMouse(mA, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(mA, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(1, pressed.count());
  EXPECT_EQ(1, doubled.count());
}

}  // namespace
