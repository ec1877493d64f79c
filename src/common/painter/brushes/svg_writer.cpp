/*
 * Writes an SVG document of filled polygons through a QSaveFile, so the target is replaced only by
 * a complete document. The constructor opens the file and writes the header sized from the box.
 * Each WritePolygon call appends one polygon line, with coordinates shifted by the box's minimum
 * corner. Commit and RemoveFile each end the pass at most once, guarded by mDone. Numbers go
 * through std::to_chars, so the text does not depend on the locale.
 */
#include "svg_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <QByteArray>
#include <QCoreApplication>
#include <QSaveFile>

#include "save_file.h"

namespace
{

// Fixed point with three decimals and a '.' separator whatever the locale
// (the application sets the user's locale, which may use a comma).
void AppendFixed3(QByteArray& out, float value)
{
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(value), std::chars_format::fixed, 3);
  if (res.ec != std::errc()) {
    out.append("0.000"); // only a magnitude beyond 1e57 could get here
    return;
  }
  out.append(buf, static_cast<int>(res.ptr - buf));
}

// Sixteen bytes hold any 32-bit int's decimal form (at most eleven characters with the sign), so
// the conversion result's error code is not checked.
void AppendInt(QByteArray& out, int value)
{
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof(buf), value);
  out.append(buf, static_cast<int>(res.ptr - buf));
}

} // namespace

// mpFile is deleted here on a failed open because a constructor that throws never runs the
// destructor.
SvgWriter::SvgWriter(QString const& path, BoundingBox<int> const& box) : mpFile(new QSaveFile(path)), mBox(box)
{
  if (!mpFile->open(QIODevice::WriteOnly | QIODevice::Text)) {
    delete mpFile;
    mpFile = nullptr;
    const QString msg = QCoreApplication::translate("SvgWriter", "Can not open file for writing: '%1'").arg(path);
    throw std::runtime_error(msg.toUtf8().toStdString());
  }

  QByteArray head;
  head.append("<?xml version=\"1.0\" standalone=\"no\"?>\n");
  head.append("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
              "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n");
  head.append("<!-- Created with Brenvik -->\n");
  head.append("<svg\n");
  head.append("\txmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n");
  head.append("\txmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n");
  head.append("\txmlns:svg=\"http://www.w3.org/2000/svg\"\n");
  head.append("\txmlns=\"http://www.w3.org/2000/svg\"\n");
  head.append("\tversion=\"1.1\"\n");
  head.append("\twidth=\"");
  AppendInt(head, mBox.GetWidth());
  head.append("\"\n");
  head.append("\theight=\"");
  AppendInt(head, mBox.GetHeight());
  head.append("\">\n");
  head.append("\t<desc>Brenvik</desc>\n");
  head.append("\t<g>\n");
  mpFile->write(head);
}

// After RemoveFile, mDone is set, so Commit returns false without touching the null file, and
// deleting null does nothing.
SvgWriter::~SvgWriter()
{
  Commit();
  delete mpFile;
}

bool SvgWriter::Commit()
{
  // A second call returns the stored result without writing the closing tags again.
  if (mDone)
    return mCommitted;
  mDone = true;
  // These close the group and svg elements the constructor opened.
  mpFile->write("\t</g>\n</svg>\n");
  mCommitted = CommitSaveFile(*mpFile);
  return mCommitted;
}

void SvgWriter::WritePolygon(std::vector<Coord2d<float>> const& corners, unsigned char const* rgb, float fillOpacity,
                             float area)
{
  if (mpFile == nullptr)
    return;  // removed
  const float f = fillOpacity;
  // Example: fillOpacity 0.5 gives 0.015625; with area 0.25 the stroke opacity becomes 0.00390625,
  // written as "0.004".
  float stroke = f * f * f * f * f * f;
  if (area < 1.0f)
    stroke = stroke * area;

  // The box's top left corner becomes the SVG origin: with minX 100, a corner at x 150.25 is
  // written as "50.250".
  const float ox = static_cast<float>(mBox.minX);
  const float oy = static_cast<float>(mBox.minY);

  QByteArray line;
  line.reserve(160 + 20 * static_cast<int>(corners.size()));
  line.append("<polygon points=\"");
  for (Coord2d<float> const& c : corners) {
    AppendFixed3(line, c.x - ox);
    line.append(',');
    AppendFixed3(line, c.y - oy);
    line.append(' ');
  }
  line.append("\" style=\"");

  // The colour text is built once and used for both the fill and the stroke.
  QByteArray rgbText("rgb(");
  AppendInt(rgbText, rgb[0]);
  rgbText.append(',');
  AppendInt(rgbText, rgb[1]);
  rgbText.append(',');
  AppendInt(rgbText, rgb[2]);
  rgbText.append(')');

  line.append("fill:").append(rgbText).append(";fill-opacity:");
  AppendFixed3(line, f);
  line.append(";stroke:").append(rgbText).append(";stroke-opacity:");
  AppendFixed3(line, stroke);
  line.append(";stroke-width:");
  AppendFixed3(line, 0.5f);
  line.append("\"/>\n");
  mpFile->write(line);
}

void SvgWriter::RemoveFile()
{
  if (mDone)
    return;
  // Setting mDone stops the destructor's Commit from writing closing tags or committing.
  mDone = true;
  // Without a commit the temporary goes with the object.
  mpFile->cancelWriting();
  // With mpFile null, later WritePolygon calls return at once.
  delete mpFile;
  mpFile = nullptr;
}

float SvgQuadOpacity(float area, float weight, float const* saturationCurve, int curveSize)
{
  // Checked before the conversion: a zero or tiny area makes the value
  // infinite or huge, and converting that to int is undefined.
  const float value = 65280.0f / area * weight / 3000.0f;
  // The -1 bound lets values in (-1, 0) through, and those truncate to index 0. Example: area
  // 65.28 and weight 3 give 65280 / 65.28 = 1000, then 1000 x 3 / 3000 = 1, so index 1.
  if (!std::isfinite(value) || !(value > -1.0f) || !(value < static_cast<float>(curveSize)))
    return 1.0f;
  return saturationCurve[static_cast<int>(value)];
}
