#include "gradient_library.h"

#include <limits>
#include <stdexcept>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>

#include "file_bytes.h"
#include "gradient.h"
#include "metadata_handler.h"

namespace {
constexpr int kPixmapRole = 256;
constexpr int kPixmapRole2 = 257;
// A few new names are tried when another writer takes ours first.
constexpr int kNameAttempts = 8;
}  // namespace

GradientsModel::GradientsModel(QDir folder, QObject* parent) : QAbstractListModel(parent), mFolder(std::move(folder))
{
  mFolder.setFilter(QDir::Files);
  mFolder.setNameFilters({QStringLiteral("*.png")});
  LoadAll();
}

GradientsModel::~GradientsModel() = default;

int GradientsModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(mEntries.size());
}

QVariant GradientsModel::data(QModelIndex const& index, int role) const
{
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
    return QVariant();
  if (role != Qt::DecorationRole && role != kPixmapRole && role != kPixmapRole2)
    return QVariant();
  const QPixmap preview = mEntries[static_cast<std::size_t>(index.row())].gradient->MakePreview(mPreviewSize);
  if (role != Qt::DecorationRole)
    return preview;
  QIcon icon;
  icon.addPixmap(preview, QIcon::Normal);
  icon.addPixmap(preview, QIcon::Selected);
  return icon;
}

Qt::ItemFlags GradientsModel::flags(QModelIndex const& index) const
{
  if (index.isValid())
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

Gradient* GradientsModel::GetGradient(int row)
{
  if (row < 0 || row >= rowCount())
    return nullptr;
  return mEntries[static_cast<std::size_t>(row)].gradient.get();
}

QString GradientsModel::GetFileName(int row) const
{
  if (row < 0 || row >= rowCount())
    return QString();
  return mEntries[static_cast<std::size_t>(row)].fileName;
}

QString GradientsModel::NextFileName()
{
  mFolder.refresh();
  // 64 bits: a name past 4294967295 must not wrap to a small, taken number.
  quint64 largest = 0;
  for (QString const& name : mFolder.entryList()) {
    bool ok = false;
    const quint64 number = QFileInfo(name).baseName().toULongLong(&ok, 10);
    if (ok && number > largest)
      largest = number;
  }
  if (largest == std::numeric_limits<quint64>::max())
    return QString();
  return QStringLiteral("%1.png").arg(largest + 1, 5, 10, QLatin1Char('0'));
}

void GradientsModel::LoadAll()
{
  for (QString const& fileName : mFolder.entryList()) {
    // Only regular files of a gradient's size are read: a pipe or a device
    // behind a link would hold the start up, a huge file fill the memory.
    const QString path = mFolder.filePath(fileName);
    QByteArray bytes;
    if (!ReadLibraryFileBytes(QStringLiteral("Gradient file"), path, kMaxFileBytes, &bytes))
      continue;
    Gradient working(QColor(0, 0, 0, 0));
    const QString name = QFileInfo(fileName).baseName();
    working.mGradientName = name;
    if (working.LoadFromData(bytes))
      AddRow(working, name, fileName);
  }
}

Gradient* GradientsModel::AddRow(Gradient const& gradient, QString const& name, QString const& fileName)
{
  // A fresh gradient takes the values: a plain copy would carry the
  // source's listeners along.
  auto copy = std::make_unique<Gradient>(QColor(0, 0, 0, 0));
  copy->Assign(gradient);
  copy->mGradientName = name;
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  mEntries.push_back({std::move(copy), fileName});
  endInsertRows();
  return mEntries.back().gradient.get();
}

void GradientsModel::WriteNewFile(Gradient const& gradient, QString& fileName)
{
  const std::string text = gradient.ToMetadata().toUtf8().toStdString();
  if (MetadataHandler::BuildCommentChunk(text).empty())
    throw std::runtime_error("Failed to save gradient metadata to file");

  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!gradient.MakePreview(QSize(kFileWidth, kFileHeight)).toImage().save(&buffer, "PNG"))
      throw std::runtime_error("Failed to save gradient to file");
  }

  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString candidate = NextFileName();
    if (candidate.isEmpty())
      break;
    // Preview and text go into a hidden file of a new name first, created
    // as any new file (its mode from the user's umask: a temporary file's
    // private mode would stay with it through the rename); the rename into
    // place never replaces a file that exists.
    const QString part = mFolder.filePath(
      QStringLiteral(".gradient-%1.part").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    if (QFileInfo::exists(part))
      continue;
    if (!MetadataHandler::WritePngWithComment(part, png, text))
      break;
    // Only a file that reads back whole goes into place.
    Gradient check(QColor(0, 0, 0, 0));
    const bool placed = check.LoadFromFile(part) && QFile::rename(part, mFolder.filePath(candidate));
    if (placed) {
      fileName = candidate;
      return;
    }
    QFile::remove(part);
    if (!QFileInfo::exists(mFolder.filePath(candidate)))
      break;
  }
  throw std::runtime_error("Failed to save gradient to file");
}

Gradient* GradientsModel::SaveGradient(Gradient const& gradient, bool writeFile)
{
  if (!writeFile)
    return AddRow(gradient, gradient.mGradientName, QString());
  QString fileName;
  WriteNewFile(gradient, fileName);
  return AddRow(gradient, QFileInfo(fileName).baseName(), fileName);
}

void GradientsModel::RemoveGradient(int row)
{
  if (row < 0 || row >= rowCount())
    return;
  beginRemoveRows(QModelIndex(), row, row);
  const QString fileName = mEntries[static_cast<std::size_t>(row)].fileName;
  if (!fileName.isEmpty() && QFileInfo::exists(mFolder.filePath(fileName)))
    QFile::remove(mFolder.filePath(fileName));
  mEntries.erase(mEntries.begin() + row);
  endRemoveRows();
}

GradientsView::GradientsView(QWidget* parent) : LibraryView(parent)
{
  setIconSize(QSize(40, 14));
}

void GradientsView::SetModel(GradientsModel* pModel)
{
  setModel(pModel);
  mpModel = pModel;
  if (pModel)
    pModel->SetPreviewSize(iconSize());
}
