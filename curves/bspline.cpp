#include <cmath>

#include "curves/curves.hpp"
#include "curves/span_eval.hpp"

namespace kq73 {

// The centred cubic B-spline: nonzero on (-2, 2), 2/3 at 0.
double BSplineBasis(double x) {
  const double a = std::fabs(x);
  if (a < 1) return ((3 * a * a * a) - (6 * a * a) + 4) / 6;
  if (a < 2) return (((-(a - 2)) * (a - 2)) * (a - 2)) / 6;
  return 0;
}

namespace {

// The eight-entry control array of one window: its first and last points taken three times.
struct TWindow {
  TPoint C[8];
  TWindow(TPoint a, TPoint b, TPoint c, TPoint d) : C{a, a, a, b, c, d, d, d} {}

  // The window curve at t (-1 <= t <= 4): sum of shifted bases over the eight entries.
  TPoint At(double t) const {
    double sx = 0, sy = 0;
    for (int i = 0; i < 8; ++i) {
      const double wi = BSplineBasis(t - (i - 2));
      sx = sx + wi * C[i].x;
      sy = sy + wi * C[i].y;
    }
    return {sx, sy};
  }
};

}  // namespace

// Uniform cubic B-spline by windows of four points. Runs are chained: each run after the
// first of window 1 begins with a joint segment to its own first point (the writer drops it
// because the two points coincide up to rounding).
void CrvBSpline(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  const bool closed = fig.closed;
  if (N <= 3) return;  // no window
  const double dt = 1.0 / p.Crv_n;
  auto P = [&](int k) { return fig(k); };
  TSegmentWriter w(sink);

  auto run = [&](const TWindow& win, double t0, int steps, bool joint) {
    DrawSpan(w, t0, dt, steps, [&](double t) { return win.At(t); }, joint);
  };
  // The two spans across the closing point P_N = P_1, each drawn as its window's own span.
  auto wrapAround = [&](bool joint) {
    for (int g = 0; g <= 1; ++g)
      run(TWindow(P(N - 2 + g), P(N - 1 + g), P(1 + g), P(2 + g)), 1.0, p.Crv_n, joint);
  };

  for (int r = 1; r <= N - 3; ++r) {
    const bool joint = r != 1;
    double t0 = 1;
    int steps = p.Crv_n;
    if (!closed) {
      if (N == 4) {
        t0 = -1, steps = 5 * p.Crv_n;
      } else if (r == 1) {
        t0 = -1, steps = 3 * p.Crv_n;
      } else if (r == N - 3) {
        steps = 3 * p.Crv_n;
      }
    }
    if (closed && r == 1) wrapAround(joint);
    run(TWindow(P(r), P(r + 1), P(r + 2), P(r + 3)), t0, steps, joint);
    if (closed && r == N - 3) wrapAround(joint);
  }
}

// Uniform cubic B-spline span by span with the blending polynomials; each span starts from
// its own first point, so no joint segment is written.
void CrvBSpline2(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  const bool closed = fig.closed;
  // A single point would draw a stroke from the unindicated entry 0 towards it.
  if (N <= 1) return;
  const double dt = 1.0 / p.Crv_n;
  auto P = [&](int k) { return fig(k); };
  TSegmentWriter w(sink);

  for (int j = 0; j <= N - 1; ++j) {
    const TPoint Pa = j >= 1 ? P(j) : (closed ? P(N - 1) : P(1));
    const TPoint Pb = P(j + 1);
    const TPoint Pc = j <= N - 2 ? P(j + 2) : (closed && N >= 2 ? P(2) : P(N));
    const TPoint Pd = j <= N - 3 ? P(j + 3) : (closed && N >= 3 ? P(j - N + 4) : P(N));
    auto eval = [&](double t) { return BSplineSpanPoint(Pa, Pb, Pc, Pd, t); };

    double t = 0;
    // An open curve starts exactly at its first point.
    w.MoveTo(j == 0 && !closed ? P(1) : eval(t));
    for (int k = 0; k < p.Crv_n; ++k) {
      t = t + dt;
      w.LineTo(eval(t));
    }
  }
}

}  // namespace kq73
