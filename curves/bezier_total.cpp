#include <algorithm>
#include <vector>

#include "curves/curves.hpp"
#include "util/geometry.hpp"

namespace kq73 {

// The binomial coefficient as a double, by the product of the factors (n - b + 1) / b.
double Binom(int n, int k) {
  const int kk = std::min(k, n - k);
  double r = 1;
  for (int b = 1; b <= kk; ++b) {
    const double f = static_cast<double>((n - b) + 1) / b;
    r = r * f;
  }
  return r;
}

// One Bezier curve of degree N - 1 over all counted points, drawn as Crv_n segments in all.
void CrvBezierTotal(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  if (N < 2) return;  // every point would be the same: no segment has a length
  const int m = N - 1;
  std::vector<TPoint> P(N);
  for (int j = 0; j < N; ++j) P[j] = fig(j + 1);
  // Binom depends on (m, j) only, so its values are the same at every point; taken once.
  std::vector<double> C(N);
  for (int j = 0; j <= m; ++j) C[j] = Binom(m, j);

  auto eval = [&](double t) {
    const double u = 1 - t;
    double sx = 0, sy = 0;
    for (int j = 0; j <= m; ++j) {
      const double wj = (PowN(u, m - j) * C[j]) * PowN(t, j);
      sx = sx + wj * P[j].x;
      sy = sy + wj * P[j].y;
    }
    return TPoint{sx, sy};
  };
  TSegmentWriter w(sink);
  DrawSpan(w, 0.0, 1.0 / p.Crv_n, p.Crv_n, eval);
}

}  // namespace kq73
