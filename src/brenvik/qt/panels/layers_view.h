#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QBrush>
#include <QItemSelectionModel>
#include <QModelIndexList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTableView>

#include "layers_view_interface.h"

class LayersModel;
class PainterQtInterface;
class QDrag;
class StyleNoFocusRect;

// The layer list's selection: requests are widened to whole rows without the
// eye column, and ignored while locked (a vector layer is being re-rendered).
// A request that would clear the selection is ignored too: the list always
// shows a layer as selected.
class LayersSelectionModel : public QItemSelectionModel
{
  Q_OBJECT

public:
  explicit LayersSelectionModel(LayersModel* pModel);

  using QItemSelectionModel::select;
  void select(QItemSelection const& selection, QItemSelectionModel::SelectionFlags command) override;

  void SetLocked(bool locked) { mLocked = locked; }
  // Locked as well while this answers true: the re-render's started signal
  // arrives queued, after its pass has begun.
  void SetBusyCheck(std::function<bool()> isBusy) { mIsBusy = std::move(isBusy); }
  bool IsLocked() const { return mLocked || (mIsBusy && mIsBusy()); }

private:
  LayersModel* mModel;
  bool mLocked = false;
  std::function<bool()> mIsBusy;
};

// Draws the pixmap a cell holds (the eye, the thumbnail or the re-render's
// progress) centred in the cell, over the usual background and selection.
// For thumbnails, a chessboard goes under the pixmap: a layer's transparent
// parts show as such, and a white stroke does not vanish on a white row.
class ItemViewDelegatePixmap : public QStyledItemDelegate
{
  Q_OBJECT

public:
  enum class Backdrop
  {
    NONE,
    CHESSBOARD
  };

  explicit ItemViewDelegatePixmap(QObject* pParent = nullptr, Backdrop backdrop = Backdrop::NONE);

  void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
  QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;

private:
  // Made once: no brush without a backdrop.
  QBrush mBackdrop;
};

// The layer list of the layers panel: a table over the layers model (eye,
// thumbnail, name, opacity). A click on the eye toggles the layer's
// visibility; selecting one row makes its layer current; a double click on
// the name (or the edit key) renames; dragging a row moves the layer. It
// keeps the sorted rows of its selection, on which the panel's layer commands
// and the conversion's undo step work, and keeps the current layer's row
// selected.
class LayersView : public QTableView, public LayersViewInterface
{
  Q_OBJECT

public:
  explicit LayersView(QWidget* pParent = nullptr);
  ~LayersView() override;

  LayersView(LayersView const&) = delete;
  LayersView& operator=(LayersView const&) = delete;

  // Not owned.
  void SetLayersModel(LayersModel* pModel);
  LayersModel* GetLayersModel() const { return mModel; }
  void SetPainter(PainterQtInterface* pPainter) { mPainter = pPainter; }
  // Columns, hidden headers and the current-layer listener (registered with
  // the first layer manager seen, once).
  void PainterInitializationFinished();

  // Selects the row alone (columns 1 to 3) and makes it the current index.
  void SelectRow(int row);
  // The current layer moved to the row: a selection that holds it stays,
  // else its row is selected alone.
  void FollowCurrentLayer(int row);
  // The same for wherever the current layer is now; nothing without one.
  void FollowCurrentLayerAgain();
  // While held, changes of the current layer leave the selection as it is:
  // for a step that makes another layer current only for a moment. Holds
  // nest.
  void HoldSelection(bool hold) { mSelectionHolds += hold ? 1 : -1; }

  // Also follows the model's resets: a new stack of rows (a new or opened
  // artwork, a new image size) comes with no selection.
  void setSelectionModel(QItemSelectionModel* pSelectionModel) override;

  // The rows of every selected index, each once, ascending.
  void UpdateSelectedRows() override;
  // As last rebuilt; not rebuilt here.
  std::vector<int> const& GetSelectedRows() const override { return mSelectedRows; }

  // The row before which a drop at the viewport's y would insert: the row
  // itself in its upper half, the next one in its lower half, the row count
  // below the last row; -1 for none.
  int DropRowAt(int y) const;
  int GetDropRow() const { return mDropRow; }
  // The cells drawn as a drag shows them, at the opacity, clipped to the
  // viewport, with the rectangle they cover in viewport coordinates.
  std::pair<QPixmap, QRect> RenderDragPixmap(QModelIndexList const& indexes, double opacity) const;
  // The start of a drag of the selection: remembers the source row and makes
  // the drag (a child of the view) with its pixmap and hot spot; null without
  // a model or a selection. startDrag runs it.
  QDrag* CreateDrag();

  // The opacity column's width: at least 30 pixels, and room for "100" in
  // the view's font.
  int OpacityColumnWidth() const;

signals:
  void SelectionChanged(std::vector<int> selectedRows);

public slots:
  void SelectCurrentLayer();
  // The vertical scroll bar only once the last row is cut off; the name
  // column takes the width left.
  void UpdateScrollBars();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void selectionChanged(QItemSelection const& selected, QItemSelection const& deselected) override;
  void startDrag(Qt::DropActions supportedActions) override;

private:
  int mDragSourceRow = -1;
  LayersModel* mModel = nullptr;
  int mDropRow = -1;
  QPoint mPressPos;
  QDrag* mDrag = nullptr;
  PainterQtInterface* mPainter = nullptr;
  std::vector<int> mSelectedRows;
  std::unique_ptr<StyleNoFocusRect> mStyle;
  // The layer manager whose current-layer listener is ours.
  void const* mListenedManager = nullptr;
  int mSelectionHolds = 0;
  QMetaObject::Connection mResetConnection;
};
