#pragma once

#include <vector>

#include <QString>

#include "bounding_box.h"
#include "coord2d.h"

class QSaveFile;

// SVG export of an editable stroke: the header is written on construction, one
// filled polygon per rendered quad, the closing tags at the end. Everything
// goes to a temporary file in the target's folder, which replaces the target
// only once the document is complete: a stopped pass (RemoveFile) leaves an
// existing file as it was and no temporary behind.
// No lock: concurrent WritePolygon calls must be serialised by the caller.
class SvgWriter
{
public:
  // Opens a temporary file beside path and writes the header for box, whose
  // top left corner becomes the SVG origin. Throws std::runtime_error
  // "Can not open file for writing: '<path>'" when it cannot be opened (a
  // folder that cannot be written, say); nothing is changed then.
  SvgWriter(QString const& path, BoundingBox<int> const& box);
  // Commits, unless that was done or the file removed.
  ~SvgWriter();

  SvgWriter(SvgWriter const&) = delete;
  SvgWriter& operator=(SvgWriter const&) = delete;

  // One polygon line. rgb points at the colour's R, G, B bytes; fillOpacity is
  // in 0..1; area >= 0. The stroke opacity is fillOpacity^6, times area when
  // the area is below 1, so tiny quads do not outline themselves.
  void WritePolygon(std::vector<Coord2d<float>> const& corners, unsigned char const* rgb, float fillOpacity,
                    float area);

  // Writes the closing tags and puts the document in the target's place.
  // False when anything could not be written: the target then stays as it
  // was. Once only; later calls give the first answer.
  bool Commit();

  // Drops the temporary file (stopped pass); the target stays as it was and
  // nothing more is written.
  void RemoveFile();

private:
  QSaveFile* mpFile;
  bool mDone = false;
  bool mCommitted = false;
  BoundingBox<int> mBox;
};

// Opacity of an exported quad: the hit buffer's saturation curve at
// int(65280 / area * weight / 3000) when that value is finite and indexes the
// curve, otherwise 1.0 (a zero area among them).
float SvgQuadOpacity(float area, float weight, float const* saturationCurve, int curveSize);
