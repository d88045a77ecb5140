#include "curves/accuracy.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "curves/chain_fit.hpp"
#include "curves/deviation.hpp"
#include "curves/draw_curve.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {


// Counts the shapes on their way to the sink.
class TCountingSink final : public TCurveSink {
 public:
  explicit TCountingSink(TCurveSink& next) : next_(next) {}
  TShapeCounts counts;

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    ++counts.segments;
    next_.Line(x1, y1, x2, y2);
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    ++counts.arcs;
    next_.Arc(cx, cy, r, sa, ea);
  }

 private:
  TCurveSink& next_;
};

}  // namespace

// The dense run whose chords stray at most kDenseSagFraction of tol (drawing units) from the
// curve, or the densest within kDenseMaxSamples.
TDenseCurve SampleWithin(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, double tol) {
  long long divisions = kDenseStartDivisions;
  TDenseCurve dense = SampleCurve(routine, pts, p, static_cast<int>(divisions));
  const double target = kDenseSagFraction * std::ldexp(tol, dense.scaleExp);
  for (int round = 1; round < kDenseMaxRounds && dense.maxSag > target; ++round) {
    // The sag falls with the square of the step; aim a quarter below the target.
    const double factor = std::max(2.0, std::ceil(std::sqrt(dense.maxSag / target) * 1.25));
    const double perDivision = std::max(1.0, static_cast<double>(dense.points) / static_cast<double>(divisions));
    const double cap = std::min(static_cast<double>(kDenseMaxSamples) / perDivision, static_cast<double>(INT_MAX / 8));
    const long long next = static_cast<long long>(std::min(static_cast<double>(divisions) * factor, cap));
    if (next <= divisions) break;
    divisions = next;
    dense = SampleCurve(routine, pts, p, static_cast<int>(divisions));
  }
  return dense;
}

double ToleranceFloor(const TPointList& pts) {
  double size = 0;
  for (const TPoint& q : pts) {
    if (IsFinitePoint(q)) size = std::max({size, std::fabs(q.x), std::fabs(q.y)});
  }
  return kMinToleranceRel * size;
}

TCurveReport DrawCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, const TAccuracy& acc,
                       TCurveSink& sink, bool measure) {
  TCurveReport rep;
  TCountingSink out(sink);
  try {
    if (!acc.tolerance) {
      if (!measure) {
        if (!DrawCurve(routine, pts, p, out)) throw std::bad_alloc();
      } else {
        TFixedDeviation dev(routine, pts, p);
        TTeeSink tee(out, dev.Sink());
        if (!DrawCurve(routine, pts, p, tee)) throw std::bad_alloc();
        rep.deviation = dev.Finish();
        rep.measured = true;
      }
      rep.counts = out.counts;
      return rep;
    }

    rep.tolerance = true;
    const double floor = ToleranceFloor(pts);
    rep.tolUsed = acc.tol;
    if (!(rep.tolUsed >= floor)) rep.tolUsed = floor, rep.raised = true;
    if (!(rep.tolUsed > 0)) rep.tolUsed = std::max(floor, kEqTol), rep.raised = true;

    const TDenseCurve dense = SampleWithin(routine, pts, p, rep.tolUsed);
    // The dense run is in the figure's scale (see TDenseCurve::scaleExp): the fit works there
    // and its shapes are scaled back on their way out.
    const double fitTol = std::ldexp(rep.tolUsed, dense.scaleExp);
    TScaleBackSink back(out, -dense.scaleExp);
    double worst = 0;
    for (const TDenseItem& item : dense.items) {
      if (item.arc) {
        back.Arc(item.arcShape.cx, item.arcShape.cy, item.arcShape.r, item.arcShape.sa, item.arcShape.ea);
        continue;
      }
      worst = std::max(worst, acc.arcs ? FitChainArcs(item, fitTol, back) : FitChainLines(item, fitTol, back));
    }
    rep.counts = out.counts;
    rep.deviation = std::ldexp(worst, -dense.scaleExp);
    rep.measured = true;
    rep.met = rep.deviation <= rep.tolUsed;
  } catch (...) {
    // Out of memory: the curve is unfinished, so the sink is marked failed (nothing partial is
    // saved as complete); the deviation is not known.
    sink.Fail();
    rep.counts = out.counts;
    rep.measured = false;
  }
  return rep;
}

}  // namespace kq73
