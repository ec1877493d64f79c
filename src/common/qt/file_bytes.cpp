#include "file_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "save_file.h"

namespace
{
bool ReadOpenFile(QFile& file, qint64 maxBytes, QByteArray* bytes, QString* error)
{
  // A QByteArray holds less than 2 GiB.
  maxBytes = qBound<qint64>(0, maxBytes, std::numeric_limits<int>::max() - 4096);
  const auto tooLarge = [&] {
    *error = QCoreApplication::translate("FileBytes", "The file is too large: at most %1 MB can be read.")
               .arg(maxBytes / (1024 * 1024));
    return false;
  };
  // The size is only a hint (a pipe reports 0, a file may grow): read in
  // chunks up to one byte past the cap and judge by what arrived.
  const qint64 hint = file.isSequential() ? 0 : file.size();
  if (hint > maxBytes)
    return tooLarge();
  QByteArray data;
  try {
    // Room for the whole file and the probe that finds its end, so a file
    // of the size it reports is read without a reallocation.
    constexpr qint64 kProbe = 1 << 16;
    data.reserve(static_cast<int>(std::min(hint + kProbe, maxBytes + 1)));
    for (;;) {
      const qint64 wanted = data.size() < hint ? hint - data.size() : kProbe;
      const qint64 chunk = std::min(wanted, maxBytes + 1 - data.size());
      const int before = data.size();
      data.resize(before + static_cast<int>(chunk));
      const qint64 n = file.read(data.data() + before, chunk);
      if (n < 0) {
        *error = file.errorString();
        return false;
      }
      data.resize(before + static_cast<int>(n));
      if (data.size() > maxBytes)
        return tooLarge();
      if (n == 0)
        break;
    }
  } catch (std::bad_alloc const&) {
    *error = QCoreApplication::translate("FileBytes", "Not enough memory");
    return false;
  }
  *bytes = std::move(data);
  return true;
}
}  // namespace

bool ReadFileBytes(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  return ReadOpenFile(file, maxBytes, bytes, error);
}

bool ReadRegularFileBytes(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
  // Anything but a regular file is not even opened (opening a pipe is seen
  // by its writer). What is opened is judged again, not by a name that may
  // change meanwhile, and without waiting: a pipe put in its place would
  // block the open.
  const QByteArray name = QFile::encodeName(path);
  const QString notRegular = QCoreApplication::translate("FileBytes", "It is not a regular file.");
  struct stat status = {};
  if (::stat(name.constData(), &status) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *error = notRegular;
    return false;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    *error = notRegular;
    return false;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *error = file.errorString();
    return false;
  }
  return ReadOpenFile(file, maxBytes, bytes, error);
}

bool ReadLibraryFileBytes(const QString& what, const QString& path, qint64 maxBytes, QByteArray* bytes,
                          QString* error)
{
  QString reason;
  if (ReadRegularFileBytes(path, maxBytes, bytes, &reason))
    return true;
  qWarning().noquote() << QStringLiteral("%1 '%2' skipped: %3").arg(what, path, reason);
  if (error)
    *error = reason;
  return false;
}

bool WriteFileBytesAtomically(const QString& path, const char* data, qint64 size, QString* error)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = file.errorString();
    return false;
  }
  qint64 written = 0;
  while (written < size) {
    const qint64 n = file.write(data + written, size - written);
    if (n <= 0) {
      *error = file.errorString();
      file.cancelWriting();
      return false;
    }
    written += n;
  }
  if (!CommitSaveFile(file)) {
    *error = file.errorString();
    return false;
  }
  return true;
}
