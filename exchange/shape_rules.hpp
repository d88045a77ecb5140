// The rules that the command writer (S_...), the appending operations (A_...) and the reader
// share: which shapes are written or added, what a quadrilateral with coinciding corners
// becomes, the measured length of a dimension, and the text keywords by text kind.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "exchange/value_rules.hpp"
#include "util/geometry.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

// ---- Texts ----

// The keyword of each text kind 0..kMaxTextKind, as the writer writes it and the reader reads it.
struct TTextKeyword {
  std::string_view ascii;
  std::u16string_view text;
};
inline constexpr TTextKeyword kTextKeywords[] = {
    {"ch", u"ch"}, {"cv", u"cv"}, {"cs", u"cs"}, {"cr", u"cr"}, {"co", u"co"},
    {"cp", u"cp"}, {"ct", u"ct"}, {"ck", u"ck"}, {"cz", u"cz"}, {"c2", u"c2"}};
inline constexpr int kMaxTextKind = 9;
// The text kind of a dimension's text ("cs").
inline constexpr int kDimTextKind = 2;

// A text kind outside 0..kMaxTextKind is a plain text (kind 0).
inline int TextKindOrZero(int no) { return no < 0 || no > kMaxTextKind ? 0 : no; }

// A text direction (or any vector) whose two components both count as zero.
inline bool IsZeroVector(double x, double y) { return IsZero(x) && IsZero(y); }

// The length a dimension without a text shows: the measured length taken to the nearest
// multiple of kDimTextStep, or unrounded where that division overflows (beyond about 1e298).
// False for a length beyond the range of a double, which is never written.
inline bool MeasuredDimLength(double x1, double y1, double x2, double y2, double& len) {
  const double d = Dist2P(x1, y1, x2, y2);
  len = std::trunc(d / kDimTextStep + 0.5) * kDimTextStep;
  if (!std::isfinite(len)) len = d;
  return std::isfinite(len);
}

// ---- Points and solids ----

// A mark scale that counts as zero becomes 1.
inline double MarkScaleOrOne(double bai) { return IsZero(bai) ? 1 : bai; }

// A circle is written with finite numbers and a radius above the tolerance.
inline bool IsWritableCircle(double x, double y, double r) {
  return AllFinite({x, y, r}) && AboveTol(r);
}

// Three corners make a triangle when no two of them coincide.
inline bool IsTriangle(double x1, double y1, double x2, double y2, double x3, double y3) {
  return !SamePoint(x1, y1, x2, y2) && !SamePoint(x2, y2, x3, y3) && !SamePoint(x3, y3, x1, y1);
}

// What a quadrilateral becomes: corners 1..4 as given (count 4), the triangle of three of them
// (count 3, corners numbered 0..3) or nothing (count 0).
struct TFourCornerShape {
  int count = 4;
  std::array<int, 3> corners{};
};

// A quadrilateral with coinciding corners becomes a triangle (which must itself be one), or
// nothing; the first rule whose two corners coincide decides. Corners are numbered 0..3.
TFourCornerShape ReduceFourCorners(const std::array<double, 4>& x, const std::array<double, 4>& y);

// The circular solids ("sc", "se") need a radius and a flatness ratio that are not zero.
inline bool IsWritableRoundSolid(double r, double h) { return AboveTol(r) && !IsZero(h); }

// A ring solid ("so", "sg") also needs an inner radius, clearly below the outer one.
inline bool IsWritableRing(double r, double h, double ri) {
  return IsWritableRoundSolid(r, h) && AboveTol(ri) && ClearlyBelow(ri, r);
}

// The codes an "sc" solid may carry, and those of an "se" solid.
inline bool IsCircleSolidCode(int cod) { return cod == 0 || cod == 5 || cod == 100 || cod == -1; }
inline bool IsEllipseSolidCode(int cod) { return cod == 0 || cod == 100; }

}  // namespace kq73
