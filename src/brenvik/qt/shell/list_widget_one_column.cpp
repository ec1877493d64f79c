/*
 * Measures every item with a plain styled delegate, then gives all of them one shared cell size
 * and pins the list's width to that cell.
 */
#include "list_widget_one_column.h"

#include <algorithm>

#include <QStyledItemDelegate>

ListWidgetOneColumn::ListWidgetOneColumn(QWidget* pParent) : QListWidget(pParent) {}

ListWidgetOneColumn::~ListWidgetOneColumn() = default;

void ListWidgetOneColumn::UpdateLayout()
{
  QStyledItemDelegate delegate;
  const QStyleOptionViewItem options = viewOptions();
  int width = -1;
  int height = -1;
  for (int row = 0; row < count(); ++row) {
    const QSize hint = delegate.sizeHint(options, model()->index(row, 0));
    width = std::max(width, hint.width());
    height = std::max(height, hint.height());
  }
  const QSize cell(width + 5, height);
  for (int row = 0; row < count(); ++row)
    item(row)->setSizeHint(cell);
  setGridSize(cell);

  // The frame is the widget's width minus its contents width: a 120-pixel widget with 116-pixel
  // contents adds 4 to the cell.
  const int frame = this->width() - contentsRect().width();
  setMaximumWidth(cell.width() + frame);
  setMinimumWidth(cell.width() + frame);
}
