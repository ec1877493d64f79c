/*
 * Splits a multipart/form-data body into parts by the boundary named in its Content-Type, and
 * reads each part's name, file name, content type and disposition from its headers. PartNames and
 * PartBody then look parts up in the resulting list.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

// The parts of a multipart/form-data body as a server receives it, read
// from the body and its Content-Type header alone.
struct FormPart
{
  QByteArray name;
  QByteArray fileName; // empty for a text part
  QByteArray contentType;
  QByteArray disposition;
  QByteArray body;
};

inline QList<FormPart> ReadFormParts(QByteArray const& contentType, QByteArray const& body)
{
  QList<FormPart> parts;
  // Without a boundary parameter, nothing is parsed and the list is empty.
  const int at = contentType.indexOf("boundary=");
  if (at < 0)
    return parts;
  // 9 is the length of boundary=, so "multipart/form-data; boundary=XyZ" gives XyZ.
  QByteArray boundary = contentType.mid(at + 9).trimmed();
  if (boundary.startsWith('"'))
    boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  int position = body.indexOf(delimiter);
  while (position >= 0) {
    position += delimiter.size();
    // A delimiter followed by -- is the closing one, and it ends the parts.
    if (body.mid(position, 2) == "--")
      break;
    position += 2; // CRLF
    const int headEnd = body.indexOf("\r\n\r\n", position);
    const int next = body.indexOf("\r\n" + delimiter, headEnd);
    // A part without a blank line after its headers, or without a following delimiter, stops the
    // reading; the parts read so far are kept.
    if (headEnd < 0 || next < 0)
      break;
    FormPart part;
    // Splitting on LF and then trimming each line drops the CR of each CRLF.
    for (QByteArray const& line : body.mid(position, headEnd - position).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const int colon = trimmed.indexOf(':');
      if (colon < 0)
        continue;
      // Header names are compared in lower case, so Content-Type and content-type both match.
      const QByteArray header = trimmed.left(colon).trimmed().toLower();
      const QByteArray value = trimmed.mid(colon + 1).trimmed();
      if (header == "content-type")
        part.contentType = value;
      if (header == "content-disposition") {
        part.disposition = value;
        // name= must start the value or follow a semicolon, so the name inside filename= is not
        // taken for it.
        const QRegularExpression name(QStringLiteral("(?:^|;\\s*)name=\"([^\"]*)\""));
        const QRegularExpression file(QStringLiteral("filename=\"([^\"]*)\""));
        part.name = name.match(QString::fromUtf8(value)).captured(1).toUtf8();
        part.fileName = file.match(QString::fromUtf8(value)).captured(1).toUtf8();
      }
    }
    // +4 skips the blank line. For example, headEnd 40 and next 50 give the 6 bytes starting at
    // 44; the CRLF before the next delimiter is left out.
    part.body = body.mid(headEnd + 4, next - headEnd - 4);
    parts << part;
    // +2 steps over the CRLF, so position lands on the next delimiter.
    position = next + 2;
  }
  return parts;
}

inline QList<QByteArray> PartNames(QList<FormPart> const& parts)
{
  QList<QByteArray> names;
  for (FormPart const& part : parts)
    names << part.name;
  return names;
}

// The first part with that name wins; if none has it, an empty array is returned.
inline QByteArray PartBody(QList<FormPart> const& parts, QByteArray const& name)
{
  for (FormPart const& part : parts)
    if (part.name == name)
      return part.body;
  return QByteArray();
}
