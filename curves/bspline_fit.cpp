#include <vector>

#include "curves/curves.hpp"
#include "curves/span_eval.hpp"
#include "util/linsolve.hpp"

namespace kq73 {

namespace {

// The joint equations of M control points in rows of W = M + 1 numbers (the last one left
// for the right side). Coefficients are added: they only ever meet in one column for a closed
// figure of two points, whose rows must read 2/3 Q_0 + 1/3 Q_1 = P_1 and 1/3 Q_0 + 2/3 Q_1 =
// P_2 so that the curve passes through both points.
std::vector<double> JointRows(int M, bool closed) {
  const double kSixth = 1.0 / 6.0, kTwoThirds = 2.0 / 3.0;
  const int W = M + 1;
  std::vector<double> X(static_cast<std::size_t>(M) * W, 0.0);
  auto a = [&](int row, int col) -> double& { return X[static_cast<std::size_t>(row) * W + col]; };
  for (int k = 0; k < M; ++k) {
    if (k == 0 && !closed) {
      a(0, 0) = 1;  // Q_0 = P_1
    } else if (k == M - 1 && !closed) {
      a(k, k) = 1;  // Q_{M-1} = P_M
    } else {
      const int prev = k == 0 ? M - 1 : k - 1, next = k == M - 1 ? 0 : k + 1;
      a(k, prev) += kSixth;
      a(k, k) += kTwoThirds;
      a(k, next) += kSixth;
    }
  }
  return X;
}

// The control points Q_0..Q_{M-1} whose span joints are points 1..M of the figure.
std::vector<TPoint> ControlPoints(const TFigure& fig, int M, bool closed) {
  const int W = M + 1;
  std::vector<double> X = JointRows(M, closed);
  std::vector<double> Y = X;
  for (int k = 0; k < M; ++k) {
    const TPoint v = fig(k + 1);
    X[static_cast<std::size_t>(k) * W + M] = v.x;
    Y[static_cast<std::size_t>(k) * W + M] = v.y;
  }
  GaussJordan(W, M, X.data());
  GaussJordan(W, M, Y.data());
  std::vector<TPoint> q(static_cast<std::size_t>(M));
  for (int c = 0; c < M; ++c)
    q[static_cast<std::size_t>(c)] = {X[static_cast<std::size_t>(c) * W + M], Y[static_cast<std::size_t>(c) * W + M]};
  return q;
}

// Control point c: wrapped around a closed figure's, held at the ends of an open one's.
TPoint ControlAt(const std::vector<TPoint>& q, int c, bool closed) {
  const int M = static_cast<int>(q.size());
  if (closed)
    c = (c % M + M) % M;
  else
    c = c < 0 ? 0 : (c > M - 1 ? M - 1 : c);
  return q[static_cast<std::size_t>(c)];
}

}  // namespace

// Uniform cubic B-spline through the points: the control points Q_0..Q_{M-1} are solved so
// that every span joint (Q_{k-1} + 4 Q_k + Q_{k+1}) / 6 is an indicated point.
void CrvBSplineFit(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  const bool closed = fig.closed;
  const int M = closed ? N - 1 : N;  // the closing point repeats P_1
  if (M <= 1) return;                // one distinct point: nothing of any length

  const std::vector<TPoint> q = ControlPoints(fig, M, closed);
  auto Q = [&](int c) { return ControlAt(q, c, closed); };

  const double dt = 1.0 / p.Crv_n;
  const int spans = closed ? M : M - 1;
  TSegmentWriter w(sink);
  for (int k = 0; k < spans; ++k) {
    const TPoint Qa = Q(k - 1), Qb = Q(k), Qc = Q(k + 1), Qd = Q(k + 2);
    auto eval = [&](double t) { return BSplineSpanPoint(Qa, Qb, Qc, Qd, t); };
    double t = 0;
    if (k == 0)
      w.MoveTo(closed ? eval(t) : fig(1));  // an open curve starts exactly at P_1
    else
      w.LineTo(eval(t));  // joint segment, of no length up to rounding
    for (int s = 1; s <= p.Crv_n; ++s) {
      t = t + dt;
      // An open curve ends exactly at P_M.
      w.LineTo(!closed && k == spans - 1 && s == p.Crv_n ? fig(M) : eval(t));
    }
  }
}

}  // namespace kq73
