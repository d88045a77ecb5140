#include "util/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

// Rounds to the nearest multiple of kEqTol, halves away from zero.
double RoundEps(double x) {
  const double q = std::fabs(x) / kEqTol + 0.5;
  // Magnitudes near the top of the double range overflow here; they (and NaN) stay as given.
  if (!std::isfinite(q)) return x;
  const double a = std::trunc(q) * kEqTol;
  return x >= 0 ? a : -a;
}

// x to the power n by repeated multiplication; 1 for n <= 0.
double PowN(double x, int n) {
  double r = 1;
  for (int k = 0; k < n; ++k) r = r * x;
  return r;
}

// The y coordinate of (x, y) rotated by a radians about (cx, cy).
double RotateCoord(double x, double y, double cx, double cy, double a) {
  return cy + std::sin(a) * (x - cx) + std::cos(a) * (y - cy);
}

// Direction of (dx, dy) in radians, [0, kFullTurn); angles within kEqTol of 0 read as 0.
double VecAngle(double dx, double dy) {
  if (BelowTol(dx, 0, kZeroVecTol) && BelowTol(dy, 0, kZeroVecTol)) return 0;
  const double r = std::atan2(dy, dx);
  if (IsEq(r, 0)) return 0;
  if (r < 0) return r + kFullTurn;
  return r;
}

double VecAngleDeg(double dx, double dy) { return VecAngle(dx, dy) / kRadPerDeg; }

double Dist2P(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

bool IsEq(double a, double b) { return WithinTol(b, a); }

// Perpendicular distance of (x3, y3) from the line through (x1, y1) and (x2, y2).
double Arc3Dev(double x1, double y1, double x2, double y2, double x3, double y3) {
  const double th = VecAngle(x2 - x1, y2 - y1);
  return std::fabs(RotateCoord(x3, y3, x1, y1, -th) - y1);
}

// The circle through three points and the counter-clockwise arc from sa to ea that contains
// the second point; dir tells whether that arc starts at the first point. On failure every
// out value is 0.
bool Arc3Rad(double x1, double y1, double x2, double y2, double x3, double y3,
             double& cx, double& cy, double& r, double& sa, double& ea, bool& dir) {
  cx = cy = r = sa = ea = 0;
  dir = false;
  if (BelowTol(Arc3Dev(x1, y1, x2, y2, x3, y3), 0)) return false;  // collinear

  const double S1 = (x2 * x2 + y2 * y2) - x1 * x1 - y1 * y1;
  const double S3 = (x2 * x2 + y2 * y2) - x3 * x3 - y3 * y3;
  const double d1 = (x3 - x2) * (y1 - y2) - (y3 - y2) * (x1 - x2);
  if (BelowTol(d1, 0)) return false;
  const double ccy = (((x3 - x2) * (-0.5)) * S1 - ((x1 - x2) * (-0.5)) * S3) / d1;
  const double d2 = (x1 - x2) * (y3 - y2) - (x3 - x2) * (y1 - y2);
  if (BelowTol(d2, 0)) return false;
  const double ccx = (((y3 - y2) * (-0.5)) * S1 - ((y1 - y2) * (-0.5)) * S3) / d2;
  const double rr = std::sqrt((x1 - ccx) * (x1 - ccx) + (y1 - ccy) * (y1 - ccy));
  if (BelowTol(rr, 0)) return false;  // rr is a square root: never negative
  // Coordinates so large that the squares overflow give no usable circle.
  if (!std::isfinite(ccx) || !std::isfinite(ccy) || !std::isfinite(rr)) return false;

  const double a1 = VecAngle(x1 - ccx, y1 - ccy);
  const double a2 = VecAngle(x2 - ccx, y2 - ccy);
  const double a3 = VecAngle(x3 - ccx, y3 - ccy);
  const double lo = std::min(a1, a3), hi = std::max(a1, a3);
  const bool swapped = a1 > a3;
  if (lo <= a2 && a2 <= hi) {
    sa = lo;
    ea = hi;
    dir = !swapped;
  } else {
    sa = hi;
    ea = lo;
    dir = swapped;
  }
  cx = ccx;
  cy = ccy;
  r = rr;
  return true;
}

// Arc3Rad with the angles in degrees, each rounded to a multiple of kEqTol degrees.
bool Arc3Deg(double x1, double y1, double x2, double y2, double x3, double y3,
             double& cx, double& cy, double& r, double& sa, double& ea, bool& dir) {
  double sr = 0, er = 0;
  const bool ok = Arc3Rad(x1, y1, x2, y2, x3, y3, cx, cy, r, sr, er, dir);
  // The product is a double; the division by pi is made at extended precision, then rounded.
  const double sq = static_cast<double>(static_cast<double>(sr * 180) / kPiExt);
  const double eq = static_cast<double>(static_cast<double>(er * 180) / kPiExt);
  sa = RoundEps(sq);
  ea = RoundEps(eq);
  return ok;
}

}  // namespace kq73
