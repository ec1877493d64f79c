#pragma once

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QDir>

#include "brush_preset.h"

// The brush preset library: one PNG per preset in the "Brushes" folder,
// named after the preset, listed sorted by name with unique names. Presets
// added while the program runs get their file written at once.
class BrushPresetsModel : public QAbstractListModel
{
  Q_OBJECT

public:
  // Reads every preset of the folder.
  BrushPresetsModel(QDir folder, QObject* pParent);
  ~BrushPresetsModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role) const override;

  BrushPreset* GetPreset(int row) const;
  // The first row of exactly this name, or -1.
  int IndexOfName(QString const& name) const;
  // The first row whose name sorts after the name; the row count when none.
  int InsertPosition(QString const& name) const;
  // "name NN" for the next free copy number after the run 2, 3, ...;
  // row comes in as the row of the preset copied and goes out as the row
  // for the copy.
  QString MakeUniqueName(QString const& name, int& row) const;
  // Inserts a copy under a unique name and, when asked, writes its file
  // ("<folder>/<name>.png"). Throws std::runtime_error when the file cannot
  // be written; the row stays. The copy's row goes to pRow when given.
  BrushPreset* SavePreset(BrushPreset const& preset, bool writeFile, int* pRow);
  void LoadAll();

  QDir mDir;
  std::vector<std::unique_ptr<BrushPreset>> mPresets;
};
