#include "brush_presets_model.h"

#include <stdexcept>

#include <QIcon>
#include <QRegularExpression>

BrushPresetsModel::BrushPresetsModel(QDir folder, QObject* pParent) : QAbstractListModel(pParent), mDir(folder)
{
  mDir.setFilter(QDir::Files);
  mDir.setNameFilters({QStringLiteral("*.png")});
  LoadAll();
}

BrushPresetsModel::~BrushPresetsModel() = default;

int BrushPresetsModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(mPresets.size());
}

QVariant BrushPresetsModel::data(QModelIndex const& index, int role) const
{
  BrushPreset const* pPreset = index.isValid() ? GetPreset(index.row()) : nullptr;
  if (!pPreset)
    return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return pPreset->mName;
    case Qt::DecorationRole: {
      const QPixmap icon = pPreset->mPreview.scaled(58, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QIcon result;
      result.addPixmap(icon, QIcon::Normal);
      result.addPixmap(icon, QIcon::Selected);
      return result;
    }
    case Qt::UserRole:
    case Qt::UserRole + 1:
      return pPreset->mPreview;
    default:
      return QVariant();
  }
}

BrushPreset* BrushPresetsModel::GetPreset(int row) const
{
  if (row < 0 || row >= static_cast<int>(mPresets.size()))
    return nullptr;
  return mPresets[static_cast<size_t>(row)].get();
}

int BrushPresetsModel::IndexOfName(QString const& name) const
{
  for (size_t i = 0; i < mPresets.size(); ++i)
    if (mPresets[i]->mName == name)
      return static_cast<int>(i);
  return -1;
}

int BrushPresetsModel::InsertPosition(QString const& name) const
{
  for (size_t i = 0; i < mPresets.size(); ++i)
    if (QString::localeAwareCompare(name, mPresets[i]->mName) < 0)
      return static_cast<int>(i);
  return static_cast<int>(mPresets.size());
}

QString BrushPresetsModel::MakeUniqueName(QString const& name, int& row) const
{
  const QRegularExpression copyNumber(QRegularExpression::escape(name) + QStringLiteral(" (\\d{1,2})"));
  std::vector<int> rowOfNumber(100, -1);
  for (size_t i = 0; i < mPresets.size(); ++i) {
    const QRegularExpressionMatch match = copyNumber.match(mPresets[i]->mName);
    if (match.hasMatch())
      rowOfNumber[match.captured(1).toUInt()] = static_cast<int>(i);
  }
  int n = 2;
  while (n < 100 && rowOfNumber[static_cast<size_t>(n)] >= 0) {
    row = rowOfNumber[static_cast<size_t>(n)];
    ++n;
  }
  row += 1;
  QString unique = QStringLiteral("%1 %2").arg(name).arg(n, 2, 10, QLatin1Char('0'));
  // Past the two-digit copies the numbers are not recognised; a listed name
  // must never come back, since its file would be overwritten.
  while (IndexOfName(unique) >= 0)
    unique = QStringLiteral("%1 %2").arg(name).arg(++n, 2, 10, QLatin1Char('0'));
  return unique;
}

BrushPreset* BrushPresetsModel::SavePreset(BrushPreset const& preset, bool writeFile, int* pRow)
{
  int row = IndexOfName(preset.mName);
  QString name = preset.mName;
  if (row < 0) {
    row = InsertPosition(name);
  } else {
    const QString unique = MakeUniqueName(name, row);
    MakeTitleFromIdentifier(name, unique);
  }
  beginInsertRows(QModelIndex(), row, row);
  auto pCopy = std::make_unique<BrushPreset>(preset);
  pCopy->mName = name;
  BrushPreset* pSaved = pCopy.get();
  mPresets.insert(mPresets.begin() + row, std::move(pCopy));
  endInsertRows();

  if (writeFile) {
    const QString path = mDir.path() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!pSaved->SaveToFile(path))
      throw std::runtime_error(("Failed to save brush to the file '" + path + "'").toStdString());
  }
  if (pRow)
    *pRow = row;
  return pSaved;
}

void BrushPresetsModel::LoadAll()
{
  for (QFileInfo const& file : mDir.entryInfoList()) {
    BrushPreset preset;
    MakeTitleFromIdentifier(preset.mName, file.completeBaseName());
    if (preset.LoadFromFile(file.absoluteFilePath()))
      SavePreset(preset, false, nullptr);
  }
}
