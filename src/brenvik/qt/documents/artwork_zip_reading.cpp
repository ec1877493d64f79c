/*
 * Reads zip archive entries into memory through QuaZip, each under a byte cap. ReadEntry opens the
 * current entry, and ReadOpenEntry pulls it in 64 KiB chunks, reading one byte past the cap to
 * tell an oversized entry from a full one. Whole reads close the entry so its CRC-32 is checked.
 * ReadCurrentEntryStored takes an entry's raw stored bytes, with one direct read from the archive
 * device where it can, so that UnpackStoredEntry can inflate and verify them later. Failures map
 * to ArtworkReadError values, and a failed allocation gives MEMORY.
 */
#include "artwork_zip_reading.h"

#include <algorithm>
#include <new>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <unzip.h>
#include <zlib.h>

#include "artwork_limits.h"
#include "artwork_png.h"
#include "huge_pages.h"

namespace
{
// The most bytes asked of the entry in one read.
constexpr int64_t kChunk = int64_t(1) << 16;

// The current entry up to maxBytes; with toEnd, read to its end (one byte
// more fails it) and closed, which checks its CRC-32.
ArtworkReadError::Enum ReadOpenEntry(QuaZipFile& file, int64_t maxBytes, bool toEnd, QByteArray& out);

ArtworkReadError::Enum ReadEntry(QuaZip& zip, int64_t maxBytes, bool toEnd, QByteArray& out)
{
  out.clear();
  QuaZipFile file(&zip);
  if (!file.open(QIODevice::ReadOnly))
    return ArtworkReadError::ARCHIVE;
  return ReadOpenEntry(file, maxBytes, toEnd, out);
}

ArtworkReadError::Enum ReadOpenEntry(QuaZipFile& file, int64_t maxBytes, bool toEnd, QByteArray& out)
{
  try {
    // The declared size only saves copies while the bytes grow; it is never
    // trusted beyond the cap.
    const qint64 declared = file.usize();
    if (declared > 0)
      out.reserve(static_cast<int>(std::min<int64_t>(declared, maxBytes) + 1));
    for (;;) {
      const int64_t room = maxBytes - out.size();
      // One byte beyond the cap tells a full entry from one that is larger.
      const int64_t want = std::min(kChunk, toEnd ? room + 1 : room);
      if (want <= 0)
        break;
      const int old = out.size();
      out.resize(old + static_cast<int>(want));
      const qint64 got = file.read(out.data() + old, want);
      if (got < 0) {
        // Drops the unfilled tail, so out keeps only the bytes actually read.
        out.resize(old);
        return ArtworkReadError::ARCHIVE;
      }
      out.resize(old + static_cast<int>(got));
      // Zero bytes means the entry has ended before the cap.
      if (got == 0)
        break;
      if (toEnd && out.size() > maxBytes)
        return ArtworkReadError::ENTRY_TOO_LARGE;
    }
  } catch (std::bad_alloc const&) {
    out.clear();
    return ArtworkReadError::MEMORY;
  }
  // Only a read to the end closes the entry. A partial read would fail the checksum.
  if (toEnd) {
    file.close();
    if (file.getZipError() != UNZ_OK)
      return ArtworkReadError::ARCHIVE;
  }
  return ArtworkReadError::NONE;
}
}  // namespace

ArtworkReadError::Enum OpenArchiveForReading(QuaZip& zip)
{
  zip.setFileNameCodec("UTF-8");
  if (!zip.open(QuaZip::mdUnzip))
    return ArtworkReadError::ARCHIVE;
  const int count = zip.getEntriesCount();
  if (count < 0)
    return ArtworkReadError::ARCHIVE;
  if (count > ArtworkLimits::kMaxEntries)
    return ArtworkReadError::TOO_MANY_ENTRIES;
  return ArtworkReadError::NONE;
}

ArtworkReadError::Enum ReadCurrentEntry(QuaZip& zip, int64_t maxBytes, QByteArray& out)
{
  return ReadEntry(zip, maxBytes, true, out);
}

ArtworkReadError::Enum ReadCurrentEntryStart(QuaZip& zip, int64_t count, QByteArray& out)
{
  return ReadEntry(zip, count, false, out);
}

ArtworkReadError::Enum ReadNamedEntry(QString const& path, QString const& name, int64_t maxBytes, QByteArray& bytes)
{
  QuaZip zip(path);
  if (const auto why = OpenArchiveForReading(zip); why != ArtworkReadError::NONE)
    return why;
  // The loop goes on past a match, so a later entry with the same name replaces an earlier one.
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    if (zip.getCurrentFileName() != name)
      continue;
    QByteArray read;
    if (const auto why = ReadCurrentEntry(zip, maxBytes, read); why != ArtworkReadError::NONE)
      return why;
    bytes = read;
  }
  // goToNextFile also returns false on an error, and this check tells that case from the end of
  // the directory.
  if (zip.getZipError() != UNZ_OK)
    return ArtworkReadError::ARCHIVE;
  zip.close();
  return zip.getZipError() == UNZ_OK ? ArtworkReadError::NONE : ArtworkReadError::ARCHIVE;
}

bool ReadCurrentEntryStored(QuaZip& zip, int64_t maxBytes, StoredEntry& out, ArtworkReadError::Enum& why)
{
  QuaZipFileInfo64 info;
  if (!zip.getCurrentFileInfo(&info))
    return false;
  // Method 0 is stored and Z_DEFLATED is deflate. Any other method, an encrypted entry or an
  // oversized declaration is left for ReadCurrentEntry.
  if ((info.method != 0 && info.method != Z_DEFLATED) || info.isEncrypted() ||
      info.uncompressedSize > quint64(maxBytes))
    return false;
  QuaZipFile file(&zip);
  int method = 0;
  int level = 0;
  // The final true opens the entry raw, which yields the stored bytes and reports the method.
  if (!file.open(QIODevice::ReadOnly, &method, &level, true)) {
    why = ArtworkReadError::ARCHIVE;
    return true;
  }
  // A deflate stream is never much longer than what it holds: its blocks
  // fall back to stored ones of a few bytes' overhead.
  const int64_t size = static_cast<int64_t>(info.uncompressedSize);
  // For example, a declared size of 6400 allows up to 6400 + 100 + 1024 = 7524 stored bytes.
  const int64_t maxStored = size + size / 64 + 1024;
  StoredEntry entry;
  // The stored bytes lie in one piece in the archive: one read of them from
  // the file is far quicker than the library's copy of a byte at a time.
  QIODevice* device = zip.getIoDevice();
  const qint64 at = static_cast<qint64>(unzGetCurrentFileZStreamPos64(zip.getUnzFile()));
  const qint64 stored = static_cast<qint64>(info.compressedSize);
  // A sequential device, an unknown data position or a stored length that runs past the file's end
  // falls back to reading through the library.
  if (device != nullptr && !device->isSequential() && at > 0 && stored >= 0 && stored <= maxStored &&
      stored <= device->size() - at) {
    try {
      entry.bytes = QByteArray(static_cast<int>(stored), Qt::Uninitialized);
    } catch (std::bad_alloc const&) {
      why = ArtworkReadError::MEMORY;
      return true;
    }
    AdviseHugePages(entry.bytes.data(), static_cast<size_t>(stored));
    if (!device->seek(at) || device->read(entry.bytes.data(), stored) != stored) {
      why = ArtworkReadError::ARCHIVE;
      return true;
    }
    file.close();
    why = file.getZipError() == UNZ_OK ? ArtworkReadError::NONE : ArtworkReadError::ARCHIVE;
  } else {
    why = ReadOpenEntry(file, maxStored, true, entry.bytes);
  }
  // Stored bytes beyond maxStored mean a malformed entry, not a large one.
  if (why == ArtworkReadError::ENTRY_TOO_LARGE)
    why = ArtworkReadError::ARCHIVE;
  if (why != ArtworkReadError::NONE)
    return true;
  entry.deflated = method == Z_DEFLATED;
  entry.crc = info.crc;
  entry.size = size;
  out = std::move(entry);
  return true;
}

ArtworkReadError::Enum UnpackStoredEntry(StoredEntry const& entry, QByteArray& out)
{
  try {
    if (entry.deflated) {
      if (!InflateEntryExactly(entry.bytes.constData(), entry.bytes.size(), entry.crc, entry.size, out))
        return ArtworkReadError::ARCHIVE;
    } else {
      // A stored entry is checked here for its declared length and CRC-32, because the raw read
      // bypassed the library's checks.
      if (entry.bytes.size() != entry.size ||
          Crc32(0, entry.bytes.constData(), static_cast<size_t>(entry.bytes.size())) != entry.crc)
        return ArtworkReadError::ARCHIVE;
      out = entry.bytes;
    }
  } catch (std::bad_alloc const&) {
    out.clear();
    return ArtworkReadError::MEMORY;
  }
  return ArtworkReadError::NONE;
}
