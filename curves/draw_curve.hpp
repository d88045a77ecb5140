// DrawCurve: the one way a curve routine is run. It builds the figure once, keeps the numbers
// of the run within their ranges, scales a figure near the limit of a double into a safe range
// and back, and turns a routine that cannot finish into a failed sink.
#pragma once

#include "curves/curves.hpp"

namespace kq73 {

// Runs routine on the figure of the points into sink. Draws nothing when Crv_n or Crv1_a lies
// outside its range (curves/ranges.hpp). When the routine cannot finish (out of memory) the
// sink is marked failed and the result is false; never throws.
bool DrawCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink);

// DrawCurve for reference runs that take more divisions per span than a run of the dialog
// may (a up to 1 and at least one division still required).
bool DrawCurveAnyDivisions(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink);

}  // namespace kq73
