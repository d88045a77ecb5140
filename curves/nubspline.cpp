// Kind 10: the non-uniform (chord-length) cubic B-spline through the indicated points, with
// natural ends for an open figure and periodic ends for a closed one.
#include <cmath>
#include <vector>

#include "curves/cubic_window.hpp"
#include "curves/curves.hpp"
#include "curves/samples_in_order.hpp"
#include "util/geometry.hpp"
#include "util/linsolve.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {
constexpr int kOrder = 4;   // cubic: four basis orders in a table
constexpr int kWindowM = 6;  // basis functions of an eight-knot span window
constexpr int kWindowKnots = 8;

// Cox-de Boor of all orders 1..4 at t: row r of N (m entries each) holds N_{c,r+1}(t).
void BasisTable(int m, double t, const double* T, int Tn, double* N) {
  for (int c = 0; c < kOrder * m; ++c) N[c] = 0.0;
  int J = 0;
  bool found = false;
  for (int c = 0; c < m && c + 1 < Tn; ++c) {
    if (!ClearlyBelow(t, T[c], kKnotIntervalTol) && ClearlyBelow(t, T[c + 1], kKnotIntervalTol)) {
      N[c] = 1.0;
      J = c;
      found = true;
    }
  }
  // The last interval is closed on the right, so t = T[m] evaluates as the limit from the left.
  // Only a parameter that lies in no interval takes it: applied on top of a match it would put a
  // second 1 into row 0, and in a span window whose last intervals are empty (the clamped end)
  // every basis value would come out 0, drawing a point at the origin.
  if (!found && m < Tn && !ClearlyBelow(t, T[m - 1]) && t <= T[m] + kEqTol) {
    N[m - 1] = 1.0;
    J = m - 1;
  }
  for (int k = 2; k <= kOrder; ++k) {
    const int i = k - 1;
    double* row = N + i * m;
    const double* low = N + (i - 1) * m;
    for (int s = J - i; s <= J; ++s) {
      if (s < 0) continue;
      double a = 0.0, b = 0.0;
      if (s + k - 1 < Tn && BeyondTol(T[s + k - 1], T[s]))
        a = (t - T[s]) * low[s] / (T[s + k - 1] - T[s]);
      if (s + 1 < m && s + k < Tn && BeyondTol(T[s + k], T[s + 1]))
        b = (T[s + k] - t) * low[s + 1] / (T[s + k] - T[s + 1]);
      row[s] = a + b;
    }
  }
}

// Derivative of a table: D row i = i * (N_{s,i}/(T[s+i]-T[s]) - N_{s+1,i}/(T[s+i+1]-T[s+1])).
// Linear in N, so a first-derivative table yields the second derivatives.
void BasisDeriv(int m, int k, const double* T, int Tn, const double* N, double* D) {
  for (int s = 0; s < m; ++s) D[s] = 0.0;
  for (int i = 1; i < k; ++i) {
    for (int s = 0; s < m; ++s) {
      double A = 0.0, B = 0.0;
      if (s + i < Tn && BeyondTol(T[s + i], T[s]))
        A = N[(i - 1) * m + s] / (T[s + i] - T[s]);
      if (s + 1 < m && s + i + 1 < Tn && BeyondTol(T[s + i + 1], T[s + 1]))
        B = N[(i - 1) * m + s + 1] / (T[s + i + 1] - T[s + 1]);
      D[i * m + s] = i * (A - B);
    }
  }
}

// The points the spline passes through: consecutive points whose chord is at most
// kChordMergeTol of the total length count as one point (the first of them is kept; the last
// point of the figure always stays, so the curve still ends on it). An empty chord would give
// two equal interpolation rows and a singular system.
std::vector<TPoint> DistinctPoints(const TFigure& fig, int n) {
  std::vector<TPoint> p(n);
  for (int k = 0; k < n; ++k) p[k] = fig(k + 1);
  double L = 0.0;
  for (int k = 0; k + 1 < n; ++k) L = L + Dist2P(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y);
  std::vector<TPoint> out;
  if (!(L > 0.0) || !std::isfinite(L)) return out;
  const double tol = kChordMergeTol * L;
  out.push_back(p[0]);
  for (int k = 1; k < n; ++k)
    if (Dist2P(out.back().x, out.back().y, p[k].x, p[k].y) > tol) out.push_back(p[k]);
  if (out.size() < 2) return {};
  const TPoint last = p[n - 1];
  if (out.back().x != last.x || out.back().y != last.y) out.back() = last;
  return out;
}

// The knots of the n points p: three at 0, the chord parameters divided by the total length
// (the spline is the same under this change of parameter, and the system no longer depends on
// the drawing's scale: its end rows would otherwise grow like 1/chord^2 and meet the solver's
// fixed pivot limit), three more at the end.
std::vector<double> ChordKnots(const std::vector<TPoint>& p) {
  const int n = static_cast<int>(p.size());
  const int Tn = n + 6;
  std::vector<double> s(n);
  s[0] = 0.0;
  for (int k = 0; k + 1 < n; ++k) s[k + 1] = s[k] + Dist2P(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y);
  const double L = s[n - 1];
  std::vector<double> T(Tn);
  for (int k = 0; k < 3; ++k) T[k] = 0.0;
  for (int k = 0; k < n; ++k) T[k + 3] = s[k] / L;
  for (int k = n + 3; k < Tn; ++k) T[k] = T[n + 2];
  return T;
}

// The n + 2 control points of the spline through the points p over the knots T: one row per
// point, then two end rows (natural ends for an open figure, periodic ones for a closed one).
// Empty when the system gives no finite solution.
std::vector<TPoint> ControlPoints(const std::vector<TPoint>& p, const std::vector<double>& T, bool closed) {
  const int n = static_cast<int>(p.size());
  const int m = n + 2;
  const int Tn = static_cast<int>(T.size());
  const int W = m + 1;
  std::vector<double> X(static_cast<std::size_t>(m) * W, 0.0), Y(X.size(), 0.0);
  std::vector<double> Nt(kOrder * m), D1(kOrder * m), D2(kOrder * m), D1e(kOrder * m),
      D2e(kOrder * m);
  for (int r = 0; r < n; ++r) {
    BasisTable(m, T[r + 3], T.data(), Tn, Nt.data());
    for (int c = 0; c < m; ++c) X[r * W + c] = Y[r * W + c] = Nt[3 * m + c];
    X[r * W + m] = p[r].x;
    Y[r * W + m] = p[r].y;
  }
  BasisTable(m, T[3], T.data(), Tn, Nt.data());
  BasisDeriv(m, kOrder, T.data(), Tn, Nt.data(), D1.data());
  BasisDeriv(m, kOrder, T.data(), Tn, D1.data(), D2.data());
  BasisTable(m, T[n + 2], T.data(), Tn, Nt.data());
  BasisDeriv(m, kOrder, T.data(), Tn, Nt.data(), D1e.data());
  BasisDeriv(m, kOrder, T.data(), Tn, D1e.data(), D2e.data());
  for (int c = 0; c < m; ++c) {
    double r0, r1;
    if (closed) {
      r0 = D2[3 * m + c] - D2e[3 * m + c];  // C''(0) = C''(1)
      r1 = D1[3 * m + c] - D1e[3 * m + c];  // C'(0) = C'(1)
    } else {
      r0 = D2[3 * m + c];   // C''(0) = 0
      r1 = D2e[3 * m + c];  // C''(1) = 0
    }
    X[n * W + c] = Y[n * W + c] = r0;
    X[(n + 1) * W + c] = Y[(n + 1) * W + c] = r1;
  }
  GaussJordan(W, m, X.data());
  GaussJordan(W, m, Y.data());
  std::vector<TPoint> Q(static_cast<std::size_t>(m));
  for (int c = 0; c < m; ++c) {
    if (!std::isfinite(X[c * W + m]) || !std::isfinite(Y[c * W + m])) return {};
    Q[static_cast<std::size_t>(c)] = {X[c * W + m], Y[c * W + m]};
  }
  return Q;
}

// Span j (1..n-1) of the spline: steps samples from its start, then exactly point end.
void DrawSpan(int j, const std::vector<double>& T, const std::vector<TPoint>& ctrl, int steps, TPoint end,
              TSegmentWriter& out) {
  double T8[kWindowKnots];
  TPoint Q[4];
  for (int i = 0; i < kWindowKnots; ++i) T8[i] = T[j - 1 + i];
  for (int i = 0; i < 4; ++i) Q[i] = ctrl[static_cast<std::size_t>(j - 1 + i)];
  const double h = (T8[4] - T8[3]) * 1.0 / steps;
  // The samples inside the middle interval (BasisTable's span 3) take the written-out basis.
  TCubicWindow window;
  const bool writtenOut = window.Set(T8);
  const double from = T8[3] - kKnotIntervalTol, below = T8[4] - kKnotIntervalTol;
  // The parameter of the next sample, reached by adding h once per sample from the span's
  // start (each thread that computes samples keeps its own).
  struct TStep {
    int k = 0;
    double t = 0;
  } start{0, T8[3]};
  auto fill = [&](TStep& at, int first, int last, TPoint* c) {
    for (; at.k < first; ++at.k) at.t = at.t + h;
    double N6[kOrder * kWindowM];
    for (; at.k < last; ++at.k) {
      const double* B = N6 + 3 * kWindowM;
      double order3[3], order4[4];
      if (writtenOut && !(at.t < from) && at.t < below) {
        window.Basis(at.t, order3, order4);
        B = order4;
      } else {
        BasisTable(kWindowM, at.t, T8, kWindowKnots, N6);
      }
      TPoint C;
      for (int i = 0; i < 4; ++i) {
        const double b = B[i];
        C.x = C.x + b * Q[i].x;
        C.y = C.y + b * Q[i].y;
      }
      c[at.k - first] = C;
      at.t = at.t + h;
    }
  };
  bool have_prev = false;
  auto emit = [&](int k, TPoint C) {
    if (!IsFinitePoint(C)) return;
    if (k > 0 && have_prev)
      out.LineTo(C);
    else
      out.MoveTo(C);
    have_prev = true;
  };
  SampleInOrder(steps, start, fill, emit);
  if (have_prev) out.LineTo(end);  // every span ends exactly on the next point
}

}  // namespace

void CrvNUBSplineFit(const TFigure& fig, const TCurveParams& prm, TCurveSink& sink) {
  const int N = fig.N;
  if (N < 2) return;
  const std::vector<TPoint> p = DistinctPoints(fig, N);
  const int n = static_cast<int>(p.size());
  if (n < 2) return;  // all points coincide: no curve exists
  const std::vector<double> T = ChordKnots(p);
  const std::vector<TPoint> ctrl = ControlPoints(p, T, fig.closed);
  if (ctrl.empty()) return;
  TSegmentWriter out(sink);
  for (int j = 1; j <= n - 1; ++j) DrawSpan(j, T, ctrl, prm.Crv_n, p[j], out);
}

}  // namespace kq73
