// Test support for the accuracy of written curves: the fourteen routines by kind, a figure
// held in a model, and an independent measure of how far written shapes stray from the curve
// (the routine evaluated very densely, every dense point measured against every written shape).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/curves.hpp"
#include "curves/shape_list.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {

inline constexpr TCurveRoutine kRoutines[14] = {
    CrvArc3,     CrvCardinal,   CrvCubic,        CrvBezier1,    CrvBezier2,    CrvBezierTotal, CrvBezierFit,
    CrvBSpline,  CrvBSpline2,   CrvBSplineFit,   CrvNUBSplineFit, CrvParaSpline, CrvRiesenfeld, CrvNurbs};

// Divisions per span of the independent reference: far more than any run measured here.
inline constexpr int kIndependentDivisions = 1000;
// The total Bezier draws its divisions over the whole curve, not per span.
inline constexpr int kIndependentDivisionsTotal = 20000;
inline constexpr int kBezierTotal = 5;

// The distance from p to the segment a-b, by projection onto the line.
inline double SegmentDistance(TPoint p, TPoint a, TPoint b) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double len2 = ux * ux + uy * uy;
  const double t = len2 == 0 ? 0 : std::max(0.0, std::min(1.0, ((p.x - a.x) * ux + (p.y - a.y) * uy) / len2));
  return std::hypot(p.x - (a.x + t * ux), p.y - (a.y + t * uy));
}

// The distance from p to an arc: to its circle where p's direction from the centre lies within
// the sweep, else to the nearer end.
inline double ArcDistance(TPoint p, const TShape& a) {
  const double pi = 3.14159265358979323846;
  const double sweep = std::fmod(std::fmod(a.ea - a.sa, 360.0) + 360.0, 360.0);
  const double at = std::atan2(p.y - a.cy, p.x - a.cx) * 180 / pi;
  const double from = std::fmod(std::fmod(at - a.sa, 360.0) + 360.0, 360.0);
  if (sweep == 0 || from <= sweep) return std::fabs(std::hypot(p.x - a.cx, p.y - a.cy) - a.r);
  const TPoint s{a.cx + a.r * std::cos(a.sa * pi / 180), a.cy + a.r * std::sin(a.sa * pi / 180)};
  const TPoint e{a.cx + a.r * std::cos(a.ea * pi / 180), a.cy + a.r * std::sin(a.ea * pi / 180)};
  return std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
}

// Points along the routine's curve, very densely: segment ends, and points 0.05 degrees apart
// along the routine's own arcs.
inline std::vector<TPoint> DenseCurvePoints(int kind, const TJGdata& JG, TCurveParams p) {
  p.Crv_n = kind == kBezierTotal ? kIndependentDivisionsTotal : kIndependentDivisions;
  TShapeList all;
  DrawCurveAnyDivisions(kRoutines[kind], IndicatedPoints(JG), p, all);
  std::vector<TPoint> out;
  for (const TShape& s : all.shapes) {
    if (!s.arc) {
      out.push_back({s.x1, s.y1});
      out.push_back({s.x2, s.y2});
      continue;
    }
    const double sweep = std::fmod(std::fmod(s.ea - s.sa, 360.0) + 360.0, 360.0);
    const int steps = std::max(1, static_cast<int>(sweep / 0.05));
    for (int k = 0; k <= steps; ++k) {
      const double a = (s.sa + sweep * k / steps) * 3.14159265358979323846 / 180;
      out.push_back({s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)});
    }
  }
  return out;
}

// The largest distance from a dense point of the curve to the nearest written shape.
inline double IndependentDeviation(const std::vector<TPoint>& dense, const std::vector<TShape>& written) {
  double worst = 0;
  for (const TPoint& q : dense) {
    double best = INFINITY;
    for (const TShape& s : written)
      best = std::min(best, s.arc ? ArcDistance(q, s) : SegmentDistance(q, {s.x1, s.y1}, {s.x2, s.y2}));
    worst = std::max(worst, best);
  }
  return written.empty() ? 0 : worst;
}

}  // namespace kq73::test
