#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QAbstractListModel>
#include <QByteArray>
#include <QDir>

#include "brush_preset.h"

// The brush preset library: one PNG per preset in the "Brushes" folder,
// named after the preset, listed sorted by name with unique names. Presets
// added while the program runs get their file written at once.
class BrushPresetsModel : public QAbstractListModel
{
  Q_OBJECT

public:
  // Longest name a preset gets from outside, before its copy number.
  static constexpr int MAX_NAME_LENGTH = 100;
  // Largest preset file read from the folder; larger ones are skipped, and
  // the artist is told which. Every file the library writes stays within it.
  static constexpr qint64 MAX_FILE_BYTES = 16 * 1024 * 1024;

  // Reads every preset of the folder. Files too large to read are named in
  // one warning box and left where they are.
  BrushPresetsModel(QDir folder, QObject* pParent);
  ~BrushPresetsModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role) const override;
  // Rows are chosen, never dragged; only the empty area takes drops.
  Qt::ItemFlags flags(QModelIndex const& index) const override;

  BrushPreset* GetPreset(int row) const;
  // The first row of exactly this name, or -1.
  int IndexOfName(QString const& name) const;
  // The first row whose name sorts after the name; the row count when none.
  int InsertPosition(QString const& name) const;
  // "name NN" for the next free copy number after the run 2, 3, ...,
  // in title form (MakeTitleFromIdentifier); row comes in as the row of
  // the preset copied and goes out as the row for the copy. The name is
  // never one that is listed or has a file in the folder.
  QString MakeUniqueName(QString const& name, int& row) const;
  // Inserts a copy under a unique name and, when asked, writes its file
  // ("<folder>/<name>.png") first: a name from outside is made safe for a
  // file name, and no file already in the folder is ever overwritten.
  // Throws std::runtime_error when the file cannot be written; nothing is
  // listed then. The copy's row goes to pRow when given. fileBytes, when
  // given, are the whole preset file the preset was read from (at most
  // MAX_FILE_BYTES): they are written as they are, not encoded again, since
  // a picture encoded anew may grow past what the next start reads.
  BrushPreset* SavePreset(BrushPreset const& preset, bool writeFile, int* pRow,
                          QByteArray const& fileBytes = QByteArray());
  void LoadAll();
  // Deletes the file the preset came from (or was written to) and the row.
  // A file that is already gone just loses its row; one that cannot be
  // removed keeps the row and is reported in an error box. False then.
  bool RemovePreset(int row);
  // The file of a row: where it was read from or written to.
  QString FilePath(int row) const;

  void PainterInitializationFinished() {}

  QDir mDir;
  std::vector<std::unique_ptr<BrushPreset>> mPresets;

private:
  bool FileTaken(QString const& name) const;

  // The file each listed preset belongs to, where it is not simply
  // "<name>.png" (a file read as "my_brush.png" is listed as "My Brush").
  std::unordered_map<BrushPreset const*, QString> mFiles;
};

// A name from outside made fit to name a file in the library folder:
// without "/", "\", ":" or control characters, in title form (runs of
// blanks one blank, see MakeTitleFromIdentifier) so that the next start
// lists the file under the same name, trimmed, at most MAX_NAME_LENGTH
// characters, and "Brush" for what is then empty, "." or "..", or starts
// with a dot (a hidden file the next start would not list).
QString SafePresetName(QString const& name);
