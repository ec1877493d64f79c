#include "layers_view.h"

#include <algorithm>

LayersView::LayersView(QWidget* pParent) : QTableView(pParent) {}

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
