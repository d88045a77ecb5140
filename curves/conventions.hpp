// What every curve kind shares: the figure a curve is drawn from (point count N, closed
// test), the parameters of a run, the knot/weight grid cells, and the emission of segments into a
// curve sink with accumulated parameter stepping.
#pragma once

#include <array>
#include <string>

#include "curves/curve_sink.hpp"
#include "curves/figure_points.hpp"
#include "curves/samples_in_order.hpp"
#include "util/plane.hpp"

namespace kq73 {

// The knot grid (SG1) and weight grid (SG2) cells of row 1, as the dialog holds them.
class TCurveGrids {
 public:
  virtual ~TCurveGrids() = default;
  virtual int KnotCount() const = 0;
  virtual int WeightCount() const = 0;
  virtual std::u16string KnotCell(int col) const = 0;
  virtual std::u16string WeightCell(int col) const = 0;
  virtual void SetWeightCell(int col, const std::u16string& text) = 0;
};

// The numbers of one run: divisions per span (kMinDivisions..kMaxDivisions of
// curves/ranges.hpp), the constant a (0..1), and the grids (NURBS only). DrawCurve draws
// nothing with a value outside its range, so no routine meets one.
struct TCurveParams {
  int Crv_n = 7;
  double Crv1_a = 0.5;
  TCurveGrids* Grids = nullptr;
};

// The figure a routine draws, built once per run by MakeFigure from a point list: points 1..N
// (at most 99) and whether the figure is closed (point N repeats point 1).
struct TFigure {
  int N = 0;
  bool closed = false;
  // The points are the list's times 2^scaleExp: a figure with coordinates near the
  // limit of a double is scaled into a safe range, and DrawCurve scales what the routine
  // draws back. 0 for every ordinary figure.
  int scaleExp = 0;
  std::array<TPoint, kLastPointNo + 1> P{};  // P[1..N]; every other entry holds (0, 0)

  // Point k (1-based); (0, 0) outside 1..N.
  TPoint operator()(int k) const { return k >= 1 && k <= N ? P[k] : TPoint{}; }
};

// A figure whose largest coordinate is beyond this is scaled by a power of two so that its
// largest coordinate lies between 1 and 2: squares, sums of squares and linear systems of
// such coordinates would overflow. Ordinary drawings stay far below it and keep their bytes.
inline constexpr double kScaleFigureAbove = 1e100;

// The figure of the list's points 1..99 (points beyond 99 are not drawn).
TFigure MakeFigure(const TPointList& pts);

// Draws a polyline into a sink, one segment per step, keeping the previous point.
class TSegmentWriter {
 public:
  explicit TSegmentWriter(TCurveSink& sink) : sink_(sink) {}
  // The point becomes the previous point; nothing is written.
  void MoveTo(TPoint p) { prev_ = p; }
  // Draws the segment from the previous point to p (the sink drops zero-length ones and
  // those with a non-finite end). p becomes the previous point.
  void LineTo(TPoint p);
  TPoint Prev() const { return prev_; }

 private:
  TCurveSink& sink_;
  TPoint prev_;
};

// One span by accumulated stepping: t starts at t0; the curve at t0 becomes the previous
// point (or, with joint = true, is joined to the previous point by a segment); then `steps`
// times t := t + dt (each sum rounded to double), evaluate and write a segment. eval must
// depend on t alone: a long span is evaluated on two threads (SampleInOrder).
// Returns the accumulated t after the last step.
template <class Eval>
double DrawSpan(TSegmentWriter& w, double t0, double dt, int steps, Eval eval, bool joint = false) {
  // The parameter of the next sample, reached by adding dt once per sample from t0 (SSE2
  // doubles: every sum is rounded to double, no FMA, no x87); each thread keeps its own.
  struct TStep {
    int k = 0;
    double t = 0;
  } start{0, t0};
  auto fill = [&eval, dt](TStep& at, int first, int last, TPoint* p) {
    for (; at.k < first; ++at.k) at.t = at.t + dt;
    for (; at.k < last; ++at.k) {
      p[at.k - first] = eval(at.t);
      at.t = at.t + dt;
    }
  };
  auto emit = [&w, joint](int k, TPoint p) {
    if (k == 0 && !joint)
      w.MoveTo(p);
    else
      w.LineTo(p);
  };
  SampleInOrder(steps + 1, start, fill, emit);
  double t = t0;
  for (int k = 0; k < steps; ++k) t = t + dt;
  return t;
}

}  // namespace kq73
