// Kind 1: the cardinal spline, a cubic Hermite span between neighbouring points with end
// tangents a * (next - previous) taken from the neighbours (a = 0.5 gives Catmull-Rom).
#include "curves/curves.hpp"

namespace kq73 {

void CrvCardinal(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  const int N = fig.N;
  const bool closed = fig.closed;
  if (N <= 1) return;  // no span
  const double dt = 1.0 / p.Crv_n;
  const double a = p.Crv1_a;
  TSegmentWriter w(sink);
  for (int j = 1; j <= N - 1; ++j) {
    const TPoint P0 = fig(j), P1 = fig(j + 1);
    // Neighbours: before the first span of a closed figure comes P_(N-1), after its last span
    // P_2, so both ends meet at P_1 with one tangent; an open end uses the span's own point.
    const TPoint A = j >= 2 ? fig(j - 1) : (closed ? fig(N - 1) : P0);
    const TPoint D = j <= N - 2 ? fig(j + 2) : (closed ? fig(2) : P1);
    // Difference first, then the factor a.
    const TPoint T0{a * (P1.x - A.x), a * (P1.y - A.y)};
    const TPoint T1{a * (D.x - P0.x), a * (D.y - P0.y)};
    const auto eval = [&](double t) {
      const double t2 = t * t, t3 = t2 * t;
      const double h00 = (2 * t3 - 3 * t2) + 1;
      const double h01 = -2 * t3 + 3 * t2;
      const double h10 = (t3 - 2 * t2) + t;
      const double h11 = t3 - t2;
      return TPoint{h00 * P0.x + h01 * P1.x + h10 * T0.x + h11 * T1.x,
                    h00 * P0.y + h01 * P1.y + h10 * T0.y + h11 * T1.y};
    };
    // Each span starts afresh at its own start point: no joint segment.
    DrawSpan(w, 0.0, dt, p.Crv_n, eval);
  }
}

}  // namespace kq73
