#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "artwork_read_error.h"

class QuaZip;

// Reading a document archive without trusting it: entries are read into
// memory only (names are keys, never paths), their number is capped, and an
// entry's size is what actually inflates, not what its header declares.

// Opens the archive (constructed on a path or a device) for reading with
// UTF-8 names; refuses one whose directory lists more than the entry cap.
ArtworkReadError::Enum OpenArchiveForReading(QuaZip& zip);

// Reads the archive's current entry whole into out. Stops as soon as more
// than maxBytes inflate (ENTRY_TOO_LARGE); an entry that cannot be opened,
// read to its end or closed (its checksum included) gives ARCHIVE.
ArtworkReadError::Enum ReadCurrentEntry(QuaZip& zip, int64_t maxBytes, QByteArray& out);

// Reads every entry of the archive at the path whose name is exactly the
// given one, the last of them winning; bytes stay as they were when none
// does.
ArtworkReadError::Enum ReadNamedEntry(QString const& path, QString const& name, int64_t maxBytes, QByteArray& bytes);

// Reads at most the first count bytes of the current entry (no checksum:
// the rest stays unread).
ArtworkReadError::Enum ReadCurrentEntryStart(QuaZip& zip, int64_t count, QByteArray& out);

// An entry's bytes as stored, to be inflated on another thread.
struct StoredEntry
{
  QByteArray bytes;
  bool deflated = false;  // else stored as they are
  uint32_t crc = 0;       // what the directory says
  int64_t size = 0;
};

// Reads the current entry as stored when it is plainly stored or deflated,
// not encrypted and declares at most maxBytes; false (out untouched) for any
// other, which ReadCurrentEntry must read. A stored stream longer than such
// an entry can be gives ARCHIVE in why.
bool ReadCurrentEntryStored(QuaZip& zip, int64_t maxBytes, StoredEntry& out, ArtworkReadError::Enum& why);

// The entry's bytes: exactly the declared size with the declared CRC-32, or
// ARCHIVE.
ArtworkReadError::Enum UnpackStoredEntry(StoredEntry const& entry, QByteArray& out);
