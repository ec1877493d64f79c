#include "layers_view.h"

#include <algorithm>
#include <cmath>

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include "layer_manager.h"
#include "layers_model.h"
#include "painter_interface.h"
#include "qt_helpers.h"
#include "style_no_focus_rect.h"

namespace
{
// The canvas's two greys, in squares the size of a thumbnail's few pixels.
QBrush ThumbnailChessboard()
{
  constexpr int kCell = 4;
  QPixmap tile(2 * kCell, 2 * kCell);
  tile.fill(QColor(0x99, 0x99, 0x99));
  QPainter painter(&tile);
  painter.fillRect(0, 0, kCell, kCell, QColor(0x66, 0x66, 0x66));
  painter.fillRect(kCell, kCell, kCell, kCell, QColor(0x66, 0x66, 0x66));
  return QBrush(tile);
}
} // namespace

LayersSelectionModel::LayersSelectionModel(LayersModel* pModel) : QItemSelectionModel(pModel), mModel(pModel) {}

void LayersSelectionModel::select(QItemSelection const& selection, QItemSelectionModel::SelectionFlags command)
{
  if (IsLocked() || command == QItemSelectionModel::NoUpdate || selection.isEmpty() || !mModel)
    return;
  const int lastColumn = mModel->columnCount() - 1;
  QItemSelection rows;
  for (QItemSelectionRange const& range : selection) {
    const QModelIndex from = mModel->index(range.top(), LayersModel::COLUMN_THUMBNAIL);
    const QModelIndex to = mModel->index(range.bottom(), lastColumn);
    if (from.isValid() && to.isValid())
      rows.select(from, to);
  }
  if (rows.isEmpty())
    return;
  // Already widened: the row flags would bring the eye column back in.
  command &= ~(QItemSelectionModel::Rows | QItemSelectionModel::Columns);
  QItemSelectionModel::select(rows, command);
}

ItemViewDelegatePixmap::ItemViewDelegatePixmap(QObject* pParent, Backdrop backdrop)
  : QStyledItemDelegate(pParent), mBackdrop(backdrop == Backdrop::CHESSBOARD ? ThumbnailChessboard() : QBrush())
{
}

void ItemViewDelegatePixmap::paint(QPainter* painter, QStyleOptionViewItem const& option,
                                   QModelIndex const& index) const
{
  // Background and selection; the pixmap under the display role is no text.
  QStyledItemDelegate::paint(painter, option, index);

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const QVariant data = index.data(Qt::DisplayRole);
  const QPixmap pixmap = data.canConvert<QPixmap>() ? data.value<QPixmap>() : QPixmap();
  QRect const& cell = option.rect;
  const int dx = pixmap.width() < cell.width() ? (cell.width() - pixmap.width()) / 2 : 0;
  const int dy = pixmap.height() < cell.height() ? (cell.height() - pixmap.height()) / 2 : 0;
  if (!pixmap.isNull()) {
    const QRect target(cell.left() + dx, cell.top() + dy, pixmap.width(), pixmap.height());
    if (mBackdrop.style() != Qt::NoBrush) {
      painter->setBrushOrigin(target.topLeft());
      painter->fillRect(target.intersected(cell), mBackdrop);
    }
    painter->drawPixmap(target.topLeft(), pixmap);
  }
  painter->restore();
}

QSize ItemViewDelegatePixmap::sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const
{
  return QSize(32, 32);
}

LayersView::LayersView(QWidget* pParent) : QTableView(pParent)
{
  setShowGrid(false);
  setDragEnabled(true);
  setDragDropOverwriteMode(false);
  setDragDropMode(QAbstractItemView::InternalMove);
  setAcceptDrops(true);
  // The view draws its own drop line.
  setDropIndicatorShown(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The selection model widens requests to rows without the eye.
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A name is renamed by a double click or the edit key only: a key typed
  // after a click on a row is meant for the canvas, and a rename keeps no
  // undo step to bring the old name back.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  mStyle = StyleNoFocusRect::InstallOn(*this);
  setItemDelegateForColumn(LayersModel::COLUMN_VISIBILITY, new ItemViewDelegatePixmap(this));
  setItemDelegateForColumn(LayersModel::COLUMN_THUMBNAIL,
                           new ItemViewDelegatePixmap(this, ItemViewDelegatePixmap::Backdrop::CHESSBOARD));
}

LayersView::~LayersView()
{
  // The style goes with us; nothing may draw with it afterwards.
  setStyle(nullptr);
}

void LayersView::SetLayersModel(LayersModel* pModel)
{
  if (mModel)
    disconnect(mModel, nullptr, this, nullptr);
  mModel = pModel;
  setModel(pModel);
  if (!pModel)
    return;
  connect(pModel, &QAbstractItemModel::rowsInserted, this, &LayersView::UpdateScrollBars);
  connect(pModel, &QAbstractItemModel::rowsRemoved, this, &LayersView::UpdateScrollBars);
  // The selection moves with its rows when rows come and go, while the
  // current layer may have been set before the rows settled (an undone
  // delete puts the layer back and makes it current before the list hears
  // of the row): once they have, the selection follows the current layer.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(pModel, signal, this, &LayersView::FollowCurrentLayerAgain);
  connect(pModel, &QAbstractItemModel::rowsMoved, this, &LayersView::FollowCurrentLayerAgain);
}

void LayersView::setSelectionModel(QItemSelectionModel* pSelectionModel)
{
  QTableView::setSelectionModel(pSelectionModel);
  // A reset drops the selection without telling anyone. The selection model
  // was connected to the reset when it was made, so this later connection
  // runs after it has dropped its selection.
  disconnect(mResetConnection);
  if (QAbstractItemModel* pModel = model())
    mResetConnection =
      connect(pModel, &QAbstractItemModel::modelReset, this, &LayersView::FollowCurrentLayerAgain);
}

void LayersView::FollowCurrentLayerAgain()
{
  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  if (!pManager || !pManager->GetCurrentLayer())
    return;
  const int row = pManager->GetCurrentLayerPosition();
  if (row >= 0 && row < pManager->GetLayersCount())
    FollowCurrentLayer(row);
}

void LayersView::PainterInitializationFinished()
{
  SelectCurrentLayer();
  setColumnWidth(LayersModel::COLUMN_VISIBILITY, 32);
  setColumnWidth(LayersModel::COLUMN_THUMBNAIL, 40);
  setColumnWidth(LayersModel::COLUMN_OPACITY, OpacityColumnWidth());
  StretchTableColumn(this, LayersModel::COLUMN_NAME);
  horizontalHeader()->hide();
  verticalHeader()->hide();

  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  // Listeners stay for the manager's life: one is enough.
  if (!pManager || pManager == mListenedManager)
    return;
  mListenedManager = pManager;
  QPointer<LayersView> self(this);
  pManager->AddOnCurrentLayerChanged(
    [self](int row) {
      if (self)
        self->FollowCurrentLayer(row);
    },
    true);
}

int LayersView::OpacityColumnWidth() const
{
  // 30 pixels was drawn for one platform's font: the widest opacity, "100",
  // must show whole in the font at hand, with the cell's margins.
  QStyleOptionViewItem option = viewOptions();
  option.features |= QStyleOptionViewItem::HasDisplay;
  option.text = QStringLiteral("100");
  const int textWidth = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
  return std::max(30, textWidth);
}

void LayersView::FollowCurrentLayer(int row)
{
  if (mSelectionHolds > 0)
    return;
  UpdateSelectedRows();
  // A multi-row selection that holds the current layer stays.
  if (std::find(mSelectedRows.begin(), mSelectedRows.end(), row) != mSelectedRows.end())
    return;
  SelectRow(row);
}

void LayersView::SelectCurrentLayer()
{
  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  if (pManager && pManager->GetCurrentLayer())
    SelectRow(pManager->GetCurrentLayerPosition());
}

void LayersView::SelectRow(int row)
{
  if (!mModel || !selectionModel())
    return;
  const QModelIndex index = mModel->index(row, LayersModel::COLUMN_THUMBNAIL);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void LayersView::UpdateSelectedRows()
{
  mSelectedRows.clear();
  for (QModelIndex const& index : selectedIndexes()) {
    if (index.row() >= 0)
      mSelectedRows.push_back(index.row());
  }
  std::sort(mSelectedRows.begin(), mSelectedRows.end());
  mSelectedRows.erase(std::unique(mSelectedRows.begin(), mSelectedRows.end()), mSelectedRows.end());
}

void LayersView::UpdateScrollBars()
{
  if (!mModel)
    return;
  const QRect contents = contentsRect().translated(-contentsRect().topLeft());
  const QRect last = visualRect(mModel->index(mModel->rowCount() - 1, LayersModel::COLUMN_THUMBNAIL));
  setVerticalScrollBarPolicy(last.isValid() && contents.contains(last, true) ? Qt::ScrollBarAlwaysOff
                                                                               : Qt::ScrollBarAsNeeded);
  StretchTableColumn(this, LayersModel::COLUMN_NAME);
}

void LayersView::selectionChanged(QItemSelection const& selected, QItemSelection const& deselected)
{
  // Rows that are gone are no business of the base any more.
  QItemSelection kept;
  if (QAbstractItemModel const* pModel = model()) {
    const int rows = pModel->rowCount();
    const int columns = pModel->columnCount();
    for (QModelIndex const& index : deselected.indexes()) {
      if (index.row() < rows && index.column() < columns)
        kept.select(index, index);
    }
  }
  QTableView::selectionChanged(selected, kept);

  if (selectedIndexes().isEmpty()) {
    SelectCurrentLayer();
    return;
  }
  if (!mPainter)
    return;
  // The current layer changes inside the painting loop, where the core's
  // state is consistent.
  QPointer<LayersView> self(this);
  mPainter->AddMainLoopEvent(
    [self] {
      if (!self)
        return;
      self->UpdateSelectedRows();
      LayerManager* pManager = self->mPainter ? self->mPainter->GetLayerManager() : nullptr;
      if (pManager && self->mSelectedRows.size() == 1) {
        const int row = self->mSelectedRows.front();
        if (row >= 0 && row < pManager->GetLayersCount())
          pManager->SetCurrentLayer(row);
      }
      emit self->SelectionChanged(self->mSelectedRows);
    },
    true);
}

void LayersView::keyPressEvent(QKeyEvent* event)
{
  // Typed text does not search the names either, which would make another
  // layer current: it goes on to the window, which hands the canvas keys
  // (Space, the brackets) to the canvas.
  const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const QString text = event->text();
  if (!modified && !text.isEmpty() && text.at(0).isPrint()) {
    event->ignore();
    return;
  }
  QTableView::keyPressEvent(event);
}

void LayersView::mousePressEvent(QMouseEvent* event)
{
  mPressPos = QPoint(static_cast<int>(std::lround(event->localPos().x())),
                     static_cast<int>(std::lround(event->localPos().y())));
  if (!mModel)
    return;
  const QModelIndex index = indexAt(mPressPos);
  if (index.isValid() && index.column() == LayersModel::COLUMN_VISIBILITY) {
    // The eye toggles; it neither selects nor starts a drag.
    mModel->setData(index, QVariant(), Qt::EditRole);
    return;
  }
  QTableView::mousePressEvent(event);
}

void LayersView::mouseMoveEvent(QMouseEvent* event) { QTableView::mouseMoveEvent(event); }

void LayersView::dragEnterEvent(QDragEnterEvent* event) { QTableView::dragEnterEvent(event); }

std::pair<QPixmap, QRect> LayersView::RenderDragPixmap(QModelIndexList const& indexes, double opacity) const
{
  const QRect viewportRect = viewport()->rect();
  std::vector<std::pair<QRect, QModelIndex>> kept;
  QRect rect;
  for (QModelIndex const& index : indexes) {
    const QRect cell = visualRect(index);
    if (!cell.intersects(viewportRect))
      continue;
    kept.emplace_back(cell, index);
    rect |= cell;
  }
  rect &= viewportRect;
  if (kept.empty() || rect.isEmpty())
    return {QPixmap(), QRect()};

  QPixmap pixmap(rect.size());
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setOpacity(opacity);
  for (auto const& entry : kept) {
    QStyleOptionViewItem option = viewOptions();
    option.state |= QStyle::State_Selected;
    option.rect = entry.first.translated(-rect.topLeft());
    itemDelegate(entry.second)->paint(&painter, option, entry.second);
  }
  return {pixmap, rect};
}

QDrag* LayersView::CreateDrag()
{
  if (!mModel || !selectionModel())
    return nullptr;
  const QModelIndexList indexes = selectionModel()->selection().indexes();
  if (indexes.isEmpty())
    return nullptr;
  mDragSourceRow = indexes.front().row();
  mDrag = new QDrag(this);
  mDrag->setMimeData(mModel->mimeData(indexes));
  const std::pair<QPixmap, QRect> shown = RenderDragPixmap(indexes, 0.3);
  mDrag->setPixmap(shown.first);
  mDrag->setHotSpot(mPressPos - (shown.second.topLeft() + QPoint(horizontalOffset(), verticalOffset())));
  return mDrag;
}

void LayersView::startDrag(Qt::DropActions supportedActions)
{
  if (QDrag* pDrag = CreateDrag())
    pDrag->exec(supportedActions, Qt::MoveAction);
}

int LayersView::DropRowAt(int y) const
{
  if (!mModel)
    return -1;
  const int row = rowAt(y);
  if (row >= 0) {
    const int half = rowHeight(row) / 2;
    if (rowAt(y + half) == row)
      return row;
    if (rowAt(y - half) == row)
      return row + 1;
    return -1;
  }
  const int count = mModel->rowCount();
  // Above the rows; the toolkit answers -1 for the row past the last.
  if (y <= rowViewportPosition(count))
    return -1;
  if (y > contentsRect().height() - 1)
    return -1;
  return count;
}

void LayersView::dragMoveEvent(QDragMoveEvent* event)
{
  QTableView::dragMoveEvent(event);
  if (!mModel)
    return;
  mDropRow = DropRowAt(event->pos().y());
  event->accept();
  viewport()->update();
}

void LayersView::dropEvent(QDropEvent* event)
{
  if (!mModel)
    return;
  QTableView::dropEvent(event);
  if (mDropRow < 0 || mDropRow == mDragSourceRow || !mPainter)
    return;
  QPointer<LayersModel> model(mModel);
  const int from = mDragSourceRow;
  const int to = mDropRow;
  mPainter->AddMainLoopEvent(
    [model, from, to] {
      if (model)
        model->MoveRow_Action(from, to);
    },
    true);
}

void LayersView::paintEvent(QPaintEvent* event)
{
  QTableView::paintEvent(event);
  if (!mModel || state() != QAbstractItemView::DraggingState)
    return;
  const int count = mModel->rowCount();
  if (mDropRow < 0 || mDropRow > count)
    return;
  int y = 0;
  if (mDropRow < count)
    y = rowViewportPosition(mDropRow);
  else if (count > 0)
    y = rowViewportPosition(count - 1) + rowHeight(count - 1);
  const int x = columnViewportPosition(0);
  int width = 0;
  for (int column = 0; column < mModel->columnCount(); ++column)
    width += columnWidth(column) - (showGrid() ? 1 : 0);
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(180, 180, 180, 255), 2));
  painter.drawLine(x, y, x + width, y);
}

void LayersView::resizeEvent(QResizeEvent* event)
{
  QTableView::resizeEvent(event);
  UpdateScrollBars();
}
