#pragma once

// Uniform Catmull-Rom spline through p1 (t = 0) and p2 (t = 1), with p0 and p3
// as the outer control points, for one coordinate:
//   0.5 * ((2 p1 + (p2 - p0) t) + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (3 p1 - p0 - 3 p2 + p3) t^3)
// Single precision, summed in exactly this order: replayed strokes depend on it.
//
// Code that evaluates one segment many times keeps the four coefficients; both
// forms give bit-identical results.
struct CatmullRomCoefficients
{
  float c0;  // 2 p1
  float c1;  // p2 - p0
  float c2;  // 2 p0 - 5 p1 + 4 p2 - p3
  float c3;  // 3 p1 - p0 - 3 p2 + p3

  CatmullRomCoefficients(float p0, float p1, float p2, float p3)
    : c0(2.0f * p1),
      c1(p2 - p0),
      c2(2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3),
      c3(3.0f * p1 - p0 - 3.0f * p2 + p3)
  {
  }

  float Evaluate(float t) const
  {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (((c0 + c1 * t) + c2 * t2) + c3 * t3);
  }
};

inline float CatmullRom(float p0, float p1, float p2, float p3, float t)
{
  return CatmullRomCoefficients(p0, p1, p2, p3).Evaluate(t);
}
