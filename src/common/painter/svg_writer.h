#pragma once

#include <vector>

#include <QString>

#include "bounding_box.h"
#include "coord2d.h"

class QFile;

// SVG export of an editable stroke: the header is written on construction, one
// filled polygon per rendered quad, the closing tags on destruction. The file
// therefore holds a complete document, or nothing after RemoveFile().
// No lock: concurrent WritePolygon calls must be serialised by the caller.
class SvgWriter
{
public:
  // Opens path for writing (truncated, text mode) and writes the header for box,
  // whose top left corner becomes the SVG origin. Throws std::runtime_error
  // "Can not open file for writing: '<path>'" when the file cannot be opened.
  SvgWriter(QString const& path, BoundingBox<int> const& box);
  ~SvgWriter();

  SvgWriter(SvgWriter const&) = delete;
  SvgWriter& operator=(SvgWriter const&) = delete;

  // One polygon line. rgb points at the colour's R, G, B bytes; fillOpacity is
  // in 0..1; area >= 0. The stroke opacity is fillOpacity^6, times area when
  // the area is below 1, so tiny quads do not outline themselves.
  void WritePolygon(std::vector<Coord2d<float>> const& corners, unsigned char const* rgb, float fillOpacity,
                    float area);

  // Closes and deletes the output file (cancelled pass); the destructor then
  // writes nothing.
  void RemoveFile();

private:
  QFile* mpFile;
  BoundingBox<int> mBox;
};

// Opacity of an exported quad: the hit buffer's saturation curve at
// int(65280 / area * weight / 3000) when that value is finite and indexes the
// curve, otherwise 1.0 (a zero area among them).
float SvgQuadOpacity(float area, float weight, float const* saturationCurve, int curveSize);
