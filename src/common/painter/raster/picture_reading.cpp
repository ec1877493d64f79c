#include "picture_reading.h"

#include <new>

#include <QBuffer>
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
} // namespace

void CheckPictureSize(QSize size)
{
  if (!IsCanvasSizeAllowed(size.width(), size.height()))
    throw PictureTooLarge(QStringLiteral("The picture is too large (%1 x %2 pixels).")
                            .arg(size.width())
                            .arg(size.height())
                            .toUtf8()
                            .toStdString());
}

QImage ReadCheckedPicture(QImageReader& reader)
{
  const QSize size = reader.size();
  if (!size.isValid())
    throw Failure(reader.errorString());
  CheckPictureSize(size);

  QImage picture;
  if (!reader.read(&picture) || picture.isNull()) {
    // The decoder does not say whether memory ran out; an image of the
    // header's size that cannot be made tells.
    if (QImage(size, QImage::Format_ARGB32).isNull())
      throw std::bad_alloc();
    throw Failure(reader.errorString());
  }
  if (picture.size() != size)
    throw Failure(QStringLiteral("The picture's size differs from its header."));
  return picture;
}

namespace
{
// The device holds the file or the bytes; the reader is set on it.
QImage ReadFromDevice(QIODevice& device, QString const& name)
{
  if (IsTgaName(name))
    return ReadTgaPicture(device);
  QImageReader reader(&device);
  // A TGA file under another name: still ours, not whichever plugin claims
  // it.
  if (reader.format() == "tga") {
    reader.setDevice(nullptr);
    return ReadTgaPicture(device);
  }
  return ReadCheckedPicture(reader);
}
} // namespace

QImage ReadPictureFile(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // The toolkit's reader words a missing or closed file the way the user
    // has always seen it.
    QImageReader reader(path);
    return ReadCheckedPicture(reader);
  }
  // The reader names the format from the file's suffix as well as its
  // content, as when it opens the file itself.
  return ReadFromDevice(file, path);
}

QImage ReadPictureData(QByteArray const& bytes, QString const& name)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadFromDevice(buffer, name);
}
