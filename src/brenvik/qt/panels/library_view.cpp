/*
 * Sets up an icon-mode list with one selectable item at a time, whose items can be reordered by
 * dragging them inside the list, and reports a chosen row only when a left click presses and
 * releases on the same item. mousePressEvent records where the left button went down, and
 * mouseReleaseEvent compares the item under that point with the one under the release before
 * emitting SelectionChanged. Every resize re-runs UpdateScrollBar, which shows the vertical scroll
 * bar only once the last item no longer fits.
 */
#include "library_view.h"

#include <cmath>

#include <QMouseEvent>
#include <QScrollBar>

#include "style_no_focus_rect.h"

LibraryView::LibraryView(QWidget* parent) : QListView(parent)
{
  setDragEnabled(true);
  setDragDropOverwriteMode(false);
  setDragDropMode(QAbstractItemView::InternalMove);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setViewMode(QListView::IconMode);
  setSpacing(0);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Kept in mpStyle so it lives as long as the view; the destructor detaches it before the member
  // is destroyed.
  mpStyle = StyleNoFocusRect::InstallOn(*this);
}

LibraryView::~LibraryView()
{
  // The style must outlive every use the view makes of it.
  setStyle(nullptr);
}

int LibraryView::SelectedRow() const
{
  if (!selectionModel())
    return -1;
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // With single selection, the first index is the only selected row.
  return selected.isEmpty() ? -1 : selected.first().row();
}

void LibraryView::UpdateScrollBar()
{
  if (!model())
    return;
  const int count = model()->rowCount();
  bool fits = false;
  if (count > 0) {
    const QRect last = visualRect(model()->index(count - 1, 0));
    // Any part of the last item cut off counts as not fitting: with a height of 100 and the last
    // item spanning y 80 to 119, the rectangle is not contained and the scroll bar may appear.
    fits = QRect(0, 0, width(), height()).contains(last);
  }
  setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Lays the items out again so the changed policy, and the width a scroll bar takes, are
  // reflected in item positions.
  doItemsLayout();
}

void LibraryView::mousePressEvent(QMouseEvent* event)
{
  QListView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    mPressX = static_cast<int>(std::lround(event->localPos().x()));
    mPressY = static_cast<int>(std::lround(event->localPos().y()));
  }
}

void LibraryView::mouseReleaseEvent(QMouseEvent* event)
{
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton)
    return;
  // indexAt gives an invalid index with row -1 over empty space, so a press or release off any
  // item emits nothing.
  const int pressRow = indexAt(QPoint(mPressX, mPressY)).row();
  const int releaseRow = indexAt(event->pos()).row();
  if (pressRow == releaseRow && pressRow >= 0)
    emit SelectionChanged(pressRow);
}

void LibraryView::resizeEvent(QResizeEvent* event)
{
  QListView::resizeEvent(event);
  UpdateScrollBar();
}
