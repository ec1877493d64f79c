// Keys typed after a click in the panels, delivered as the keyboard does: to
// whatever holds the keyboard focus. A click on a layer row or a panel button
// must not make the next key rename the layer or click the button again.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "brush_flame.h"
#include "layers_model.h"
#include "panel_layers.h"
#include "pointer_fixture.h"

namespace
{
class PanelClicks : public PointerFixture
{
protected:
  void SetUp() override
  {
    PointerFixture::SetUp();
    mpWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  }

  // Where a key pressed now would go.
  static void Type(char key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); }
  static void Type(Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); }

  LayersView* List() { return mpWindow->GetPanelLayers()->GetLayersView(); }
  QModelIndex NameCell(int row) { return List()->model()->index(row, LayersModel::COLUMN_NAME); }
  QString NameAt(int row) { return NameCell(row).data(Qt::DisplayRole).toString(); }

  QPushButton* AddLayerButton()
  {
    return mpWindow->GetPanelLayers()->findChild<QPushButton*>(QStringLiteral("buttonNew"));
  }

  // A click on the layer's name in the list, as the artist picks a layer.
  void ClickName(int row)
  {
    // Whatever the last command posted has run: it may select a row too.
    ASSERT_TRUE(Ticks());
    List()->scrollTo(NameCell(row));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, List()->visualRect(NameCell(row)).center());
    ASSERT_TRUE(TickUntil([this, row] { return Layers()->GetCurrentLayerPosition() == row; }));
  }

  int ChainLength()
  {
    return Canvas()->GetBrushFlame()->mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM)->mValue;
  }

  // The in-place editor of the row's name, while one is open.
  QLineEdit* NameEditor(int row) { return qobject_cast<QLineEdit*>(List()->indexWidget(NameCell(row))); }
};
} // namespace

TEST_F(PanelClicks, KeysTypedAfterAClickOnALayerRowLeaveItsNameAndGoToTheCanvas)
{
  const int layers = Layers()->GetLayersCount();
  QTest::mouseClick(AddLayerButton(), Qt::LeftButton);
  ASSERT_TRUE(TickUntil([this, layers] {
    return Layers()->GetLayersCount() == layers + 1 && List()->model()->rowCount() == layers + 1;
  }));
  const int row = 1;
  const QString name = NameAt(row);
  ASSERT_FALSE(name.isEmpty());
  ClickName(row);
  ASSERT_TRUE(List()->hasFocus());

  // "]" is the canvas's brush-size key, "2" the Edit Tool key (off on a
  // bitmap layer), "x" a letter with no use here.
  const int chain = ChainLength();
  for (char key : {']', '2', 'x'}) {
    SCOPED_TRACE(key);
    Type(key);
    ASSERT_TRUE(Ticks());
    EXPECT_EQ(name, NameAt(row));
    EXPECT_EQ(nullptr, NameEditor(row));
    EXPECT_EQ(row, Layers()->GetCurrentLayerPosition());
  }
  // The bracket reached the canvas: one step up, trunc(n * 1.1 + 1).
  EXPECT_EQ(static_cast<int>(chain * 1.1 + 1), ChainLength());
}

TEST_F(PanelClicks, TheEditKeyAndADoubleClickStillRenameInPlace)
{
  const int row = 0;
  const QString name = NameAt(row);
  ClickName(row);

  struct Case
  {
    const char* how;
    std::function<void()> start;
  };
  const Case starts[] = {
    {"edit key", [] { Type(Qt::Key_F2); }},
    {"double click",
     [this, row] {
       QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          List()->visualRect(NameCell(row)).center());
     }},
  };
  for (Case const& start : starts) {
    SCOPED_TRACE(start.how);
    // Escape leaves the old name.
    start.start();
    ASSERT_TRUE(TickUntil([this, row] { return NameEditor(row) && NameEditor(row)->hasFocus(); }));
    NameEditor(row)->selectAll();
    QTest::keyClicks(NameEditor(row), QStringLiteral("Sky"));
    Type(Qt::Key_Escape);
    ASSERT_TRUE(TickUntil([this, row] { return !NameEditor(row); }));
    EXPECT_EQ(name, NameAt(row));

    // Return takes the new one.
    start.start();
    ASSERT_TRUE(TickUntil([this, row] { return NameEditor(row) && NameEditor(row)->hasFocus(); }));
    NameEditor(row)->selectAll();
    QTest::keyClicks(NameEditor(row), QStringLiteral("Sky"));
    Type(Qt::Key_Return);
    ASSERT_TRUE(TickUntil([this, row] { return NameAt(row) == QStringLiteral("Sky"); }));

    List()->model()->setData(NameCell(row), name, Qt::EditRole);
    ASSERT_TRUE(TickUntil([this, row, name] { return NameAt(row) == name; }));
  }
}

TEST_F(PanelClicks, SpaceOverTheCanvasAfterAddLayerPansAndAddsNothing)
{
  const int layers = Layers()->GetLayersCount();
  QTest::mouseClick(AddLayerButton(), Qt::LeftButton);
  ASSERT_TRUE(TickUntil([this, layers] { return Layers()->GetLayersCount() == layers + 1; }));

  // Space held over the canvas with a drag: the view follows the pointer.
  const QPoint from = Canvas()->rect().center();
  const QPoint to = from + QPoint(40, 30);
  MoveTo(from, false);
  QTest::keyPress(static_cast<QWidget*>(nullptr), Qt::Key_Space);
  ASSERT_TRUE(Ticks());
  const Point before = Canvas()->GetViewport()->GetOffset();
  Drag(Line(from, to));
  QTest::keyRelease(static_cast<QWidget*>(nullptr), Qt::Key_Space);
  ASSERT_TRUE(Ticks());

  EXPECT_EQ(layers + 1, Layers()->GetLayersCount());
  const Point after = Canvas()->GetViewport()->GetOffset();
  const float scale = Canvas()->GetViewport()->GetScale();
  EXPECT_NEAR(40.0f / scale, after.x - before.x, 1.0f / scale);
  EXPECT_NEAR(30.0f / scale, after.y - before.y, 1.0f / scale);
  EXPECT_FALSE(Canvas()->GetCore()->mPanMode);

  // The button still takes the keyboard focus from Tab.
  EXPECT_TRUE(AddLayerButton()->focusPolicy() & Qt::TabFocus);
}
