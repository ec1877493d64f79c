/*
 * Prepares pictures for the online gallery. FitGalleryPictureSize computes the target size, and
 * EncodeGalleryPicture scales to it, flattens any transparency onto white and writes JPEG into
 * memory. GalleryPictureFileName builds the upload name. Each step that allocates is checked
 * first, and a null result raises std::bad_alloc, so running out of memory reaches the caller as
 * an exception.
 */
#include "gallery_picture.h"

#include <QBuffer>
#include <QImageWriter>

#include <new>
#include <stdexcept>

#include "allocation_check.h"

namespace {

qint64 RoundedRatio(qint64 numerator, qint64 denominator)
{
  // Rounds half up for positive values: 5 / 2 gives (10 + 2) / 4 = 3.
  return (2 * numerator + denominator) / (2 * denominator);
}

std::size_t PixelBytes(QSize size)
{
  // Four bytes per pixel, computed in size_t so that large sides do not overflow int.
  return static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
}

// Premultiplied colour over white: c + (255 - a) per channel, exact.
void FlattenOntoWhite(QImage& picture)
{
  if (!picture.hasAlphaChannel())
    return;
  if (picture.format() != QImage::Format_ARGB32_Premultiplied) {
    CheckAllocation(PixelBytes(picture.size()));
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
      throw std::bad_alloc();
  }
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    if (line == nullptr)
      throw std::bad_alloc(); // a shared picture that could not be copied
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = line[x];
      const int under = 255 - qAlpha(p);
      // Premultiplied channels never exceed alpha, so each sum stays within 255. For example, red
      // 128 at alpha 128 becomes 255, and green 0 becomes 127.
      line[x] = qRgb(qRed(p) + under, qGreen(p) + under, qBlue(p) + under);
    }
  }
  // Every pixel now carries alpha 255 from qRgb, so the same memory can be read as RGB32 without a
  // copy.
  picture.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace

QSize FitGalleryPictureSize(QSize size, int maxWidth, int maxHeight)
{
  const qint64 w = size.width();
  const qint64 h = size.height();
  const qint64 mw = qMax(1, maxWidth);
  const qint64 mh = qMax(1, maxHeight);
  // An empty or negative size is returned unchanged, as is one already within both limits.
  if (w <= 0 || h <= 0 || (w <= mw && h <= mh))
    return size;
  // The side that meets its limit first takes the limit; the other follows
  // the aspect.
  if (w * mh >= h * mw)
    return QSize(static_cast<int>(mw), static_cast<int>(qMax<qint64>(1, RoundedRatio(h * mw, w))));
  return QSize(static_cast<int>(qMax<qint64>(1, RoundedRatio(w * mh, h))), static_cast<int>(mh));
}

QByteArray EncodeGalleryPicture(QImage picture, int maxWidth, int maxHeight, int quality)
{
  if (picture.isNull())
    throw std::runtime_error("No picture to encode.");
  const QSize size = FitGalleryPictureSize(picture.size(), maxWidth, maxHeight);
  if (size != picture.size()) {
    CheckAllocation(PixelBytes(size));
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
      throw std::bad_alloc();
    picture = std::move(scaled); // the full-size picture goes now
  }
  FlattenOntoWhite(picture);

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(qBound(1, quality, 100));
  if (!writer.write(picture))
    throw std::runtime_error(writer.errorString().toStdString());
  buffer.close();
  return bytes;
}

QString GalleryPictureFileName(const QString& artworkName)
{
  QString name;
  for (const QChar c : artworkName) {
    const ushort u = c.unicode();
    const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' ||
                      u == '-' || u == '_' || u == '.' || u == '(' || u == ')';
    // Each UTF-16 unit is tested alone, so a character outside the basic plane becomes two
    // underscores.
    name += kept ? c : QLatin1Char('_');
  }
  name = name.left(100);
  int from = 0;
  int to = name.size();
  while (from < to && (name[from] == QLatin1Char(' ') || name[from] == QLatin1Char('.')))
    ++from;
  while (to > from && (name[to - 1] == QLatin1Char(' ') || name[to - 1] == QLatin1Char('.')))
    --to;
  // Example: "  My Art?." becomes "My Art_" here, and then "My Art_.jpg".
  name = name.mid(from, to - from);
  if (name.isEmpty())
    name = QStringLiteral("artwork");
  return name + QStringLiteral(".jpg");
}
