#include "picture_reading.h"

#include <new>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include "canvas_limits.h"
#include "tga_picture.h"

namespace
{
std::runtime_error Failure(QString const& text)
{
  return std::runtime_error(text.toUtf8().toStdString());
}

[[noreturn]] void RefuseTooLarge(QSize size)
{
  throw PictureTooLarge(QStringLiteral("The picture is too large (%1 x %2 pixels).")
                          .arg(size.width())
                          .arg(size.height())
                          .toUtf8()
                          .toStdString());
}

std::string UnlistedText()
{
  return QCoreApplication::translate("PictureReading", "Only %1 pictures can be read.")
    .arg(ReadablePictureFormatNames())
    .toUtf8()
    .toStdString();
}
} // namespace

UnlistedPictureFormat::UnlistedPictureFormat() : std::runtime_error(UnlistedText()) {}

void CheckPictureSize(QSize size)
{
  if (!IsCanvasSizeAllowed(size.width(), size.height()))
    RefuseTooLarge(size);
}

void SetReaderFormat(QImageReader& reader, QIODevice* device, PictureFormat::Enum format)
{
  // Detection off before the reader looks for a decoder: with it on, every
  // installed plugin would be asked whether it takes the bytes.
  reader.setAutoDetectImageFormat(false);
  reader.setDevice(device);
  reader.setFormat(FactsOf(format).toolkitFormat);
}

namespace
{
// The reader's reason. Of a damaged file the decoders often say no more
// than "Unknown error": the user is told which picture it is instead.
QString ReaderFailure(QImageReader const& reader)
{
  if (reader.error() != QImageReader::UnknownError)
    return reader.errorString();
  QString name = QString::fromLatin1(reader.format()).toUpper();
  for (int f = 0; f < PictureFormat::COUNT; ++f) {
    PictureFormatFacts const& facts = FactsOf(PictureFormat::Enum(f));
    if (facts.toolkitFormat && reader.format() == facts.toolkitFormat)
      name = QLatin1String(facts.name);
  }
  return QCoreApplication::translate("PictureReading", "The %1 picture is damaged or cut off.").arg(name);
}
} // namespace

QImage ReadCheckedPicture(QImageReader& reader)
{
  const QSize size = reader.size();
  if (!size.isValid())
    throw Failure(ReaderFailure(reader));
  CheckPictureSize(size);

  QImage picture;
  if (!reader.read(&picture) || picture.isNull()) {
    // The decoder does not say whether memory ran out; an image of the
    // header's size that cannot be made tells.
    if (QImage(size, QImage::Format_ARGB32).isNull())
      throw std::bad_alloc();
    throw Failure(ReaderFailure(reader));
  }
  if (picture.size() != size)
    throw Failure(QStringLiteral("The picture's size differs from its header."));
  return picture;
}

std::optional<PictureFormat::Enum> MatchPictureFormat(QIODevice& device, QString const& name)
{
  const qint64 at = device.pos();
  if (const auto format = PictureFormatBySignature(device.peek(kPictureSignatureBytes)))
    return format;
  // No valid TGA header starts like any of the signatures (its second byte,
  // the colour map's kind, is 0 or 1), so the name cannot hide one of them.
  if (IsTgaName(name))
    return PictureFormat::TGA;
  const bool tga = IsTgaPicture(device);
  device.seek(at);
  if (tga)
    return PictureFormat::TGA;
  return std::nullopt;
}

namespace
{
// A header's size beyond the caller's bound, before anything is decoded.
void CheckFits(QSize size, QSize largest)
{
  if (largest.isValid() && size.isValid() && (size.width() > largest.width() || size.height() > largest.height()))
    RefuseTooLarge(size);
}

// The device holds the file or the bytes, open for reading.
QImage ReadAs(QIODevice& device, PictureFormat::Enum format, QSize largest)
{
  if (format == PictureFormat::TGA) {
    CheckFits(TgaHeaderSize(device), largest);
    return ReadTgaPicture(device);
  }
  QImageReader reader;
  SetReaderFormat(reader, &device, format);
  CheckFits(reader.size(), largest);
  return ReadCheckedPicture(reader);
}

QImage ReadFromDevice(QIODevice& device, QString const& name, QSize largest)
{
  const std::optional<PictureFormat::Enum> format = MatchPictureFormat(device, name);
  if (!format)
    throw UnlistedPictureFormat();
  return ReadAs(device, *format, largest);
}
} // namespace

QImage ReadPictureFile(QString const& path, QSize largest)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Failure(file.errorString());
  return ReadFromDevice(file, path, largest);
}

QImage ReadPictureData(QByteArray const& bytes, QString const& name, QSize largest)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadFromDevice(buffer, name, largest);
}

QImage ReadPictureDataAs(QByteArray const& bytes, PictureFormat::Enum format)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadAs(buffer, format, QSize());
}
