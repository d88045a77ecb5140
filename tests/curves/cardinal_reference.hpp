// An independent cardinal spline for tests: the matrix form of the curve through four
// neighbouring points, evaluated at the accumulated parameter values of a run.
#pragma once

#include <cmath>
#include <vector>

#include "support/curve_support.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {

// p(t) = [t^3 t^2 t 1] M [A P0 P1 D] with the cardinal basis matrix for tension s.
inline TPoint CardinalMatrixPoint(double s, TPoint A, TPoint P0, TPoint P1, TPoint D, double t) {
  const double M[4][4] = {{-s, 2 - s, s - 2, s}, {2 * s, s - 3, 3 - 2 * s, -s}, {-s, 0, s, 0}, {0, 1, 0, 0}};
  const double T[4] = {t * t * t, t * t, t, 1};
  const TPoint G[4] = {A, P0, P1, D};
  TPoint out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      out.x += T[r] * M[r][c] * G[c].x;
      out.y += T[r] * M[r][c] * G[c].y;
    }
  return out;
}

// The segments a cardinal spline of tension a through pts writes with n steps per span
// (an open end borrows the span's own point as its missing neighbour; a closed figure wraps
// around P_1 = P_N). Segments without length are left out, as the writer drops them.
inline std::vector<Seg> CardinalReference(const std::vector<TPoint>& pts, double a, int n) {
  std::vector<Seg> out;
  const int N = static_cast<int>(pts.size());
  if (N < 2) return out;
  const bool closed = std::fabs(pts[N - 1].x - pts[0].x) <= kEqTol && std::fabs(pts[N - 1].y - pts[0].y) <= kEqTol;
  const double dt = 1.0 / n;
  for (int j = 0; j + 1 < N; ++j) {
    const TPoint A = j > 0 ? pts[j - 1] : (closed ? pts[N - 2] : pts[j]);
    const TPoint D = j + 2 < N ? pts[j + 2] : (closed ? pts[1] : pts[j + 1]);
    double t = 0;
    TPoint prev = pts[j];
    for (int k = 0; k < n; ++k) {
      t += dt;
      const TPoint q = CardinalMatrixPoint(a, A, pts[j], pts[j + 1], D, t);
      if (!(std::fabs(q.x - prev.x) < kEqTol && std::fabs(q.y - prev.y) < kEqTol))
        out.push_back({prev.x, prev.y, q.x, q.y});
      prev = q;
    }
  }
  return out;
}

}  // namespace kq73::test
