#include "curves/draw_curve.hpp"

#include <cmath>

#include "curves/ranges.hpp"

namespace kq73 {

namespace {

// Multiplies every shape by 2^exp before it reaches the real sink, which then judges it in
// the drawing's own coordinates (a shape that overflows there is dropped by it).
class TScaleBackSink final : public TCurveSink {
 public:
  TScaleBackSink(TCurveSink& out, int exp) : TCurveSink(false), out_(out), exp_(exp) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    out_.Line(std::ldexp(x1, exp_), std::ldexp(y1, exp_), std::ldexp(x2, exp_), std::ldexp(y2, exp_));
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    out_.Arc(std::ldexp(cx, exp_), std::ldexp(cy, exp_), std::ldexp(r, exp_), sa, ea);
  }

 private:
  TCurveSink& out_;
  int exp_;
};

}  // namespace

bool DrawCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink) {
  if (!Crv_nInRange(p.Crv_n)) return true;
  return DrawCurveAnyDivisions(routine, pts, p, sink);
}

bool DrawCurveAnyDivisions(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, TCurveSink& sink) {
  if (!routine || p.Crv_n < kMinDivisions || !Crv1_aInRange(p.Crv1_a)) return true;
  try {
    const TFigure fig = MakeFigure(pts);
    if (fig.scaleExp == 0) {
      routine(fig, p, sink);
    } else {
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
