#pragma once

#include <vector>

#include <QTableView>

#include "layers_view_interface.h"

// The layer list of the layers panel: a table over the layers model. It keeps
// the sorted rows of its selection, on which the panel's layer commands and
// the conversion's undo step work.
class LayersView : public QTableView, public LayersViewInterface
{
  Q_OBJECT

public:
  explicit LayersView(QWidget* pParent = nullptr);

  // The rows of every selected index, each once, ascending.
  void UpdateSelectedRows() override;
  // As last rebuilt; not rebuilt here.
  std::vector<int> const& GetSelectedRows() const override { return mSelectedRows; }

private:
  std::vector<int> mSelectedRows;
};
