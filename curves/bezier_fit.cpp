#include <vector>

#include "curves/curves.hpp"
#include "curves/span_eval.hpp"
#include "util/linsolve.hpp"

namespace kq73 {

// A cubic Bezier span between each pair of neighbouring points; the inner control points
// A_s, B_s are solved so that neighbouring spans join with equal first and second
// derivatives (open: zero second derivative at both ends; closed: the joint rule at P_1 too).
void CrvBezierFit(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  const bool closed = fig.closed;
  if (N < 2) return;
  // Two equal points have no span of any length; the closing rows would overwrite each other
  // and give a stroke towards the origin.
  if (closed && N == 2) return;

  const int R = 2 * N - 2, W = 2 * N - 1;
  std::vector<double> X(static_cast<std::size_t>(R) * W, 0.0);
  auto a = [&](int row, int col) -> double& { return X[static_cast<std::size_t>(row) * W + col]; };
  for (int s = 0; s <= N - 3; ++s) {
    a(2 * s, 2 * s + 1) = 1;  // B_s + A_{s+1} = 2 P_{s+2}
    a(2 * s, 2 * s + 2) = 1;
    a(2 * s + 1, 2 * s) = 1;  // A_s - 2 B_s + 2 A_{s+1} - B_{s+1} = 0
    a(2 * s + 1, 2 * s + 1) = -2;
    a(2 * s + 1, 2 * s + 2) = 2;
    a(2 * s + 1, 2 * s + 3) = -1;
  }
  if (!closed) {
    a(2 * N - 4, 0) = 2;  // 2 A_0 - B_0 = P_1
    a(2 * N - 4, 1) = -1;
    a(2 * N - 3, 2 * N - 4) = -1;  // -A_{N-2} + 2 B_{N-2} = P_N
    a(2 * N - 3, 2 * N - 3) = 2;
  } else {
    a(2 * N - 4, 0) = 1;  // A_0 + B_{N-2} = 2 P_N
    a(2 * N - 4, 2 * N - 3) = 1;
    a(2 * N - 3, 0) = 2;  // 2 A_0 - B_0 + A_{N-2} - 2 B_{N-2} = 0
    a(2 * N - 3, 1) = -1;
    a(2 * N - 3, 2 * N - 4) = 1;
    a(2 * N - 3, 2 * N - 3) = -2;
  }
  std::vector<double> Y = X;

  auto P = [&](int k) { return fig(k); };
  auto rhs = [&](int row, TPoint v) {
    X[static_cast<std::size_t>(row) * W + W - 1] = v.x;
    Y[static_cast<std::size_t>(row) * W + W - 1] = v.y;
  };
  for (int s = 0; s <= N - 3; ++s) rhs(2 * s, {2 * P(s + 2).x, 2 * P(s + 2).y});
  if (!closed) {
    rhs(2 * N - 4, P(1));
    rhs(2 * N - 3, P(N));
  } else {
    rhs(2 * N - 4, {2 * P(N).x, 2 * P(N).y});
  }
  GaussJordan(W, R, X.data());
  GaussJordan(W, R, Y.data());
  auto sol = [&](int c) {
    return TPoint{X[static_cast<std::size_t>(c) * W + W - 1], Y[static_cast<std::size_t>(c) * W + W - 1]};
  };

  const double dt = 1.0 / p.Crv_n;
  TSegmentWriter w(sink);
  for (int l = 1; l <= N - 1; ++l) {
    const TPoint X0 = P(l), X1 = sol(2 * (l - 1)), X2 = sol(2 * (l - 1) + 1), X3 = P(l + 1);
    DrawSpan(w, 0.0, dt, p.Crv_n, [&](double t) { return BezierPoint(X0, X1, X2, X3, t); });
  }
}

}  // namespace kq73
