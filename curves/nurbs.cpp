// Kind 13: the cubic NURBS with the indicated points as control points and the knots and
// weights of the two grids; drawn window by window, with a doubled end point at each end of
// an open figure and wrapped windows around a closed one.
#include <cmath>
#include <limits>
#include <string>

#include "curves/cubic_window.hpp"
#include "curves/curves.hpp"
#include "curves/samples_in_order.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

constexpr int kMaxK = kNurbsDegree + 1;  // control points of a cubic window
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

// The window's point at t (degree d, m = K + d - 1 basis functions, work for BasisRow); a sample
// whose weight sum vanishes is P[1] or P[2] when that weight vanishes, and void (not finite)
// otherwise.
// The basis values N[0 .. d] come from BasisRow at t, or from the written-out cubic window
// (cubic: its own knots are win.KN) when t lies where BasisRow finds span 3.
TPoint NurbsSample(const TWindow& win, int K, int d, int m, double t, double* work, const TCubicWindow* cubic) {
  const double* N = work + (d % 2) * (m + 1);
  double order3[3], order4[4];
  if (cubic != nullptr && cubic->InMiddleSpan(t)) {
    cubic->Basis(t, order3, order4);
    N = order4;
  } else {
    int J = 0;
    BasisRow(d + 1, m, t, J, win.KN, 2 * K, work);
  }
  double Sx = 0.0, Sy = 0.0, Sw = 0.0;
  for (int c = 0; c <= d; ++c) {
    Sx = Sx + win.P[c].x * win.W[c] * N[c];
    Sy = Sy + win.P[c].y * win.W[c] * N[c];
    Sw = Sw + win.W[c] * N[c];
  }
  if (BeyondTol(Sw, 0)) return {Sx / Sw, Sy / Sw};
  if (IsZero(win.W[1])) return win.P[1];
  if (IsZero(win.W[2])) return win.P[2];
  constexpr double kVoid = std::numeric_limits<double>::quiet_NaN();
  return {kVoid, kVoid};
}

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
  // A cubic window in order takes the written-out basis on its middle span.
  TCubicWindow cubic;
  const TCubicWindow* written = d == 3 && K == 4 && cubic.Set(win.KN) ? &cubic : nullptr;
  // Samples first .. last - 1; a void sample is written as a point that is not finite.
  auto fill = [&](TStep& at, int first, int last, TPoint* q) {
    for (; at.i < first; ++at.i) at.t = at.t + h;
    double work[kMaxWork];
    for (; at.i < last; ++at.i) {
      q[at.i - first] = NurbsSample(win, K, d, m, at.t, work, written);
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

// The windows of one curve drawn in order: the grids, the points, the last point reached.
struct TNurbsRun {
  const TFigure& fig;
  TGridNumbers g;
  TSegmentWriter out;
  int d, K, steps;
  TPoint E;
  TWindow win;

  TPoint p(int k) const { return fig(k); }  // p(k): indicated point k (1-based)
  void Span(TSpanMode mode, TPoint S) { NurbsSpan(out, mode, K, d, steps, win, S, E); }
  // The window of the grids and points from k on.
  void Inner(int k) {
    for (int j = 0; j < 2 * K; ++j) win.KN[j] = g.Knot(k + j);
    for (int j = 0; j <= d; ++j) {
      win.W[j] = g.Weight(k + j);
      win.P[j] = p(k + j + 1);
    }
    Span(kInner, E);
  }
  void Open(int n);
  void Closed(int n);
};

void TNurbsRun::Open(int n) {
  // First span: the first knot and the first point doubled.
  win.KN[0] = g.Knot(0);
  for (int j = 1; j < 2 * K; ++j) win.KN[j] = g.Knot(j - 1);
  win.W[0] = g.Weight(0);
  win.P[0] = p(1);
  for (int j = 1; j <= d; ++j) {
    win.W[j] = g.Weight(j - 1);
    win.P[j] = p(j);
  }
  Span(kFirst, E);
  for (int k = 0; k <= n - K; ++k) Inner(k);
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
  Span(kLast, S);
}

void TNurbsRun::Closed(int n) {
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
  Span(kInner, E);
  for (int k = 0; k <= nd - K + 1; ++k) Inner(k);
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
  Span(kInner, E);
}

}  // namespace

void CrvNurbs(const TFigure& fig, const TCurveParams& prm, TCurveSink& sink) {
  const int n = fig.N;
  if (n <= 2) return;
  const int d = NurbsDegree(n);
  TNurbsRun run{fig, TGridNumbers(prm.Grids), TSegmentWriter(sink), d, d + 1, prm.Crv_n, fig(1), TWindow{}};
  if (fig.closed)
    run.Closed(n);
  else
    run.Open(n);
}

}  // namespace kq73
