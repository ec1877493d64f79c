#pragma once

#include <cstddef>
#include <vector>

#include "coord2d.h"

// Plane geometry on float points, in single precision: quads of the flame
// brush, the SVG export and the bounding-box editor's hit tests rely on the
// exact order of operations below.

// Distance of P from the infinite line through A and B. The foot of the
// perpendicular is not confined to the segment; A == B gives NaN.
float DistancePointToLine(Coord2d<float> const& a, Coord2d<float> const& b, Coord2d<float> const& p);
float DistancePointToLine(float x1, float y1, float x2, float y2, float px, float py);

// k1*x + k2*y + k3 = 0 on the line through A and B:
// k1 = A.y - B.y, k2 = B.x - A.x, k3 = A.x*B.y - B.x*A.y.
void LineCoefficients(Coord2d<float> const& a, Coord2d<float> const& b, float& k1, float& k2, float& k3);

// True when P and Q lie on the same side of the line through A and B, or
// either lies on it.
bool SameSideOfLine(Coord2d<float> const& p, Coord2d<float> const& q, Coord2d<float> const& a, Coord2d<float> const& b);

// Signed shoelace area; clockwise on screen (y down) is negative.
float PolygonArea(std::vector<Coord2d<float>> const& corners);
// The same over count corners in an array (no allocation per quad).
float PolygonArea(Coord2d<float> const* corners, std::size_t count);
