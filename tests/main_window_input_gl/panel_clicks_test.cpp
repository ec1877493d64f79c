// Keys typed after a click in the panels, delivered as the keyboard does: to
// whatever holds the keyboard focus. A click on a layer row or a panel button
// must not make the next key rename the layer or click the button again, and
// the pointer entering the canvas gives it the keyboard, so Space held over
// it pans whatever list was clicked before, unless a text field is being
// edited.
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "brush_flame.h"
#include "brush_preset.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "gradient_library.h"
#include "layers_model.h"
#include "panel_brush_presets.h"
#include "panel_controls.h"
#include "panel_gradients.h"
#include "panel_layers.h"
#include "pointer_fixture.h"

namespace
{
class PanelClicks : public PointerFixture
{
protected:
  void SetUp() override
  {
    mPointerAtStart = QCursor::pos();
    PointerFixture::SetUp();
    mpWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  }

  // The window system's pointer goes back to where the suite had it.
  void TearDown() override
  {
    PointerFixture::TearDown();
    if (QCursor::pos() != mPointerAtStart) {
      QCursor::setPos(mPointerAtStart);
      TickUntil([this] { return QCursor::pos() == mPointerAtStart; });
    }
  }

  QPoint mPointerAtStart;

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

  // The lists of the docks that keep the keyboard after a click.
  struct DockList
  {
    const char* name;
    std::function<QAbstractItemView*()> view;
    // The item clicked: the first one, or on the layer list the current
    // layer's name, so the click leaves the current layer as it is.
    std::function<QModelIndex()> item;
    // Gives the list an item to click where it has none yet (the test's
    // library folders start empty; the item is not written to a file) and
    // shows the list where the panel hides it.
    std::function<void()> prepare = [] {};
  };

  std::vector<DockList> DockLists()
  {
    auto first = [](QAbstractItemView* pView) { return pView->model()->index(0, 0); };
    auto swatches = [this] { return mpWindow->GetPanelGradients()->findChild<QListView*>(QStringLiteral("colorsView")); };
    auto gradients = [this] {
      return mpWindow->GetPanelGradients()->findChild<QListView*>(QStringLiteral("gradientsView"));
    };
    auto presets = [this] { return mpWindow->GetPanelBrushPresets()->GetBrushPresetsView(); };
    auto addPreset = [this, presets] {
      if (presets()->model()->rowCount() > 0)
        return;
      // A colour and a brush size, as a preset file holds them.
      BrushPreset preset;
      preset.mName = QStringLiteral("Ash");
      preset.mMetadata = QStringLiteral("V|150|C|10|20|30|P|100|S|1|BRU|B|40|END");
      QImage preview(4, 4, QImage::Format_ARGB32);
      preview.fill(Qt::white);
      preset.mPreview = QPixmap::fromImage(preview);
      int row = -1;
      mpWindow->GetPanelBrushPresets()->GetBrushPresetsModel()->SavePreset(preset, false, &row);
    };
    auto addGradient = [this, gradients] {
      PanelGradients* pPanel = mpWindow->GetPanelGradients();
      pPanel->SwitchOnGradient();
      if (gradients()->model()->rowCount() == 0)
        pPanel->GetGradientsModel()->SaveGradient(*pPanel->mGradient, false);
    };
    return {
      {"swatch list", swatches, [swatches, first] { return first(swatches()); }},
      {"preset grid", presets, [presets, first] { return first(presets()); }, addPreset},
      {"layer list", [this] { return static_cast<QAbstractItemView*>(List()); },
       [this] { return NameCell(Layers()->GetCurrentLayerPosition()); }},
      {"gradient list", gradients, [gradients, first] { return first(gradients()); }, addGradient},
    };
  }

  // The visible middle of the item in its list.
  static QPoint ItemPoint(QAbstractItemView* pView, QModelIndex const& item)
  {
    return (pView->visualRect(item) & pView->viewport()->rect()).center();
  }

  // Clicks the list's item through the window, as the artist does; the list
  // then has the keyboard.
  void ClickInList(DockList const& list)
  {
    QAbstractItemView* pView = list.view();
    ASSERT_NE(nullptr, pView);
    list.prepare();
    ASSERT_TRUE(TickUntil([pView] { return pView->isVisible(); }));
    const QModelIndex item = list.item();
    ASSERT_TRUE(item.isValid()) << "the list has an item to click";
    pView->scrollTo(item);
    // A list lays its items out once the events of the change have run.
    ASSERT_TRUE(TickUntil([pView, item] { return !(pView->visualRect(item) & pView->viewport()->rect()).isEmpty(); }))
      << "the item is in view";
    ASSERT_TRUE(ClickThroughWindow(pView->viewport(), ItemPoint(pView, item)));
    ASSERT_TRUE(Ticks());
    ASSERT_TRUE(TickUntil([this] { return BrushIdle() && RepaintIdle(); }));
    ASSERT_TRUE(pView->hasFocus()) << "the click gave the list the keyboard";
  }

  // Space held over the canvas with a drag from its middle: the view follows
  // the pointer, nothing is painted, recorded or asked.
  void SpaceDragPans()
  {
    const QPoint from = Canvas()->rect().center();
    const QPoint to = from + QPoint(40, 30);
    const int steps = Canvas()->GetActions()->GetCount();
    const int position = Canvas()->GetActions()->GetCurrentIndex();
    const std::size_t asked = mDialogs.Runs().size();
    QTest::keyPress(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    ASSERT_TRUE(Ticks());
    const Point before = Canvas()->GetViewport()->GetOffset();
    Drag(Line(from, to));
    QTest::keyRelease(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    ASSERT_TRUE(Ticks());
    ASSERT_TRUE(TickUntil([this] { return BrushIdle() && RepaintIdle(); }));

    const Point after = Canvas()->GetViewport()->GetOffset();
    const float scale = Canvas()->GetViewport()->GetScale();
    EXPECT_NEAR(40.0f / scale, after.x - before.x, 1.0f / scale);
    EXPECT_NEAR(30.0f / scale, after.y - before.y, 1.0f / scale);
    EXPECT_FALSE(Canvas()->GetCore()->mPanMode);
    EXPECT_EQ(steps, Canvas()->GetActions()->GetCount()) << "no undo step";
    EXPECT_EQ(position, Canvas()->GetActions()->GetCurrentIndex()) << "no undo step";
    EXPECT_EQ(asked, mDialogs.Runs().size()) << "no question about the stroke";
  }

  static std::vector<QPointF> Points(LayerEditable const& layer)
  {
    std::vector<QPointF> points;
    for (auto const& point : layer.GetEditorPath()->mPoints)
      points.emplace_back(point.x, point.y);
    return points;
  }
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
  MoveTo(Canvas()->rect().center(), false);
  SpaceDragPans();
  EXPECT_EQ(layers + 1, Layers()->GetLayersCount());

  // The button still takes the keyboard focus from Tab.
  EXPECT_TRUE(AddLayerButton()->focusPolicy() & Qt::TabFocus);
}

// A click in a dock's list leaves the keyboard with the list (Tab and the
// arrows go on working there); the pointer entering the canvas gives it the
// keyboard, so Space held over the canvas pans and paints nothing.
TEST_F(PanelClicks, SpaceOverTheCanvasAfterAClickInADockListPans)
{
  for (DockList const& list : DockLists()) {
    SCOPED_TRACE(list.name);
    ClickInList(list);
    const QPoint middle = Canvas()->rect().center();
    ASSERT_TRUE(PointerTo(Canvas(), middle)) << "the canvas saw the pointer enter";
    ASSERT_TRUE(Ticks());
    EXPECT_TRUE(Canvas()->hasFocus());
    SpaceDragPans();
  }
}

// The same on a vector layer with its stroke: the drag asks nothing about
// discarding the stroke, and the stroke stays.
TEST_F(PanelClicks, SpaceOverTheCanvasAfterAClickInADockListKeepsTheVectorStroke)
{
  // Made as the artist makes one, so the layer list shows its row.
  const int layers = Layers()->GetLayersCount();
  QAction* pNewVector = Entry("New &Vector Layer");
  ASSERT_NE(nullptr, pNewVector);
  pNewVector->trigger();
  ASSERT_TRUE(TickUntil([this, layers] {
    return Layers()->GetLayersCount() == layers + 1 && List()->model()->rowCount() == layers + 1;
  }));
  LayerEditable* pLayer = PaintVectorStroke(dynamic_cast<LayerEditable*>(Layers()->GetCurrentLayer()));
  ASSERT_NE(nullptr, pLayer);
  for (DockList const& list : DockLists()) {
    SCOPED_TRACE(list.name);
    ASSERT_EQ(pLayer, Layers()->GetCurrentLayer());
    ClickInList(list);
    // What the click itself changed (a preset takes the stroke's brush) is
    // not the drag's doing.
    const std::vector<QPointF> stroke = Points(*pLayer);
    ASSERT_FALSE(stroke.empty());
    const QPoint middle = Canvas()->rect().center();
    ASSERT_TRUE(PointerTo(Canvas(), middle)) << "the canvas saw the pointer enter";
    ASSERT_TRUE(Ticks());
    EXPECT_TRUE(Canvas()->hasFocus());
    SpaceDragPans();
    EXPECT_TRUE(mDialogs.Runs().empty()) << "no question about discarding the stroke";
    EXPECT_EQ(stroke, Points(*pLayer)) << "the stroke is kept";
  }
}

// A dock floating as its own window, active after the click in its list as
// the window system makes a clicked window: the pointer entering the canvas
// hands the keyboard back to the main window's canvas.
TEST_F(PanelClicks, SpaceOverTheCanvasAfterAClickInAFloatingDockPans)
{
  DockList const list = DockLists().front();
  QDockWidget* pDock = nullptr;
  for (QDockWidget* pEach : mpWindow->GetDocks())
    if (pEach->widget() == mpWindow->GetPanelGradients())
      pDock = pEach;
  ASSERT_NE(nullptr, pDock);
  // It floats where it was docked, beside the canvas.
  pDock->setFloating(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pDock, kWaitLimitMs));
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(Canvas(), QApplication::widgetAt(Canvas()->mapToGlobal(Canvas()->rect().center())));
  pDock->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pDock, kWaitLimitMs));

  ClickInList(list);
  ASSERT_EQ(pDock, QApplication::activeWindow());
  ASSERT_TRUE(PointerTo(Canvas(), Canvas()->rect().center())) << "the canvas saw the pointer enter";
  ASSERT_TRUE(TickUntil([this] { return mpWindow->isActiveWindow() && Canvas()->hasFocus(); }));
  SpaceDragPans();

  pDock->setFloating(false);
}

// A text field being edited keeps the keyboard when the pointer enters the
// canvas: the layer list's rename editor. Space typed there is a space.
TEST_F(PanelClicks, ATextFieldBeingEditedKeepsTheKeyboardOverTheCanvas)
{
  const QPoint middle = Canvas()->rect().center();
  const int row = Layers()->GetCurrentLayerPosition();
  const QString name = NameAt(row);
  ClickName(row);
  Type(Qt::Key_F2);
  ASSERT_TRUE(TickUntil([this, row] { return NameEditor(row) && NameEditor(row)->hasFocus(); }));
  QLineEdit* pEditor = NameEditor(row);
  pEditor->selectAll();
  QTest::keyClicks(pEditor, QStringLiteral("Sky"));
  ASSERT_TRUE(PointerTo(pEditor, pEditor->rect().center()));
  ASSERT_TRUE(PointerTo(Canvas(), middle)) << "the canvas saw the pointer enter";
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(pEditor, NameEditor(row));
  EXPECT_TRUE(pEditor->hasFocus());
  Type(Qt::Key_Space);
  Type('b');
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(QStringLiteral("Sky b"), pEditor->text());
  EXPECT_FALSE(Canvas()->GetCore()->mPanMode);
  Type(Qt::Key_Escape);
  ASSERT_TRUE(TickUntil([this, row] { return !NameEditor(row); }));
  EXPECT_EQ(name, NameAt(row));
}

// A number field takes no space: with digits typed into the tools panel's
// Size field (no Return), the pointer entering the canvas gives the canvas
// the keyboard, the typed size is taken, and Space held with a drag pans
// and paints nothing. Then a step (the Up key, as the wheel or a step
// button would) sets the field, and the same holds.
TEST_F(PanelClicks, SpaceOverTheCanvasPansWhileTheSizeFieldHoldsTypedDigits)
{
  const QPoint middle = Canvas()->rect().center();
  auto* pField = mpWindow->GetPanelControls()->findChild<QSpinBox*>(QStringLiteral("spinboxBrushSize"));
  ASSERT_NE(nullptr, pField);
  ASSERT_TRUE(TickUntil([pField] { return pField->isVisible() && pField->isEnabled(); }));
  ASSERT_NE(80, ChainLength());
  ASSERT_TRUE(ClickThroughWindow(pField, pField->rect().center()));
  ASSERT_TRUE(TickUntil([pField] { return pField->hasFocus(); }));
  pField->selectAll();
  Type('8');
  Type('0');
  ASSERT_EQ(QStringLiteral("80"), pField->cleanText());

  ASSERT_TRUE(PointerTo(Canvas(), middle)) << "the canvas saw the pointer enter";
  ASSERT_TRUE(TickUntil([this] { return Canvas()->hasFocus(); }));
  EXPECT_FALSE(pField->hasFocus());
  SpaceDragPans();
  EXPECT_EQ(80, pField->value());
  EXPECT_EQ(80, ChainLength()) << "the typed size is taken";

  ASSERT_TRUE(ClickThroughWindow(pField, pField->rect().center()));
  ASSERT_TRUE(TickUntil([pField] { return pField->hasFocus(); }));
  Type(Qt::Key_Up);
  ASSERT_TRUE(TickUntil([pField] { return pField->value() == 81; }));
  ASSERT_TRUE(PointerTo(Canvas(), middle)) << "the canvas saw the pointer enter";
  ASSERT_TRUE(TickUntil([this] { return Canvas()->hasFocus(); }));
  SpaceDragPans();
  EXPECT_EQ(81, pField->value());
  EXPECT_EQ(81, ChainLength());
}
