#include "drop_data.h"

#include <cstring>

#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QVariant>

#include "picture_reading.h"

char const* const kDragSourcePageFormat = "application/x-qt-windows-mime;value=\"msSourceUrl\"";

QString ReadDragSourcePage(QByteArray const& data)
{
  const int units = data.size() / 2;
  QString text;
  text.reserve(units);
  for (int i = 0; i < units; ++i) {
    char16_t unit;
    std::memcpy(&unit, data.constData() + 2 * i, sizeof unit);
    if (unit == 0)
      break;
    text.append(QChar(unit));
  }
  return text;
}

QString ImageAddressFromHtml(QString const& html, QString const& sourcePage)
{
  static const QRegularExpression imageSource(QStringLiteral("<\\s*[iI][mM][gG]\\s[^>]*[sS][rR][cC]=['\"]([^'\"]*)"));
  const QRegularExpressionMatch match = imageSource.match(html);
  if (!match.hasMatch())
    return QString();
  const QString source = match.captured(1);
  if (source.contains(QLatin1String("://")))
    return source;
  if (sourcePage.isEmpty())
    return QString();
  if (!source.startsWith(QLatin1Char('/')))
    return sourcePage + QLatin1Char('/') + source;
  // Rooted ("/images/a.png") or scheme-relative ("//host/a.png"): only a
  // page with a scheme and a host can root it.
  const QUrl page(sourcePage);
  if (!page.isValid() || page.scheme().isEmpty() || page.host().isEmpty())
    return QString();
  const QUrl resolved = page.resolved(QUrl(source));
  return resolved.isValid() ? resolved.toString() : QString();
}

QImage ImageFromDragData(QMimeData const& data)
{
  for (QString const& format : data.formats())
    if (format.startsWith(QLatin1String("image/")))
      // "image/tga" and "image/x-tga" name a TGA picture, which its bytes
      // alone may not.
      return ReadPictureData(data.data(format), format.endsWith(QLatin1String("tga")) ? QStringLiteral(".tga") : QString());
  QImage image = qvariant_cast<QImage>(data.imageData());
  if (!image.isNull())
    CheckPictureSize(image.size());
  return image;
}

QImage ImageFromDownload(QByteArray const& body, QString const& path)
{
  return ReadPictureData(body, path);
}
