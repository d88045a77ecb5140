// The domains of a run's numbers: the divisions per span, the constant a and the tolerance. The curve
// routines are drawn only with values inside them; the dialog and the run check replace a
// value outside by its default.
#pragma once

#include <limits>

namespace kq73 {

// The defaults: what the settings start from and what replaces a value outside its range.
inline constexpr double kDefaultCrv1_a = 0.5;
inline constexpr int kDefaultCrv_n = 7;
// Divisions per span, both ends included.
inline constexpr int kMinDivisions = 1, kMaxDivisions = 10000;
// The constant a, both ends included.
inline constexpr double kMinCrv1_a = 0, kMaxCrv1_a = 1;

// The tolerance of a run that divides within one (drawing units): what the dialog starts
// with and what replaces a value that is not above 0.
inline constexpr double kDefaultTolerance = 1;

inline constexpr bool Crv1_aInRange(double a) { return a >= kMinCrv1_a && a <= kMaxCrv1_a; }  // NaN fails both
inline constexpr bool Crv_nInRange(int n) { return n >= kMinDivisions && n <= kMaxDivisions; }
// A tolerance is a finite number above 0 (NaN fails).
inline constexpr bool ToleranceInRange(double t) { return t > 0 && t <= std::numeric_limits<double>::max(); }

}  // namespace kq73
