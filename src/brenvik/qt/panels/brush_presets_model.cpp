#include "brush_presets_model.h"

#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QRegularExpression>

#include "file_bytes.h"
#include "message_boxes.h"

QString SafePresetName(QString const& name)
{
  QString kept;
  kept.reserve(name.size());
  for (QChar ch : name) {
    if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') ||
        ch.category() == QChar::Other_Control)
      continue;
    kept.append(ch);
  }
  // A character dropped between blanks leaves two: the title merges them
  // now, as the next start's reading of the file name would.
  QString title;
  MakeTitleFromIdentifier(title, kept);
  title = title.trimmed().left(BrushPresetsModel::MAX_NAME_LENGTH).trimmed();
  if (title.isEmpty() || title.startsWith(QLatin1Char('.')))
    return QStringLiteral("Brush");
  // Trimming may have brought a small letter to the front.
  QString safe;
  MakeTitleFromIdentifier(safe, title);
  return safe;
}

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

Qt::ItemFlags BrushPresetsModel::flags(QModelIndex const& index) const
{
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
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

bool BrushPresetsModel::FileTaken(QString const& name) const
{
  return QFileInfo::exists(mDir.filePath(name + QStringLiteral(".png")));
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
  // Each candidate is judged in the form it is listed and written under
  // (a name read as "A " gives "A 02", not "A  02"). Past the two-digit
  // copies the numbers are not recognised, and a file in the folder need
  // not be listed (a preset that does not read): neither name may come
  // back, since writing it would overwrite that file.
  const auto candidate = [&name](int number) {
    QString title;
    MakeTitleFromIdentifier(title, name + QLatin1Char(' ') + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    return title;
  };
  QString unique = candidate(n);
  while (IndexOfName(unique) >= 0 || FileTaken(unique))
    unique = candidate(++n);
  return unique;
}

BrushPreset* BrushPresetsModel::SavePreset(BrushPreset const& preset, bool writeFile, int* pRow,
                                           QByteArray const& fileBytes)
{
  QString name = writeFile ? SafePresetName(preset.mName) : preset.mName;
  int row = IndexOfName(name);
  const bool taken = row >= 0 || (writeFile && FileTaken(name));
  if (!taken) {
    row = InsertPosition(name);
  } else {
    // An unlisted file of that name: the copy goes where the name would.
    if (row < 0)
      row = InsertPosition(name) - 1;
    const QString unique = MakeUniqueName(name, row);
    MakeTitleFromIdentifier(name, unique);
  }
  auto pCopy = std::make_unique<BrushPreset>(preset);
  pCopy->mName = name;

  // The file first: a preset is listed only once it is safely on disk.
  QString path;
  if (writeFile) {
    path = mDir.filePath(name + QStringLiteral(".png"));
    QString error;
    const bool written = fileBytes.isEmpty()
                           ? pCopy->SaveToFile(path)
                           : WriteFileBytesAtomically(path, fileBytes.constData(), fileBytes.size(), &error);
    if (!written)
      throw std::runtime_error(("Failed to save brush to the file '" + path + "'").toStdString());
  }

  beginInsertRows(QModelIndex(), row, row);
  BrushPreset* pSaved = pCopy.get();
  mPresets.insert(mPresets.begin() + row, std::move(pCopy));
  if (writeFile)
    mFiles[pSaved] = path;
  endInsertRows();
  if (pRow)
    *pRow = row;
  return pSaved;
}

void BrushPresetsModel::LoadAll()
{
  QStringList tooLarge;
  for (QFileInfo const& file : mDir.entryInfoList()) {
    // Only regular files of a preset's size are read: a pipe or a device
    // behind a link would hold the start up, a huge file fill the memory.
    QByteArray bytes;
    if (!ReadLibraryFileBytes(QStringLiteral("Brush file"), file.absoluteFilePath(), MAX_FILE_BYTES, &bytes)) {
      // A preset too large to read has not stopped being one: it must not
      // leave the list unnoticed.
      const QFileInfo now(file.absoluteFilePath());
      if (now.isFile() && now.isReadable() && now.size() > MAX_FILE_BYTES)
        tooLarge << QDir::toNativeSeparators(now.absoluteFilePath());
      continue;
    }
    BrushPreset preset;
    MakeTitleFromIdentifier(preset.mName, file.completeBaseName());
    if (preset.LoadFromData(bytes)) {
      BrushPreset const* pSaved = SavePreset(preset, false, nullptr);
      mFiles[pSaved] = file.absoluteFilePath();
    }
  }
  if (!tooLarge.isEmpty())
    ShowPlainTextMessage(MessageBoxKind::WARNING,
                         tr("These brush files are larger than %1 MB and were not loaded. They are left in the "
                            "folder as they are:\n\n%2")
                           .arg(QString::number(MAX_FILE_BYTES / (1024 * 1024)), tooLarge.join(QLatin1Char('\n'))));
}

QString BrushPresetsModel::FilePath(int row) const
{
  BrushPreset const* pPreset = GetPreset(row);
  if (!pPreset)
    return QString();
  const auto it = mFiles.find(pPreset);
  if (it != mFiles.end())
    return it->second;
  return mDir.filePath(pPreset->mName + QStringLiteral(".png"));
}

bool BrushPresetsModel::RemovePreset(int row)
{
  BrushPreset const* pPreset = GetPreset(row);
  if (!pPreset)
    return false;
  const QString path = FilePath(row);
  QFile file(path);
  if (file.exists() && !file.remove()) {
    ShowErrorMessage(QStringLiteral("Unable to delete the brush file '") + path + QStringLiteral("'."));
    return false;
  }
  beginRemoveRows(QModelIndex(), row, row);
  mFiles.erase(pPreset);
  mPresets.erase(mPresets.begin() + row);
  endRemoveRows();
  return true;
}
