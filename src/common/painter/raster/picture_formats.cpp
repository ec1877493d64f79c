/*
 * Keeps one table of facts per listed picture format, indexed by PictureFormat::Enum, and answers
 * every question from it: which format a file's first bytes or an offered data type names, the
 * names listed for the user, and the file-dialog patterns. Signatures are fixed byte strings at
 * fixed offsets; data types and suffixes are blank-separated lists split on use.
 */
#include "picture_formats.h"

#include <array>
#include <cstring>

#include <QImageReader>
#include <QList>
#include <QStringList>

namespace
{
// In the order the dialogs list them.
const std::array<PictureFormatFacts, PictureFormat::COUNT> kFacts = {{
  {"PNG", "png", "png", "image/png image/x-png"},
  {"JPEG", "jpeg", "jpg jpeg", "image/jpeg image/jpg image/pjpeg"},
  {"BMP", "bmp", "bmp", "image/bmp image/x-bmp image/x-ms-bmp"},
  {"TIFF", "tiff", "tif tiff", "image/tiff image/x-tiff"},
  {"GIF", "gif", "gif", "image/gif"},
  {"WebP", "webp", "webp", "image/webp"},
  {"TGA", nullptr, "tga", "image/x-tga image/x-targa image/tga"},
}};

// The size test comes first, so a head shorter than at + count just fails to match and memcmp
// never reads past it. The count is passed explicitly because signatures such as "II*\0" hold zero
// bytes.
bool StartsWith(QByteArray const& head, int at, char const* bytes, int count)
{
  return head.size() >= at + count && std::memcmp(head.constData() + at, bytes, static_cast<size_t>(count)) == 0;
}
} // namespace

// at() throws std::out_of_range for COUNT or any value beyond it.
PictureFormatFacts const& FactsOf(PictureFormat::Enum format) { return kFacts.at(format); }

std::optional<PictureFormat::Enum> PictureFormatBySignature(QByteArray const& head)
{
  if (StartsWith(head, 0, "\x89PNG\r\n\x1a\n", 8))
    return PictureFormat::PNG;
  // Start of image, then the first marker's lead byte.
  if (StartsWith(head, 0, "\xff\xd8\xff", 3))
    return PictureFormat::JPEG;
  if (StartsWith(head, 0, "BM", 2))
    return PictureFormat::BMP;
  // Little- and big-endian, each classic (version 42) or BigTIFF (43).
  if (StartsWith(head, 0, "II*\0", 4) || StartsWith(head, 0, "MM\0*", 4) || StartsWith(head, 0, "II+\0", 4) ||
      StartsWith(head, 0, "MM\0+", 4))
    return PictureFormat::TIFF;
  if (StartsWith(head, 0, "GIF87a", 6) || StartsWith(head, 0, "GIF89a", 6))
    return PictureFormat::GIF;
  // A RIFF container of WebP: animated cursors are RIFF too, of another kind.
  if (StartsWith(head, 0, "RIFF", 4) && StartsWith(head, 8, "WEBP", 4))
    return PictureFormat::WEBP;
  return std::nullopt;
}

std::optional<PictureFormat::Enum> PictureFormatByMimeType(QString const& type)
{
  // Returns the first format, in table order, whose list holds the type.
  for (int f = 0; f < PictureFormat::COUNT; ++f)
    for (QString const& named : QString::fromLatin1(FactsOf(PictureFormat::Enum(f)).mimeTypes).split(QLatin1Char(' ')))
      if (type.compare(named, Qt::CaseInsensitive) == 0)
        return PictureFormat::Enum(f);
  return std::nullopt;
}

QString ReadablePictureFormatNames()
{
  QStringList names;
  for (PictureFormatFacts const& facts : kFacts)
    names << QLatin1String(facts.name);
  // With the seven entries this gives "PNG, JPEG, BMP, TIFF, GIF, WebP" and "TGA", joined by " and
  // ".
  const QString last = names.takeLast();
  return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString ReadablePicturePatterns()
{
  const QList<QByteArray> readers = QImageReader::supportedImageFormats();
  QStringList patterns;
  for (PictureFormatFacts const& facts : kFacts) {
    // A null toolkitFormat marks our own decoder, so TGA's "*.tga" is always listed.
    if (facts.toolkitFormat && !readers.contains(QByteArray(facts.toolkitFormat)))
      continue;
    for (QString const& suffix : QString::fromLatin1(facts.suffixes).split(QLatin1Char(' ')))
      patterns << QStringLiteral("*.") + suffix;
  }
  return patterns.join(QLatin1Char(' '));
}
