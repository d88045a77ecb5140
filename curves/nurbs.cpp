// Kind 13: the cubic NURBS with the indicated points as control points and the knots and
// weights of the two grids; drawn window by window, with a doubled end point at each end of
// an open figure and wrapped windows around a closed one.
#include <cmath>
#include <limits>
#include <string>

#include "curves/curves.hpp"
#include "curves/samples_in_order.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

constexpr int kMaxK = 4;                 // control points of a cubic window
constexpr int kMaxKnots = 2 * kMaxK;     // knots of a window
constexpr int kMaxWork = 2 * (2 * 3 + 1);  // BasisRow table for m = 2d, d <= 3

// One window: K control points with their weights and 2K knots.
struct TWindow {
  double KN[kMaxKnots] = {};
  double W[kMaxK] = {};
  TPoint P[kMaxK] = {};
};

// The grid cells as numbers. Without grids (no dialog) the defaults stand: knots 0, 1, ...
// and weights 1. A cell outside the grid holds no number and reads as 0.
class TGridNumbers {
 public:
  explicit TGridNumbers(TCurveGrids* g) : g_(g) {}
  double Knot(int j) const {
    if (!g_) return j;
    return j >= 0 && j < g_->KnotCount() ? TxtToFlt(g_->KnotCell(j)) : 0.0;
  }
  double Weight(int j) const {
    if (!g_) return 1.0;
    return j >= 0 && j < g_->WeightCount() ? TxtToFlt(g_->WeightCell(j)) : 0.0;
  }
  // The closing point of a closed figure takes the first point's weight: the first cell's
  // text is copied into the last cell when the two differ.
  void ApplyFirstWeightRule(int last) {
    if (!g_ || last <= 0 || last >= g_->WeightCount() || g_->WeightCount() <= 0) return;
    if (BeyondTol(Weight(0), Weight(last))) g_->SetWeightCell(last, g_->WeightCell(0));
  }

 private:
  TCurveGrids* g_;
};

enum TSpanMode { kInner = 0, kFirst = 1, kLast = 2 };

// Draws the window's span [KN[d], KN[d+1]] with steps + 1 samples at accumulated parameters.
// kFirst starts exactly on P[0]; kLast starts at S and ends exactly on P[d]. A sample whose
// weight sum vanishes takes P[1] or P[2] when that weight vanishes, and is void otherwise; a
// void or non-finite sample writes nothing. E is the last point reached (unchanged when the
// span reaches none).
void NurbsSpan(TSegmentWriter& out, TSpanMode mode, int K, int d, int steps, const TWindow& win,
               TPoint S, TPoint& E) {
  const int m = K + d - 1;
  const double inv = 1.0 / steps;
  const double h = (win.KN[d + 1] - win.KN[d]) * inv;
  // The parameter of the next sample, reached by adding h once per sample from the span's
  // start (each thread that computes samples keeps its own).
  struct TStep {
    int i = 0;
    double t = 0;
  } start{0, win.KN[d]};
  // Samples first .. last - 1; a void sample is written as a point that is not finite.
  auto fill = [&](TStep& at, int first, int last, TPoint* q) {
    for (; at.i < first; ++at.i) at.t = at.t + h;
    double work[kMaxWork];
    const double* N = work + (d % 2) * (m + 1);
    for (; at.i < last; ++at.i) {
      int J = 0;
      BasisRow(d + 1, m, at.t, J, win.KN, 2 * K, work);
      double Sx = 0.0, Sy = 0.0, Sw = 0.0;
      for (int c = 0; c <= d; ++c) {
        Sx = Sx + win.P[c].x * win.W[c] * N[c];
        Sy = Sy + win.P[c].y * win.W[c] * N[c];
        Sw = Sw + win.W[c] * N[c];
      }
      constexpr double kVoid = std::numeric_limits<double>::quiet_NaN();
      TPoint Q{kVoid, kVoid};  // void sample
      if (BeyondTol(Sw, 0)) {
        Q = {Sx / Sw, Sy / Sw};
      } else if (IsZero(win.W[1])) {
        Q = win.P[1];
      } else if (IsZero(win.W[2])) {
        Q = win.P[2];
      }
      q[at.i - first] = Q;
      at.t = at.t + h;
    }
  };
  bool have_prev = false;
  auto emit = [&](int i, TPoint Q) {
    const bool valid = IsFinitePoint(Q);  // void, or overflowed: dropped, never written
    if (i == 0) {
      if (mode == kFirst) {
        out.MoveTo(win.P[0]);
        have_prev = true;
      } else if (mode == kLast) {
        out.MoveTo(S);
        have_prev = true;
      } else if (valid) {
        out.MoveTo(Q);
        have_prev = true;
      }
    } else if (mode == kLast && i == steps) {
      out.LineTo(win.P[d]);
      have_prev = true;
    } else if (valid) {
      // A span whose first samples were void starts at its first valid sample.
      if (have_prev)
        out.LineTo(Q);
      else
        out.MoveTo(Q);
      have_prev = true;
    }
  };
  SampleInOrder(steps + 1, start, fill, emit);
  if (have_prev) E = out.Prev();
}

}  // namespace

void CrvNurbs(const TFigure& fig, const TCurveParams& prm, TCurveSink& sink) {
  const int n = fig.N;
  if (n <= 2) return;
  const bool closed = fig.closed;
  const int d = n == 3 ? 2 : 3;
  const int K = d + 1;
  const int steps = prm.Crv_n;
  TGridNumbers g(prm.Grids);
  auto p = [&fig](int k) { return fig(k); };  // p(k): indicated point k (1-based)
  TSegmentWriter out(sink);
  TPoint E = p(1);
  TWindow win;

  auto inner = [&](int k) {
    for (int j = 0; j < 2 * K; ++j) win.KN[j] = g.Knot(k + j);
    for (int j = 0; j <= d; ++j) {
      win.W[j] = g.Weight(k + j);
      win.P[j] = p(k + j + 1);
    }
    NurbsSpan(out, kInner, K, d, steps, win, E, E);
  };

  if (!closed) {
    // First span: the first knot and the first point doubled.
    win.KN[0] = g.Knot(0);
    for (int j = 1; j < 2 * K; ++j) win.KN[j] = g.Knot(j - 1);
    win.W[0] = g.Weight(0);
    win.P[0] = p(1);
    for (int j = 1; j <= d; ++j) {
      win.W[j] = g.Weight(j - 1);
      win.P[j] = p(j);
    }
    NurbsSpan(out, kFirst, K, d, steps, win, E, E);
    for (int k = 0; k <= n - K; ++k) inner(k);
    // Last span: the last knot and the last point doubled.
    const int e = n - d;
    for (int j = 0; j <= 2 * K - 2; ++j) win.KN[j] = g.Knot(e + j);
    win.KN[2 * K - 1] = win.KN[2 * K - 2];
    for (int j = 0; j < d; ++j) {
      win.W[j] = g.Weight(e + j);
      win.P[j] = p(e + j + 1);
    }
    win.W[d] = win.W[d - 1];
    win.P[d] = win.P[d - 1];
    const TPoint S = E;
    NurbsSpan(out, kLast, K, d, steps, win, S, E);
    return;
  }

  const int nd = n - 1;  // distinct points; p(n) repeats p(1)
  g.ApplyFirstWeightRule(n - 1);
  // First span: the last distinct point wrapped in front of p(1), its knots shifted back.
  const double delta = std::fabs(g.Knot(K + nd - 1) - g.Knot(K + nd - 2));
  for (int j = 0; j <= d; ++j) win.KN[j] = g.Knot(j) - delta;
  for (int j = K; j < 2 * K; ++j) win.KN[j] = g.Knot(j - 1);
  win.W[0] = g.Weight(nd - 1);
  win.P[0] = p(nd);
  for (int j = 1; j <= d; ++j) {
    win.W[j] = g.Weight(j - 1);
    win.P[j] = p(j);
  }
  NurbsSpan(out, kInner, K, d, steps, win, E, E);
  for (int k = 0; k <= nd - K + 1; ++k) inner(k);
  // Last span: p(1) and p(2) wrapped behind the last distinct point, knots shifted forward.
  const int e = nd - K + 2;
  const double delta2 = std::fabs(g.Knot(K) - g.Knot(K - 1));
  for (int j = 0; j <= 2 * K - 2; ++j) win.KN[j] = g.Knot(e + j);
  win.KN[2 * K - 1] = win.KN[2 * K - 2] + delta2;  // built from the grid value first
  win.KN[2 * K - 2] = win.KN[2 * K - 3] + delta2;
  for (int j = 0; j < d; ++j) {
    win.W[j] = g.Weight(e + j);
    win.P[j] = p(e + j + 1);
  }
  win.P[d] = p(2);
  win.W[d] = g.Weight(1);
  NurbsSpan(out, kInner, K, d, steps, win, E, E);
}

}  // namespace kq73
