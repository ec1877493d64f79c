#pragma once

#include <QByteArray>
#include <QListView>
#include <QString>

class BrushPresetsModel;

// The grid of brush presets in the presets panel. Besides showing the
// library it imports presets: a preset file, or the body of a download
// that turns out to be one.
class BrushPresetsView : public QListView
{
  Q_OBJECT

public:
  explicit BrushPresetsView(QWidget* pParent = nullptr);

  // Not owned.
  void SetModel(BrushPresetsModel* pModel);
  BrushPresetsModel* GetModel() const { return mpModel; }
  // The first selected row, or -1.
  int SelectedRow() const;

  // Adds the preset file under the name (made a title, and unique), writes
  // it into the library, selects it and reports it. False, without a
  // message, when the file is not a preset.
  bool ImportPresetFile(QString const& path, QString const& name);
  // The same for a downloaded body, named after the address's last
  // "<name>.png"; the body passes through a temporary file.
  bool ImportDownloadedBrush(QString const& address, QByteArray const& data);

signals:
  void SelectionChanged(int selectedRow);

private:
  BrushPresetsModel* mpModel = nullptr;
};
