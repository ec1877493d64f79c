/*
 * Writes and reads the document's "artwork.xml". WriteArtworkXml builds the text by hand: a
 * declaration, the root carrying the program version, a canvas element, and one layer element per
 * entry. Attributes are single-quoted, and a layer's stroke text, when it has any, is placed
 * inside its element. A layer's name first passes through XmlStorableText, which drops malformed
 * UTF-8 and characters XML 1.0 forbids, then through XmlAttributeText's escaping.
 * ReadArtworkXmlLayer maps an already parsed layer element back to values, with fallbacks for bad
 * opacity and type.
 */
#include "artwork_xml.h"

#include <cmath>
#include <cstdint>

#include <QDomElement>
#include <QTextStream>

#include "application_constants.h"
#include "qt_helpers.h"

namespace
{
// Decodes one UTF-8 sequence at i (shortest form, no surrogates, at most
// U+10FFFF) into c and returns its length; 0 for a byte that starts none.
size_t DecodeUtf8(std::string const& s, size_t i, uint32_t& c)
{
  auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  // cont checks both that the byte exists and that it lies in the allowed range, so a truncated
  // sequence decodes as none.
  auto cont = [&](size_t k, unsigned lo, unsigned hi) { return k < s.size() && byte(k) >= lo && byte(k) <= hi; };
  const unsigned b0 = byte(i);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  // Leading bytes C0 and C1 would only start overlong forms. Example: C3 A9 gives (0x03 << 6) |
  // 0x29 = U+00E9.
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1, 0x80, 0xBF)) {
    c = (b0 & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // After E0, a second byte of at least A0 rules out overlong forms. After ED, a cap of 9F
    // excludes the surrogates D800–DFFF.
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
    if (cont(i + 1, lo, hi) && cont(i + 2, 0x80, 0xBF)) {
      c = (b0 & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
      return 3;
    }
    return 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // After F0, a second byte of at least 90 rules out overlong forms. After F4, a cap of 8F keeps
    // the result at or below U+10FFFF.
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (cont(i + 1, lo, hi) && cont(i + 2, 0x80, 0xBF) && cont(i + 3, 0x80, 0xBF)) {
      c = (b0 & 0x07u) << 18 | (byte(i + 1) & 0x3Fu) << 12 | (byte(i + 2) & 0x3Fu) << 6 | (byte(i + 3) & 0x3Fu);
      return 4;
    }
  }
  return 0;
}

bool IsXmlChar(uint32_t c)
{
  // The Char production of XML 1.0: controls other than tab, newline and CR are excluded, as are
  // surrogates, FFFE and FFFF.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

QString FloatText(float value)
{
  QString text;
  QTextStream stream(&text);
  // Uses the stream's default real-number notation and precision.
  stream << value;
  stream.flush();
  return text;
}
}  // namespace

std::string XmlStorableText(std::string const& utf8)
{
  std::string kept;
  kept.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t c = 0;
    const size_t n = DecodeUtf8(utf8, i, c);
    // Skipping a single byte lets a valid sequence right after a bad byte survive.
    if (n == 0) {
      ++i;
      continue;
    }
    if (IsXmlChar(c))
      kept.append(utf8, i, n);
    i += n;
  }
  return kept;
}

QString XmlAttributeText(std::string const& utf8)
{
  const QString text = QString::fromStdString(XmlStorableText(utf8));
  QString out;
  out.reserve(text.size());
  for (QChar ch : text) {
    // Attributes are written in single quotes, so the apostrophe needs escaping and the double
    // quote does not. Tab, newline and CR become character references because XML attribute
    // normalisation would turn literal ones into spaces.
    switch (ch.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '\'': out += QLatin1String("&apos;"); break;
    case '\t': out += QLatin1String("&#9;"); break;
    case '\n': out += QLatin1String("&#10;"); break;
    case '\r': out += QLatin1String("&#13;"); break;
    default: out += ch; break;
    }
  }
  return out;
}

QByteArray WriteArtworkXml(int canvasWidth, int canvasHeight, int safeBoundary,
                           std::vector<ArtworkXmlLayer> const& layers)
{
  const QString version = QString::number(GetVersionNumber());
  QString xml;
  xml += QLatin1String("<?xml version='1.0' encoding='UTF-8'?>\n");
  xml += QLatin1String("<brenvik_artwork version='") + version + QLatin1String("'>\n");
  xml += QStringLiteral("\t<canvas width='%1' height='%2' safe_boundary='%3'/>\n")
           .arg(canvasWidth)
           .arg(canvasHeight)
           .arg(safeBoundary);
  xml += QLatin1String("\t<layers>\n");
  for (ArtworkXmlLayer const& layer : layers) {
    xml += QLatin1String("\t\t<layer brenvik_version='") + version +
           QLatin1String(layer.editable ? "' type='EDITABLE'" : "' type='BITMAP'");
    xml += QLatin1String(" width='") + QString::number(layer.width) + QLatin1String("'");
    xml += QLatin1String(" height='") + QString::number(layer.height) + QLatin1String("'");
    xml += QLatin1String(" opacity='") + FloatText(layer.opacity) + QLatin1String("'");
    xml += QLatin1String(" visibility='") + QLatin1String(layer.visible ? "1" : "0") + QLatin1String("'");
    xml += QLatin1String(" blending_mode='") + QLatin1String(ColorMixMode::GetIdentifier(layer.blendingMode)) +
           QLatin1String("'");
    xml += QLatin1String(" filename='") + layer.filename + QLatin1String("'");
    xml += QLatin1String(" name='") + XmlAttributeText(layer.name) + QLatin1String("'");
    // The stroke text is inserted unchanged between the layer's tags.
    if (layer.strokeText.isEmpty())
      xml += QLatin1String("/>\n");
    else
      xml += QLatin1String(">\n") + layer.strokeText + QLatin1String("\t\t</layer>\n");
  }
  xml += QLatin1String("\t</layers>\n");
  xml += QLatin1String("</brenvik_artwork>\n");
  // UTF-8, matching the declaration.
  return xml.toUtf8();
}

ArtworkXmlLayerValues ReadArtworkXmlLayer(QDomElement const& element)
{
  ArtworkXmlLayerValues values;
  bool ok = false;
  const float opacity = element.attribute(QStringLiteral("opacity")).toFloat(&ok);
  // A "nan" parses as a number; it means nothing here either.
  values.opacity = ok && !std::isnan(opacity) ? opacity : 1.0f;
  values.visible = StringToBool(element.attribute(QStringLiteral("visibility")), true);
  values.blendingMode = ColorMixMode::FromIdentifier(element.attribute(QStringLiteral("blending_mode")).toStdString());
  // The name is kept as UTF-8 bytes, the form XmlStorableText takes when writing.
  values.name = element.attribute(QStringLiteral("name")).toUtf8().toStdString();
  values.filename = element.attribute(QStringLiteral("filename"));
  // Only the exact text "EDITABLE" marks an editable layer; any other value, or none, reads as a
  // bitmap.
  values.editable = element.attribute(QStringLiteral("type")) == QLatin1String("EDITABLE");
  return values;
}
