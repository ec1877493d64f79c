#include "drop_data.h"

#include <algorithm>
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

namespace
{
// The toolkit's own type of an image, as a drag within this program or the
// platform's reading of another program's image offers it; it names no
// format.
const QLatin1String kToolkitImageType("application/x-qt-image");

// A type a picture may come under: any "image/..." type, or the toolkit's.
bool IsPictureType(QString const& format)
{
  return format.startsWith(QLatin1String("image/")) || format == kToolkitImageType;
}
} // namespace

bool OffersPictureData(QMimeData const& data)
{
  const QStringList formats = data.formats();
  return std::any_of(formats.cbegin(), formats.cend(), IsPictureType);
}

QImage ImageFromDragData(QMimeData const& data)
{
  // Encoded pictures, as another program offers them: the first whose type
  // names a format we read and whose bytes are in one. The bytes are taken
  // as they are, never through the toolkit's image of them, which would
  // guess the format from them.
  bool encoded = false;
  for (QString const& format : data.formats()) {
    if (!IsPictureType(format))
      continue;
    const std::optional<PictureFormat::Enum> named = PictureFormatByMimeType(format);
    if (!named && format != kToolkitImageType) {
      // Another format's type: not even its bytes are asked for.
      encoded = true;
      continue;
    }
    const QByteArray bytes = data.data(format);
    if (bytes.isEmpty())
      continue;
    encoded = true;
    // A TGA picture is named by its type, which its bytes alone may not.
    const QString name = named == PictureFormat::TGA ? QStringLiteral(".tga") : QString();
    try {
      return ReadPictureData(bytes, name);
    } catch (UnlistedPictureFormat const&) {
      // Refused before decoding: the next type offered may be ours.
    }
  }
  if (encoded)
    throw UnlistedPictureFormat();
  // Otherwise an image held in memory, as a drag within this program holds
  // it. The toolkit would decode it from the bytes of an offered type, but
  // every such type gave none.
  QImage image = qvariant_cast<QImage>(data.imageData());
  if (!image.isNull())
    CheckPictureSize(image.size());
  return image;
}

QImage ImageFromDownload(QByteArray const& body, QString const& path)
{
  return ReadPictureData(body, path);
}
