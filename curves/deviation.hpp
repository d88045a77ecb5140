// How far a written curve strays from the true curve: the largest distance from the points of
// a reference run (the same routine with many more divisions) to the written segments and arcs.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "curves/dense_curve.hpp"
#include "curves/shape_list.hpp"

namespace kq73 {

// The reference points of a dense run, in drawing order: the chains' points and points along
// its arcs kReferenceArcStepDeg apart.
std::vector<TPoint> ReferencePoints(const TDenseCurve& dense);

// Divisions per span of the reference run for a written run of n divisions per span.
int ReferenceDivisions(int n);

// Measures the shapes that reach it against the reference points. Written and reference
// shapes follow the curve in the same order, so each reference point is measured against the
// written shapes from the one nearest to the previous point up to kDeviationLookAhead further.
class TDeviationSink final : public TCurveSink {
 public:
  explicit TDeviationSink(std::vector<TPoint> reference) : ref_(std::move(reference)) {}
  // The largest distance (drawing units); measures the points still waiting. 0 when nothing
  // was written or there is no reference point.
  double Finish();

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override { Add(TShape::Line(x1, y1, x2, y2)); }
  void OnArc(double cx, double cy, double r, double sa, double ea) override { Add(TShape::Arc(cx, cy, r, sa, ea)); }

 private:
  void Add(const TShape& s);
  void MeasureNext();  // measures ref_[next_] against the window

  std::vector<TPoint> ref_;
  std::size_t next_ = 0;       // the next reference point to measure
  std::deque<TShape> window_;  // written shapes from the nearest one of the last point on
  double max_ = 0;
};

// The deviation of the run with p's divisions, whose shapes are `written`, against its
// reference run (for tests and tools that hold the shapes).
double MeasureDeviation(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p,
                        const std::vector<TShape>& written);

}  // namespace kq73
