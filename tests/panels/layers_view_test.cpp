// The layer list: what its rows show, clicks, selection and the current
// layer, renaming, dropping rows, the drag picture and the scroll bar, with
// the toolkit's model checker watching the model throughout.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>

#include "../layers/model_checker.h"
#include "layers_panel_fixture.h"

namespace
{
class LayersList : public LayersPanelFixture
{
protected:
  QPoint CellCentre(int row, int column) { return View()->visualRect(Model()->index(row, column)).center(); }
  void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifiers, CellCentre(row, column));
  }
  // The columns of the selected indexes of a row, ascending.
  std::vector<int> SelectedColumns(int row)
  {
    std::vector<int> columns;
    for (QModelIndex const& index : View()->selectionModel()->selectedIndexes())
      if (index.row() == row)
        columns.push_back(index.column());
    std::sort(columns.begin(), columns.end());
    return columns;
  }
  // A drag of the row dropped at the viewport's y, handed to the drop view's
  // handlers as the toolkit hands them over during a drag (outside a drag
  // the application delivers drag events to no widget); then the tick runs
  // the posted move.
  void DragRowTo(int source, int y)
  {
    DropView* pView = TheDropView();
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pView->visualRect(Model()->index(source, LayersModel::COLUMN_NAME)).center());
    ASSERT_TRUE(Tick());
    QDrag* pDrag = pView->CreateDrag();
    ASSERT_NE(nullptr, pDrag);
    const QPoint at(pView->visualRect(Model()->index(0, LayersModel::COLUMN_NAME)).center().x(), y);
    QDragMoveEvent move(at, Qt::MoveAction, pDrag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    pView->dragMoveEvent(&move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, pDrag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    pView->dropEvent(&drop);
    delete pDrag;
    ASSERT_TRUE(Tick());
  }

  // A second list over the same model whose drag handlers the test can call.
  class DropView : public LayersView
  {
  public:
    using LayersView::dragMoveEvent;
    using LayersView::dropEvent;
  };
  DropView* TheDropView()
  {
    if (!mpDropView) {
      mpDropView = std::make_unique<DropView>();
      mpDropView->SetLayersModel(Model());
      mpDropSelection = std::make_unique<LayersSelectionModel>(Model());
      mpDropView->setSelectionModel(mpDropSelection.get());
      mpDropView->SetPainter(mCore.mpCore.get());
      mpDropView->PainterInitializationFinished();
      mpDropView->resize(View()->size());
      mpDropView->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(mpDropView.get()));
    }
    return mpDropView.get();
  }
  void TearDown() override
  {
    mpDropView.reset();
    mpDropSelection.reset();
  }
  int Top(int row) { return TheDropView()->rowViewportPosition(row); }
  int Height(int row) { return TheDropView()->rowHeight(row); }

  std::unique_ptr<DropView> mpDropView;
  std::unique_ptr<LayersSelectionModel> mpDropSelection;
};

// Header and cells agree: eye, thumbnail, name, opacity, headers hidden.
TEST_F(LayersList, RowsShowEyeThumbnailNameAndOpacity)
{
  EXPECT_TRUE(View()->horizontalHeader()->isHidden());
  EXPECT_TRUE(View()->verticalHeader()->isHidden());
  EXPECT_EQ(32, View()->columnWidth(0));
  EXPECT_EQ(40, View()->columnWidth(1));
  // The opacity column: 30 pixels at least, and room for "100" with the
  // cell's margins in the font at hand.
  const int cellMargin = View()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View()) + 1;
  EXPECT_GE(View()->columnWidth(3), 30);
  EXPECT_GE(View()->columnWidth(3), View()->fontMetrics().horizontalAdvance(QStringLiteral("100")) + 2 * cellMargin);
  EXPECT_GT(View()->columnWidth(2), 60);
  EXPECT_NE(nullptr, qobject_cast<ItemViewDelegatePixmap*>(View()->itemDelegateForColumn(0)));
  EXPECT_NE(nullptr, qobject_cast<ItemViewDelegatePixmap*>(View()->itemDelegateForColumn(1)));

  // The eye cell shows the eye, centred: the cell is not blank.
  SetOpacity(2, 0.5f);
  const QImage shot = View()->viewport()->grab().toImage();
  const QRect eye = View()->visualRect(Model()->index(2, 0));
  const QRgb background = shot.pixel(eye.left() + 1, eye.top() + 1);
  int differing = 0;
  for (int y = eye.top(); y <= eye.bottom(); ++y)
    for (int x = eye.left(); x <= eye.right(); ++x)
      differing += shot.pixel(x, y) != background ? 1 : 0;
  EXPECT_GT(differing, 20);
  EXPECT_EQ(QStringLiteral("50"), Model()->index(2, 3).data().toString());
}

TEST_F(LayersList, EyeClickTogglesVisibilityOnly)
{
  ASSERT_EQ((std::vector<int>{0}), SelectedRows());
  const int steps = Steps();
  Click(2, LayersModel::COLUMN_VISIBILITY);
  ASSERT_TRUE(Tick());
  EXPECT_FALSE(Visible(2));
  EXPECT_EQ((std::vector<int>{0}), SelectedRows());
  EXPECT_EQ(0, Layers()->GetCurrentLayerPosition());
  EXPECT_EQ(steps, Steps());
  Click(2, LayersModel::COLUMN_VISIBILITY);
  EXPECT_TRUE(Visible(2));
}

// One row selected: its layer becomes current in the next tick.
TEST_F(LayersList, NameClickSelectsTheRowAndMakesItCurrent)
{
  Click(2, LayersModel::COLUMN_NAME);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), SelectedColumns(2));
  EXPECT_EQ((std::vector<int>{2}), SelectedRows());
  EXPECT_EQ(0, Layers()->GetCurrentLayerPosition());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(2, Layers()->GetCurrentLayerPosition());

  // Shift-click spans rows and keeps the current layer; the opacity then
  // goes to all of them.
  Click(1, LayersModel::COLUMN_NAME);
  ASSERT_TRUE(Tick());
  Click(3, LayersModel::COLUMN_NAME, Qt::ShiftModifier);
  ASSERT_TRUE(Tick());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), SelectedRows());
  EXPECT_EQ(1, Layers()->GetCurrentLayerPosition());
  Spinbox()->setValue(37);
  for (int row : {1, 2, 3})
    EXPECT_FLOAT_EQ(0.37f, Opacity(row)) << row;
}

// The highlighted rows always hold the current layer.
TEST_F(LayersList, CurrentLayerChangesKeepOrReplaceTheSelection)
{
  SelectRows({1, 2, 3});
  Layers()->SetCurrentLayer(2);
  ASSERT_TRUE(Tick());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), SelectedRows());
  Layers()->SetCurrentLayer(0);
  ASSERT_TRUE(Tick());
  EXPECT_EQ((std::vector<int>{0}), SelectedRows());

  // An undone delete: the layer comes back current and selected.
  SelectRows({1});
  const std::vector<int> ids = Ids();
  mPanel.DeleteLayer();
  ASSERT_TRUE(Tick());
  ASSERT_EQ(3, Layers()->GetLayersCount());
  EXPECT_EQ(std::vector<int>{Layers()->GetCurrentLayerPosition()}, SelectedRows());
  mCore->Undo();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(ids, Ids());
  EXPECT_EQ(std::vector<int>{Layers()->GetCurrentLayerPosition()}, SelectedRows());
}

// While a vector layer is being re-rendered the selection stays; eyes still
// toggle.
TEST_F(LayersList, SelectionIsLockedWhileAReRenderRuns)
{
  mCore.SetRepaintBusy(true);
  Click(2, LayersModel::COLUMN_NAME);
  ASSERT_TRUE(Tick());
  EXPECT_EQ((std::vector<int>{0}), SelectedRows());
  EXPECT_EQ(0, Layers()->GetCurrentLayerPosition());
  Click(2, LayersModel::COLUMN_VISIBILITY);
  EXPECT_FALSE(Visible(2));
  mCore.SetRepaintBusy(false);

  // A current layer that changed meanwhile is selected once the pass ends.
  mCore.SetRepaintBusy(true);
  Layers()->SetCurrentLayer(1);
  EXPECT_EQ((std::vector<int>{0}), SelectedRows());
  mCore.SetRepaintBusy(false);
  mPanel.OnStrokeRepaintThreadFinished(true, false, false);
  EXPECT_EQ((std::vector<int>{1}), SelectedRows());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(1, Layers()->GetCurrentLayerPosition());

  // So does the thread's started signal, until its finished signal.
  mPanel.OnStrokeRepaintThreadStarted();
  Click(3, LayersModel::COLUMN_NAME);
  ASSERT_TRUE(Tick());
  EXPECT_EQ((std::vector<int>{1}), SelectedRows());
  mPanel.OnStrokeRepaintThreadFinished(true, false, false);
  Click(3, LayersModel::COLUMN_NAME);
  ASSERT_TRUE(Tick());
  EXPECT_EQ((std::vector<int>{3}), SelectedRows());
  EXPECT_EQ(3, Layers()->GetCurrentLayerPosition());
}

TEST_F(LayersList, DoubleClickOnTheNameRenames)
{
  const QPoint at = CellCentre(1, LayersModel::COLUMN_NAME);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QLineEdit* pEditor = View()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(nullptr, pEditor);
  pEditor->setText(QStringLiteral("Sky"));
  QTest::keyClick(pEditor, Qt::Key_Return);
  // The editor hands its text over from the event loop.
  QApplication::processEvents();
  EXPECT_EQ("Sky", LayerAt(1)->mName);
  EXPECT_EQ(QStringLiteral("Sky"), Model()->index(1, LayersModel::COLUMN_NAME).data().toString());
}

// Where a dragged row lands: before the row whose upper half it is dropped
// on, after the row whose lower half, at the bottom below the last row.
TEST_F(LayersList, DroppedRowsLandWhereTheLinePoints)
{
  struct Case
  {
    const char* what;
    int source;
    std::function<int()> y;
    std::vector<int> order; // the old rows, top first, after the drop
  };
  const Case cases[] = {
    {"lower half of row 2", 0, [this] { return Top(2) + Height(2) * 3 / 4; }, {1, 2, 0, 3}},
    {"upper half of row 1", 0, [this] { return Top(1) + Height(1) / 4; }, {0, 1, 2, 3}},
    {"below the last row", 0, [this] { return Top(3) + Height(3) + 5; }, {1, 2, 3, 0}},
    {"onto itself", 2, [this] { return Top(2) + Height(2) / 4; }, {0, 1, 2, 3}},
    {"upper half of row 0", 3, [this] { return Top(0) + Height(0) / 4; }, {3, 0, 1, 2}},
  };
  for (Case const& c : cases) {
    const std::vector<int> before = Ids();
    ASSERT_EQ(4u, before.size());
    // A step after an undone one replaces it: the position tells.
    const int steps = History()->GetCurrentIndex();
    DragRowTo(c.source, c.y());
    std::vector<int> expected;
    for (int row : c.order)
      expected.push_back(before[static_cast<size_t>(row)]);
    EXPECT_EQ(expected, Ids()) << c.what;
    const bool moved = expected != before;
    EXPECT_EQ(steps + (moved ? 1 : 0), History()->GetCurrentIndex()) << c.what;
    if (moved && expected == Ids()) {
      mCore->Undo();
      ASSERT_TRUE(Tick());
      EXPECT_EQ(before, Ids()) << c.what;
    }
  }
  // Outside the rows' area: no row.
  EXPECT_EQ(-1, TheDropView()->DropRowAt(TheDropView()->contentsRect().height() + 10));
}

// The drag shows the dragged cells faded to 30 %.
TEST_F(LayersList, DragPixmapShowsTheCellsAtThirtyPercent)
{
  Click(1, LayersModel::COLUMN_NAME);
  ASSERT_TRUE(Tick());
  QDrag* pDrag = View()->CreateDrag();
  ASSERT_NE(nullptr, pDrag);
  const QImage picture = pDrag->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRect cells = View()->visualRect(Model()->index(1, 1)) | View()->visualRect(Model()->index(1, 3));
  EXPECT_EQ(cells.size(), picture.size());
  // Cells painted once at 30 % leave their background at 76 or 77; a
  // pixmap or text drawn over it adds its own 30 %.
  std::map<int, int> alphas;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      ++alphas[qAlpha(picture.pixel(x, y))];
  const auto most = std::max_element(alphas.begin(), alphas.end(),
                                     [](auto const& a, auto const& b) { return a.second < b.second; });
  EXPECT_TRUE(most->first == 76 || most->first == 77) << most->first;
  EXPECT_LT(alphas.rbegin()->first, 200);
  delete pDrag;
}

TEST_F(LayersList, ScrollBarOnlyOnceTheLastRowIsCutOff)
{
  EXPECT_EQ(Qt::ScrollBarAlwaysOff, View()->verticalScrollBarPolicy());
  int added = 0;
  while (View()->rowViewportPosition(Layers()->GetLayersCount() - 1) + View()->rowHeight(0) <
           View()->viewport()->height() &&
         added < 40) {
    EXPECT_EQ(Qt::ScrollBarAlwaysOff, View()->verticalScrollBarPolicy()) << Layers()->GetLayersCount();
    mPanel.CreateNewBitmapLayer();
    ASSERT_TRUE(Tick());
    ++added;
  }
  EXPECT_EQ(Qt::ScrollBarAsNeeded, View()->verticalScrollBarPolicy());
}

// The toolkit's checker follows the model while the list and the panel run
// every command.
TEST_F(LayersList, ModelStaysConsistentUnderEveryCommand)
{
  layers_test::ModelChecker checker(Model());
  const std::function<void()> steps[] = {
    [&] { mPanel.on_buttonNew_clicked(); },
    [&] { mPanel.on_buttonNewEditable_clicked(); },
    [&] { SelectRows({0, 2}); },
    [&] { mPanel.on_buttonDuplicate_clicked(); },
    [&] { mPanel.ConvertLayerToBitmap(); },
    [&] { mPanel.on_buttonCollapse_clicked(); },
    [&] { Click(1, LayersModel::COLUMN_VISIBILITY); },
    [&] { mPanel.ChangeCurrentLayerVisibility(); },
    [&] { DragRowTo(0, Top(2) + Height(2) * 3 / 4); },
    [&] { Spinbox()->setValue(40); },
    [&] { Combo()->setCurrentIndex(5); },
    [&] { mPanel.on_buttonBlendToLayerBelow_clicked(); },
    [&] { mPanel.on_buttonClean_clicked(); },
    [&] { SelectRows({1, 2}); },
    [&] { mPanel.on_buttonDelete_clicked(); },
    [&] { mCore->Undo(); },
    [&] { mCore->Undo(); },
    [&] { mCore->Redo(); },
  };
  for (auto const& step : steps) {
    step();
    ASSERT_TRUE(Tick());
    ASSERT_FALSE(HasFatalFailure());
  }
  const std::vector<QString> failures = checker.UnexpectedFailures();
  EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front().toStdString());
  EXPECT_EQ(std::vector<int>{Layers()->GetCurrentLayerPosition()}, SelectedRows());
}
}  // namespace
