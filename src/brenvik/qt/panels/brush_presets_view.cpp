#include "brush_presets_view.h"

#include <QRegularExpression>
#include <QTemporaryFile>

#include "application_paths.h"
#include "brush_presets_model.h"

BrushPresetsView::BrushPresetsView(QWidget* pParent) : QListView(pParent)
{
  setDragEnabled(true);
  setDragDropOverwriteMode(false);
  setDragDropMode(QAbstractItemView::InternalMove);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setViewMode(QListView::IconMode);
  setIconSize(QSize(58, 58));
  setSpacing(2);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
}

void BrushPresetsView::SetModel(BrushPresetsModel* pModel)
{
  setModel(pModel);
  mpModel = pModel;
}

int BrushPresetsView::SelectedRow() const
{
  const QModelIndexList selected = selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

bool BrushPresetsView::ImportPresetFile(QString const& path, QString const& name)
{
  if (!mpModel)
    return false;
  BrushPreset preset;
  if (!preset.LoadFromFile(path))
    return false;
  MakeTitleFromIdentifier(preset.mName, name);
  int row = -1;
  mpModel->SavePreset(preset, true, &row);
  setCurrentIndex(mpModel->index(row));
  emit SelectionChanged(row);
  return true;
}

bool BrushPresetsView::ImportDownloadedBrush(QString const& address, QByteArray const& data)
{
  // A name of our own in the shared temporary folder: a fixed one could be
  // a link planted there, and the body would be written wherever it points.
  QTemporaryFile file(GetTempLocation() + QStringLiteral("/brenvik_tmp_brush_XXXXXX.png"));
  if (!file.open() || file.write(data) != data.size() || !file.flush())
    return false;
  file.close();

  QString name;
  static const QRegularExpression fileName(QStringLiteral("/([^/]*)\\.png"));
  const QRegularExpressionMatch match = fileName.match(address);
  if (match.hasMatch())
    name = match.captured(1).replace(QLatin1Char('_'), QLatin1Char(' '));
  // An address without a "<name>.png" would make a hidden ".png" file that
  // the next start no longer lists.
  if (name.trimmed().isEmpty())
    name = QStringLiteral("Downloaded Brush");
  return ImportPresetFile(file.fileName(), name);
}
