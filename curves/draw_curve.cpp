/*
 * Runs a curve routine on the figure built from the points and turns an exception into a failed
 * sink. DrawCurve adds the division limit and passes on to DrawCurveAnyDivisions, which undoes the
 * figure's scale through TScaleBackSink. DrawCurveFigureScale leaves that to its caller.
 */
#include "curves/draw_curve.hpp"

#include <cmath>

#include "curves/ranges.hpp"

namespace kq73 {

void TScaleBackSink::OnLine(double x1, double y1, double x2, double y2) {
  out_.Line(std::ldexp(x1, exp_), std::ldexp(y1, exp_), std::ldexp(x2, exp_), std::ldexp(y2, exp_));
}

void TScaleBackSink::OnArc(double cx, double cy, double r, double sa, double ea) {
  out_.Arc(std::ldexp(cx, exp_), std::ldexp(cy, exp_), std::ldexp(r, exp_), sa, ea);
}

bool DrawCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink) {
  if (!Crv_nInRange(p.Crv_n)) return true;
  return DrawCurveAnyDivisions(routine, pts, p, sink);
}

bool DrawCurveFigureScale(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink,
                          int& scaleExp) {
  scaleExp = 0;
  if (!routine || p.Crv_n < kMinDivisions || !Crv1_aInRange(p.Crv1_a)) return true;
  try {
    const TFigure fig = MakeFigure(pts);
    // Stored before the routine runs, so the caller has the exponent even when the routine throws.
    scaleExp = fig.scaleExp;
    routine(fig, p, sink);
    return true;
  } catch (...) {
    sink.Fail();
    return false;
  }
}

bool DrawCurveAnyDivisions(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink) {
  if (!routine || p.Crv_n < kMinDivisions || !Crv1_aInRange(p.Crv1_a)) return true;
  try {
    const TFigure fig = MakeFigure(pts);
    if (fig.scaleExp == 0) {
      routine(fig, p, sink);
    } else {
      // With scaleExp -3 the figure is the points times 1/8, and exponent 3 multiplies each shape
      // by 8.
      TScaleBackSink back(sink, -fig.scaleExp);
      routine(fig, p, back);
    }
    return true;
  } catch (...) {
    sink.Fail();
    return false;
  }
}

}  // namespace kq73
