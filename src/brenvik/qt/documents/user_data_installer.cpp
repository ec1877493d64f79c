#include "user_data_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "application_constants.h"
#include "application_paths.h"
#include "qt_helpers.h"

namespace {

const char* const kDocuments = "Documents";

// Anything at all at the path, a dangling link included.
bool Occupied(const QString& path)
{
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

QFileInfoList AllEntries(const QString& folder)
{
  return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::DirsFirst);
}

// Copies what source holds into target, entry by entry, leaving every entry
// that target already has (file, folder or link) as it is and never
// descending into a link. Best effort: a failed entry does not stop the rest.
void CopyMissingEntries(const QString& source, const QString& target)
{
  for (const QFileInfo& entry : AllEntries(source)) {
    const QString to = target + QLatin1Char('/') + entry.fileName();
    if (entry.isDir()) {
      const QFileInfo existing(to);
      if (!Occupied(to))
        QDir().mkdir(to);
      if (QFileInfo(to).isDir() && !existing.isSymLink())
        CopyMissingEntries(entry.absoluteFilePath(), to);
    } else if (entry.isFile() && !Occupied(to)) {
      QFile::copy(entry.absoluteFilePath(), to);
    }
  }
}

} // namespace

UserDataInstaller::UserDataInstaller() : UserDataInstaller(GetDataLocation(), GetResourcesPath()) {}

UserDataInstaller::UserDataInstaller(const QString& dataFolder, const QString& resourcesFolder)
  : mData(dataFolder), mResources(resourcesFolder)
{
  Install();
}

void UserDataInstaller::Install() const
{
  CopyFolderIfMissing(QStringLiteral("Colors"));
  CopyFolderIfMissing(QStringLiteral("Brushes"));
  CopyFolderIfMissing(QStringLiteral("Gradients"));

  const QString documents = mData + QLatin1Char('/') + QLatin1String(kDocuments);
  const QFileInfo documentsInfo(documents);
  const bool hasManual = QFileInfo::exists(documents + QLatin1Char('/') + GetManualFileName());
  if (documentsInfo.isSymLink()) {
    // Not our folder: never write through it. Without the manual behind it,
    // the link makes way for a real folder.
    if (!hasManual && QFile::remove(documents))
      CopyFolderIfMissing(QLatin1String(kDocuments));
  } else if (documentsInfo.isDir()) {
    if (!hasManual)
      RefreshDocuments();
  } else {
    CopyFolderIfMissing(QLatin1String(kDocuments));
  }

  QDir().mkpath(mData + QStringLiteral("/Data"));
  MoveFile(QStringLiteral("data.ufj"), QStringLiteral("Data/data.bvg"));
  RemoveDirectoryRecursively(mData + QStringLiteral("/Splash"));
}

void UserDataInstaller::RefreshDocuments() const
{
  const QString documents = mData + QLatin1Char('/') + QLatin1String(kDocuments);
  for (const QFileInfo& entry : AllEntries(documents)) {
    // A folder that happens to carry a manual's name is the user's.
    if (IsManualFileName(entry.fileName()) && (entry.isSymLink() || !entry.isDir()))
      QFile::remove(entry.absoluteFilePath());
  }
  CopyMissingEntries(mResources + QLatin1Char('/') + QLatin1String(kDocuments), documents);
}

void UserDataInstaller::CopyFolderIfMissing(const QString& name) const
{
  const QString target = mData + QLatin1Char('/') + name;
  if (QFileInfo(target).isDir())
    return;
  // A file or a dangling link at the target makes the copy fail at once.
  CopyDirectory(mResources + QLatin1Char('/') + name, target);
}

bool UserDataInstaller::RemoveDirectoryRecursively(const QString& path)
{
  const QFileInfo info(path);
  if (info.isSymLink())
    return QFile::remove(path);
  if (!info.isDir())
    return false;

  for (const QFileInfo& entry : AllEntries(path)) {
    const QString entryPath = entry.absoluteFilePath();
    const bool removed = (entry.isDir() && !entry.isSymLink()) ? RemoveDirectoryRecursively(entryPath)
                                                               : QFile::remove(entryPath);
    if (!removed)
      return false;
  }
  return QDir().rmdir(path);
}

void UserDataInstaller::MoveFile(const QString& from, const QString& to) const
{
  const QString source = mData + QLatin1Char('/') + from;
  const QString target = mData + QLatin1Char('/') + to;
  const QFileInfo sourceInfo(source);
  if (sourceInfo.isSymLink() || !sourceInfo.isFile() || Occupied(target))
    return;
  if (QFile::copy(source, target))
    QFile::remove(source);
}

bool UserDataInstaller::IsManualFileName(const QString& fileName)
{
  return fileName.startsWith(GetProductName() + QStringLiteral("_Manual_v")) &&
         fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}
