#include "picture_file.h"

#include <new>
#include <stdexcept>

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include "file_bytes.h"

namespace {

std::runtime_error Failure(QString const& text)
{
  return std::runtime_error(text.toUtf8().toStdString());
}

}  // namespace

QImage ReadPictureForCanvas(QString const& path)
{
  QImage picture = ReadPictureFile(path);

  switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return picture;
    default: {
      // The canvas takes 32-bit pixels only.
      QImage converted = picture.convertToFormat(QImage::Format_ARGB32);
      if (converted.isNull())
        throw std::bad_alloc();
      return converted;
    }
  }
}

bool CanWritePictureFormat(QString const& suffix)
{
  return !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix.toLatin1());
}

void WritePictureFile(QImage const& picture, QString const& path)
{
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (!CanWritePictureFormat(suffix))
    throw Failure(QStringLiteral("Pictures of the format \"%1\" can not be written.").arg(suffix));
  // Encoded in memory first: a disk that fails part-way then fails the plain
  // file write, never the encoder in the middle of its work.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix.toLatin1());
    if (!writer.write(picture))
      throw Failure(writer.errorString());
  }
  QString error;
  if (!WriteFileBytesAtomically(path, bytes.constData(), bytes.size(), &error))
    throw Failure(error);
}
