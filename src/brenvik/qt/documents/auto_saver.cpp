#include "auto_saver.h"

#include <exception>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include "application_paths.h"
#include "artwork_file.h"
#include "layer_manager.h"
#include "painter_interface.h"

namespace
{
// Instances beyond this many at once get no autosave file.
constexpr int kMaxFiles = 64;

QString LockPathFor(QString const& path)
{
  return path + QStringLiteral(".lock");
}

// The temporary files an atomic save of the path leaves behind when its
// process dies while writing.
void RemoveOrphanedTemporaries(QString const& path)
{
  const QFileInfo info(path);
  const QRegularExpression temporary(QStringLiteral("^") + QRegularExpression::escape(info.fileName()) +
                                     QStringLiteral("\\.[A-Za-z0-9]{6}$"));
  QDir folder = info.dir();
  for (QString const& name : folder.entryList(QDir::Files | QDir::Hidden))
    if (temporary.match(name).hasMatch())
      folder.remove(name);
}
}  // namespace

AutoSaver& AutoSaver::GetInstance()
{
  static AutoSaver instance(GetDataLocation() + QStringLiteral("/AutoSave"));
  return instance;
}

AutoSaver::AutoSaver(QString directoryPath) : mDirectory(std::move(directoryPath)) {}

AutoSaver::~AutoSaver()
{
  Remove();
}

QString AutoSaver::FilePathFor(int n) const
{
  const QString extension = ArtworkFile::GetExtension();
  if (n == 1)
    return mDirectory + QStringLiteral("/AutoSave.") + extension;
  return mDirectory + QStringLiteral("/AutoSave-%1.").arg(n) + extension;
}

QString AutoSaver::GetFilePath() const
{
  return mOwn.lock ? mOwn.path : FilePathFor(1);
}

std::unique_ptr<QLockFile> AutoSaver::TryClaim(QString const& path) const
{
  auto lock = std::make_unique<QLockFile>(LockPathFor(path));
  // Only a lock whose process is gone is stale: an instance may run for days.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0))
    return nullptr;
  RemoveOrphanedTemporaries(path);
  return lock;
}

void AutoSaver::ClaimLeftovers()
{
  if (mLookedForLeftovers)
    return;
  mLookedForLeftovers = true;
  QDir folder(mDirectory);
  if (!folder.exists())
    return;
  const QString extension = QRegularExpression::escape(ArtworkFile::GetExtension());
  const QRegularExpression autosave(QStringLiteral("^AutoSave(-[0-9]+)?\\.") + extension + QStringLiteral("$"));
  const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Time);
  for (QFileInfo const& file : files) {
    if (!autosave.match(file.fileName()).hasMatch())
      continue;
    const QString path = file.absoluteFilePath();
    if (mOwn.lock && QFileInfo(mOwn.path) == file)
      continue;
    if (auto lock = TryClaim(path))
      mLeftovers.push_back({path, std::move(lock), false});
  }
}

bool AutoSaver::Exists()
{
  return !GetLeftoverFilePaths().isEmpty();
}

QStringList AutoSaver::GetLeftoverFilePaths()
{
  ClaimLeftovers();
  QStringList paths;
  for (Owned const& leftover : mLeftovers)
    if (!leftover.answered && QFileInfo::exists(leftover.path))
      paths.push_back(leftover.path);
  return paths;
}

void AutoSaver::SetLeftoverAnswered(QString const& path)
{
  for (Owned& leftover : mLeftovers)
    if (QFileInfo(leftover.path) == QFileInfo(path))
      leftover.answered = true;
}

QString AutoSaver::OwnFile()
{
  if (mOwn.lock)
    return mOwn.path;
  for (int n = 1; n <= kMaxFiles; ++n) {
    const QString path = FilePathFor(n);
    // A name held by any live lock (a leftover this instance claimed among
    // them) is not free.
    auto lock = TryClaim(path);
    if (!lock)
      continue;
    // A file nobody holds that appeared since the leftovers were claimed:
    // it is left for the next start to offer.
    if (QFileInfo::exists(path))
      continue;
    mOwn.path = path;
    mOwn.lock = std::move(lock);
    return path;
  }
  return QString();
}

void AutoSaver::Save()
{
  if (mpPainter == nullptr || mpPainter->GetCanvas() == nullptr || mpPainter->GetLayerManager() == nullptr)
    return;
  try {
    QDir().mkpath(mDirectory);
    ClaimLeftovers();
    const QString path = OwnFile();
    if (path.isEmpty())
      return;
    ArtworkFile(mpPainter).Save(path, mpPainter->GetQImageSaveWithSafeBoundary());
  } catch (std::exception const&) {
    // The operation that asked for the save goes on whatever happened here.
  }
}

void AutoSaver::Remove()
{
  const bool keep = mKeepForNextStart;
  mKeepForNextStart = false;
  if (mOwn.lock) {
    if (!keep)
      QFile::remove(mOwn.path);
    mOwn.lock.reset();  // unlocks, which deletes the lock file
  }
  for (Owned& leftover : mLeftovers) {
    if (leftover.answered && !keep)
      QFile::remove(leftover.path);
    leftover.lock.reset();
  }
  mLeftovers.clear();
  // Only when empty; never a folder above it.
  QDir().rmdir(mDirectory);
}
