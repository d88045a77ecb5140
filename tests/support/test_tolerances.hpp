// The tolerances of the tests' checks, each named once with what it compares, and the product's
// own tolerances and tolerance predicates (util/tolerances.hpp) that the tests compare against.
#pragma once

#include "util/tolerances.hpp"

namespace kq73::test {

// A number of size about 1 computed in two orders of operations: a few units in its last place.
inline constexpr double kUnitRoundingTol = 1e-15;

// A number of size up to about 10 computed in two orders of operations (circle centres, radii,
// angles in radians).
inline constexpr double kRoundingTol = 1e-14;

// A result after an elimination or a chain of a few dozen roundings (solver solutions, angles
// converted to degrees, arc angles compared with their end points).
inline constexpr double kSolveTol = 1e-12;

// A curve point, length or radius computed by an independent formula agrees with the program's
// within this (drawing units; coordinates up to 1e4, written with fifteen significant digits).
inline constexpr double kCurveCheckTol = 1e-9;

// A number written with fifteen significant digits and read back differs from the original by
// at most this fraction of its size (a correct rounding gives at most 5e-15).
inline constexpr double kFifteenDigitsRelTol = 6e-15;

}  // namespace kq73::test
