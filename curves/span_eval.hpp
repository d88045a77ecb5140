// Evaluation of one cubic span from four control points, shared by the Bezier kinds (the
// Bernstein weights) and the uniform B-spline kinds (the blending polynomials). Each weight is
// stored as a double before it multiplies a coordinate; the terms are added in control order.
#pragma once

#include "curves/conventions.hpp"

namespace kq73 {

// The constants of the B-spline blending polynomials, held at extended precision so that
// only the finished weight is rounded to double.
inline constexpr long double kTwoThirdsExt = 2.0L / 3.0L;
inline constexpr long double kOneSixthExt = 1.0L / 6.0L;

// Cubic Bezier point with control points X0..X3 at parameter t.
inline TPoint BezierPoint(const TPoint& X0, const TPoint& X1, const TPoint& X2, const TPoint& X3,
                          double t) {
  const double u = 1 - t;
  const double b0 = (u * u) * u;
  const double b1 = ((3 * t) * u) * u;
  const double b2 = ((u * 3) * t) * t;
  const double b3 = (t * t) * t;
  return {b0 * X0.x + b1 * X1.x + b2 * X2.x + b3 * X3.x,
          b0 * X0.y + b1 * X1.y + b2 * X2.y + b3 * X3.y};
}

// Uniform cubic B-spline span with control points Pa..Pd at parameter t in [0, 1].
inline TPoint BSplineSpanPoint(const TPoint& Pa, const TPoint& Pb, const TPoint& Pc,
                               const TPoint& Pd, double t) {
  const double B0 = (((1 - t) * (1 - t)) * (1 - t)) / 6;
  // The double terms are summed first; only the constant is added at extended precision.
  const double B1 = static_cast<double>(((0.5 * t) * t) * t - t * t + kTwoThirdsExt);
  const double B2 = static_cast<double>(((-0.5 * t) * t) * t + (0.5 * t) * t + 0.5 * t + kOneSixthExt);
  const double B3 = ((t * t) * t) / 6;
  return {B0 * Pa.x + B1 * Pb.x + B2 * Pc.x + B3 * Pd.x,
          B0 * Pa.y + B1 * Pb.y + B2 * Pc.y + B3 * Pd.y};
}

}  // namespace kq73
