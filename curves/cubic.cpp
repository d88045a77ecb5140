#include "curves/curves.hpp"

namespace kq73 {

namespace {

// The cubic through X0..X3 at the parameters -1, 0, 1, 2 (Lagrange form).
TPoint CubicPoint(const TPoint X[4], double t) {
  const double w0 = ((-t) * (t - 1)) * (t - 2) / 6;
  const double w1 = ((t + 1) * (t - 1)) * (t - 2) / 2;
  const double w2 = ((-(t + 1)) * t) * (t - 2) / 2;
  const double w3 = ((t + 1) * t) * (t - 1) / 6;
  return {w0 * X[0].x + w1 * X[1].x + w2 * X[2].x + w3 * X[3].x,
          w0 * X[0].y + w1 * X[1].y + w2 * X[2].y + w3 * X[3].y};
}

// The parabola through X0..X2 at the parameters -1, 0, 1 (Lagrange form).
TPoint ParabolaPoint(const TPoint X[3], double t) {
  const double w0 = (t * (t - 1)) / 2;
  const double w1 = (1 + t) * (1 - t);
  const double w2 = ((t + 1) * t) / 2;
  return {w0 * X[0].x + w1 * X[1].x + w2 * X[2].x, w0 * X[0].y + w1 * X[1].y + w2 * X[2].y};
}

// The straight line from X0 (t = 0) to X1 (t = 1).
TPoint LinePoint(const TPoint X[2], double t) {
  const double w0 = 1 - t;
  return {w0 * X[0].x + t * X[1].x, w0 * X[0].y + t * X[1].y};
}

}  // namespace

// Piecewise cubic functions: span j is one unit of the cubic through the four surrounding
// points; neighbouring spans share their points but not their tangents.
void CrvCubic(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  const bool closed = fig.closed;
  if (N <= 1) return;
  const double dt = 1.0 / p.Crv_n;
  auto P = [&](int k) { return fig(k); };
  TSegmentWriter w(sink);

  // Fewer than four points give no cubic through counted points only: two points draw their
  // straight segment, three open points the parabola through them.
  if (N == 2) {
    const TPoint X[2] = {P(1), P(2)};
    DrawSpan(w, 0.0, dt, p.Crv_n, [&](double t) { return LinePoint(X, t); });
    return;
  }
  if (N == 3 && !closed) {
    const TPoint X[3] = {P(1), P(2), P(3)};
    DrawSpan(w, -1.0, dt, p.Crv_n, [&](double t) { return ParabolaPoint(X, t); });
    DrawSpan(w, 0.0, dt, p.Crv_n, [&](double t) { return ParabolaPoint(X, t); });
    return;
  }

  for (int j = 1; j <= N - 1; ++j) {
    TPoint X[4];
    double t0 = 0;
    if (j == 1) {
      if (closed) {
        X[0] = P(N - 1), X[1] = P(1), X[2] = P(2), X[3] = P(3);
      } else {
        X[0] = P(1), X[1] = P(2), X[2] = P(3), X[3] = P(4);
        t0 = -1;
      }
    } else if (j == N - 1) {
      if (closed) {
        X[0] = P(N - 2), X[1] = P(N - 1), X[2] = P(N), X[3] = P(2);
      } else {
        X[0] = P(N - 3), X[1] = P(N - 2), X[2] = P(N - 1), X[3] = P(N);
        t0 = 1;
      }
    } else {
      X[0] = P(j - 1), X[1] = P(j), X[2] = P(j + 1), X[3] = P(j + 2);
    }
    DrawSpan(w, t0, dt, p.Crv_n, [&](double t) { return CubicPoint(X, t); });
  }
}

}  // namespace kq73
