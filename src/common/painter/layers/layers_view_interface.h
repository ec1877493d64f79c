#pragma once

#include <vector>

// What the core needs of the layer list that shows the layers model: the
// rows the user selected. The list itself is a widget and lives in the
// application; undo steps that change rows under it ask it to re-read its
// selection through this.
class LayersViewInterface
{
public:
  // Rebuilds the sorted list of distinct selected rows from the selection.
  virtual void UpdateSelectedRows() = 0;
  // The list as last rebuilt.
  virtual std::vector<int> const& GetSelectedRows() const = 0;

protected:
  ~LayersViewInterface() = default;
};
