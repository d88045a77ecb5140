// The dispatch table of the curve kinds: for each CrvMode 0..13 the caption of its radio
// button and the routine of curves/ that draws it.
#pragma once

#include <string_view>

#include "curves/curves.hpp"

namespace kq73 {

// Number of curve kinds (CrvMode 0 .. kCurveKindCount - 1).
inline constexpr int kCurveKindCount = 14;
// Kinds that other parts of the dialog treat apart, by their CrvMode. The arc kind is the only
// one that draws arcs; every other kind draws segments.
inline constexpr int kArcKind = 0, kCardinalKind = 1, kBezier1Kind = 3, kBezier2Kind = 4, kBezierTotalKind = 5,
                     kBSplineKind = 7, kBSpline2Kind = 8, kBSplineFitKind = 9, kParaSplineKind = 11,
                     kRiesenfeldKind = 12, kNurbsKind = 13;

using TCurveRoutine = void (*)(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);

// The routine of kind mode, or nullptr when mode is outside 0..13.
TCurveRoutine CurveRoutine(int mode);

// The caption of kind mode's radio button, or an empty text when mode is outside 0..13.
std::u16string_view CurveCaption(int mode);

}  // namespace kq73
