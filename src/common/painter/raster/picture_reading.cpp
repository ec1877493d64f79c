#include "picture_reading.h"

#include <new>

#include <QImageReader>

#include "canvas_limits.h"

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

QImage ReadPictureFile(QString const& path, SecondPictureReader const& secondReader)
{
  try {
    QImageReader reader(path);
    return ReadCheckedPicture(reader);
  } catch (PictureTooLarge const&) {
    throw;
  } catch (std::runtime_error const&) {
    if (!secondReader)
      throw;
    std::optional<QImage> picture = secondReader(path);
    if (!picture)
      throw;
    return std::move(*picture);
  }
}
