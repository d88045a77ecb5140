// Drawing a curve with a stated accuracy: the fixed division count as the routine draws it, or
// the fewest straight segments or arcs within a tolerance, taken from a dense run of the same
// routine; and how far the written curve strays from the true curve.
#pragma once

#include "curves/curves.hpp"
#include "curves/dense_curve.hpp"
#include "curves/shape_list.hpp"

namespace kq73 {

// How a run divides its curve.
struct TAccuracy {
  bool tolerance = false;  // within a tolerance instead of by the division count
  double tol = 1;          // the tolerance (drawing units); used when tolerance is on
  bool arcs = false;       // arcs instead of straight segments (with the tolerance only)
};

// What a run wrote and how far it strays.
struct TCurveReport {
  TShapeCounts counts;       // the segments and arcs that reached the sink
  bool measured = false;     // deviation holds a value
  double deviation = 0;      // largest distance from the true curve to what was written
  bool tolerance = false;    // the run divided within a tolerance
  double tolUsed = 0;        // the tolerance the run kept (raised to the figure's floor)
  bool raised = false;       // the tolerance asked for was below the floor of the figure
  bool met = true;           // the deviation stays within tolUsed
};

// The smallest tolerance the figure of the points can hold: kMinToleranceRel of
// its largest coordinate.
double ToleranceFloor(const TPointList& pts);

// The dense run the fits work on: the routine's chords stray at most kDenseSagFraction of tol
// (drawing units) from the curve, or the densest within kDenseMaxSamples points.
TDenseCurve SampleWithin(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, double tol);

// Draws the curve of the routine into the sink. With the tolerance off, exactly the shapes
// the routine draws with p's division count (the deviation measured when `measure` is set);
// with it on, the fitted shapes and their deviation. Every number that reaches the sink is
// finite; no exception leaves.
TCurveReport DrawCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, const TAccuracy& acc,
                       TCurveSink& sink, bool measure);

}  // namespace kq73
