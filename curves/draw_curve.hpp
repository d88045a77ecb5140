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

// DrawCurveAnyDivisions in the figure's own scale: the shapes reach the sink as the routine
// draws them from the points times 2^scaleExp (scaleExp is set to the figure's exponent, 0 for
// every ordinary figure), so that distances between them stay finite near the limit of a double.
bool DrawCurveFigureScale(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink,
                          int& scaleExp);

// Multiplies every shape by 2^exp before it reaches the real sink, which then judges it in
// the drawing's own coordinates (a shape that overflows there is dropped by it).
class TScaleBackSink final : public TCurveSink {
 public:
  TScaleBackSink(TCurveSink& out, int exp) : TCurveSink(false), out_(out), exp_(exp) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override;
  void OnArc(double cx, double cy, double r, double sa, double ea) override;

 private:
  TCurveSink& out_;
  int exp_;
};

}  // namespace kq73
