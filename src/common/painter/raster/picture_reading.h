#pragma once

#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "picture_formats.h"

class QIODevice;
class QImageReader;

// A picture larger than any canvas the program makes.
class PictureTooLarge : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// A picture in none of the formats the program reads, refused before any
// decoder has seen it. Its text names the formats that are read.
class UnlistedPictureFormat : public std::runtime_error
{
public:
  UnlistedPictureFormat();
};

// Throws PictureTooLarge, naming the size, when no canvas could hold a
// picture of this size.
void CheckPictureSize(QSize size);

// Sets the reader on the device for the one listed format (not TGA, which
// the toolkit does not read here): that format's decoder alone sees the
// bytes, and no other decoder is asked to guess from them.
void SetReaderFormat(QImageReader& reader, QIODevice* device, PictureFormat::Enum format);

// Reads the picture the reader is set on. Its size comes from the header
// and is checked before any pixel is decoded, so a small file that claims a
// huge picture costs nothing. Throws PictureTooLarge; std::runtime_error with
// the reason when the data is not a picture or does not decode; std::bad_alloc
// when the pixels cannot be held.
QImage ReadCheckedPicture(QImageReader& reader);

// The listed format of the picture the device holds, from its first bytes;
// a TGA picture by the name (a path or an address's path) or, when nothing
// else matched, by our own header check. None for anything else. The device
// is left where it was.
std::optional<PictureFormat::Enum> MatchPictureFormat(QIODevice& device, QString const& name);

// Reads the picture file: matched against the list, then decoded by that
// format's decoder alone (TGA by our own); anything else throws
// UnlistedPictureFormat. A picture larger than `largest` (when valid) is
// refused from its header, as one larger than any canvas is. Otherwise
// throws as ReadCheckedPicture does.
QImage ReadPictureFile(QString const& path, QSize largest = QSize());

// The same over a picture held in memory (a download, dropped data); the
// name (a file name or an address's path, or empty) may name a TGA picture.
QImage ReadPictureData(QByteArray const& bytes, QString const& name, QSize largest = QSize());

// The picture in that one format, whatever its bytes say: for the files
// that store their pictures in a known format (a document's layers, a brush
// preset, both PNG). Throws as ReadCheckedPicture does.
QImage ReadPictureDataAs(QByteArray const& bytes, PictureFormat::Enum format);
