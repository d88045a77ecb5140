// Drawing every figure of the points model: each figure is its own curve, drawn in list order
// with the same routine, numbers and accuracy into the same receiver, which is told where each
// figure's curve ends (a polyline block holds one figure's curve).
#pragma once

#include "curves/accuracy.hpp"
#include "curves/figure_points.hpp"

namespace kq73 {

// Draws each figure with DrawCurve (curves/accuracy.hpp) and adds up what was drawn: the
// counts are summed; the deviation and the tolerance kept are the largest of any figure; the
// tolerance was raised or missed when it was for any figure. One figure gives exactly
// DrawCurve's report. No exception leaves.
TCurveReport DrawFigures(TCurveRoutine routine, const TFigureList& figures, const TCurveParams& p,
                         const TAccuracy& acc, TCurveSink& sink, bool measure);

}  // namespace kq73
