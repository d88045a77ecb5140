// Plane geometry shared by the curves, the preview, the Win32 pane and the pictures: the point
// type and its products, the sweep of an arc and the points along it, and the box of a drawing
// with its fit into a picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/tolerances.hpp"

namespace kq73 {

struct TPoint {
  double x = 0, y = 0;
};

// Both coordinates are numbers (neither infinite nor NaN): a point that may be drawn or written.
inline bool IsFinitePoint(TPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The z component of the cross product: positive when b lies counter-clockwise of a.
inline double Cross(TPoint a, TPoint b) { return a.x * b.y - a.y * b.x; }
inline double Dot(TPoint a, TPoint b) { return a.x * b.x + a.y * b.y; }

// The sweep of an arc from sa to ea counter-clockwise, in degrees (0, 360]: equal angles are
// the whole turn (a circle is written with equal start and end).
inline double ArcSweepDeg(double sa, double ea) {
  double sweep = std::fmod(ea - sa, kFullCircleDeg);
  if (!(sweep > 0)) sweep += kFullCircleDeg;
  return sweep;
}

// The point of the circle (centre c, radius r) at the angle deg (degrees, counter-clockwise
// from the x axis).
inline TPoint ArcPointDeg(TPoint c, double r, double deg) {
  return {c.x + r * std::cos(deg * kRadPerDegExact), c.y + r * std::sin(deg * kRadPerDegExact)};
}

// The axis-parallel box of the finite points added to it. Its centre and half extents are taken
// halves first (x1 / 2 - x0 / 2), so that a box reaching across nearly the whole range of a
// double cannot overflow.
class TPlaneBox {
 public:
  // A point that is not finite is left out.
  void Add(TPoint p) {
    if (!IsFinitePoint(p)) return;
    if (!any_) {
      x0_ = x1_ = p.x, y0_ = y1_ = p.y, any_ = true;
      return;
    }
    x0_ = std::min(x0_, p.x), x1_ = std::max(x1_, p.x);
    y0_ = std::min(y0_, p.y), y1_ = std::max(y1_, p.y);
  }
  // The arc's end points and the extreme points of its circle that lie within its sweep
  // (counter-clockwise from sa to ea, degrees): the arc's own box.
  void AddArc(TPoint c, double r, double sa, double ea) {
    const double sweep = ArcSweepDeg(sa, ea);
    Add(ArcPointDeg(c, r, sa));
    Add(ArcPointDeg(c, r, sa + sweep));
    const double first = std::ceil(sa / kQuarterDeg) * kQuarterDeg;
    for (int q = 0; q < 4; ++q) {
      const double deg = first + q * kQuarterDeg;
      if (deg - sa <= sweep) Add(ArcPointDeg(c, r, deg));
    }
  }
  bool Empty() const { return !any_; }
  TPoint Centre() const { return {x0_ / 2 + x1_ / 2, y0_ / 2 + y1_ / 2}; }
  // Half the width and half the height.
  TPoint Half() const { return {x1_ / 2 - x0_ / 2, y1_ / 2 - y0_ / 2}; }

 private:
  static constexpr double kQuarterDeg = 90;
  double x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
  bool any_ = false;
};

// The largest scale (pixels per drawing unit) at which a box of half extents `half` fits into
// half a room of halfW x halfH pixels. An extent of zero sets no limit; with neither limiting
// the result is infinity, and the caller picks its own scale for a box without extent.
inline double FitScale(TPoint half, double halfW, double halfH) {
  double k = std::numeric_limits<double>::infinity();
  if (half.x > 0) k = std::min(k, halfW / half.x);
  if (half.y > 0) k = std::min(k, halfH / half.y);
  return k;
}

}  // namespace kq73
