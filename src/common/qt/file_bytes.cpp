#include "file_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <new>

#include "save_file.h"

bool ReadFileBytes(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
  // A QByteArray holds less than 2 GiB.
  maxBytes = qBound<qint64>(0, maxBytes, std::numeric_limits<int>::max() - 4096);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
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
