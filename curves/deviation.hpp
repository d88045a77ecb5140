// How far a run drawn with a fixed number of divisions strays from the true curve. Each written
// shape is measured against the part of the curve it stands for: the points of a reference run
// (the same routine with several times the divisions) from the one at the shape's start to the
// one at its end, each chord of them with its sag added, so that the measure is never below the
// truth. A run too long for a reference within kDeviationMaxReferencePoints is its own
// reference: its points lie on the curve, and each chord strays by its sag.
#pragma once

#include <memory>
#include <vector>

#include "curves/dense_curve.hpp"
#include "curves/shape_list.hpp"

namespace kq73 {

// Measures the shapes that reach Sink() against the curve of the routine with p's divisions.
class TFixedDeviation {
 public:
  TFixedDeviation(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p);
  ~TFixedDeviation();
  TFixedDeviation(const TFixedDeviation&) = delete;
  TFixedDeviation& operator=(const TFixedDeviation&) = delete;

  // Where the run's shapes go (besides wherever they are drawn).
  TCurveSink& Sink();
  // The largest distance (drawing units); 0 when nothing was written. May throw bad_alloc.
  double Finish();

  class TMeasure;

 private:
  std::unique_ptr<TMeasure> m_;
};

// Divisions per span of the reference run for a run of n divisions per span, or 0 when the run
// is its own reference (a reference of a figure of `points` points would be too long).
int ReferenceDivisions(int n, int points);

// The deviation of the run with p's divisions, whose shapes are `written` (for tests and tools
// that hold the shapes).
double MeasureDeviation(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p,
                        const std::vector<TShape>& written);

}  // namespace kq73
