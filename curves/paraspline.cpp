// Kind 11: the cubic parametric spline through the indicated points, parameterised by point
// number: not-a-knot ends for an open figure, a periodic uniform spline for a closed one.
#include <cmath>
#include <vector>

#include "curves/curves.hpp"
#include "curves/para_knots.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// LU factors of the n x n matrix a (column-major: entry (r, c) at c * n + r), no pivoting.
// Multipliers of magnitude at most kEqTol update nothing, which keeps the zero band intact.
void LuDecomp(int n, double* a) {
  auto A = [a, n](int r, int c) -> double& { return a[c * n + r]; };
  for (int k = 0; k + 1 < n; ++k) {
    const double piv = A(k, k);
    for (int i = k + 1; i < n; ++i) {
      const double q = A(i, k) / piv;
      A(i, k) = q;
      if (BeyondTol(q, 0))
        for (int j = k + 1; j < n; ++j) A(i, j) = A(i, j) - q * A(k, j);
    }
  }
}

// Solves with the factors of a for the x (flag 0) or y (flag 1) of points 1 ... n into b.
void LuSolvePts(const TFigure& fig, int flag, int n, const double* a, double* b) {
  auto A = [a, n](int r, int c) { return a[c * n + r]; };
  auto f = [&fig, flag](int r) {
    const TPoint p = fig(r + 1);
    return flag == 0 ? p.x : p.y;
  };
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < i; ++j) sum = sum + A(i, j) * b[j];
    b[i] = f(i) - sum;
  }
  b[n - 1] = b[n - 1] / A(n - 1, n - 1);
  for (int i = n - 2; i >= 0; --i) {
    double sum = 0.0;
    for (int j = i + 1; j < n; ++j) sum = sum + A(i, j) * b[j];
    b[i] = (b[i] - sum) / A(i, i);
  }
}

}  // namespace

void CrvParaSpline(const TFigure& fig, const TCurveParams& prm, TCurveSink& sink) {
  para::TFrame f;
  if (!f.Build(fig)) return;
  const int nd = f.nd;  // size of the system
  const double* Nrow = f.E.data() + ((f.K - 1) % 2) * (f.m + 1);

  // Interpolation matrix: row r holds the basis (wrapped when closed) at parameter r.
  std::vector<double> a(static_cast<std::size_t>(nd) * nd, 0.0);
  for (int r = 0; r < nd; ++r) {
    f.Basis(r);
    for (int g = 0; g < f.m; ++g) {
      const int c = f.closed ? para::WrapIndex(g, nd) : g;
      a[c * nd + r] = a[c * nd + r] + Nrow[g];
    }
  }
  LuDecomp(nd, a.data());
  std::vector<double> bx(nd), by(nd);
  LuSolvePts(fig, 0, nd, a.data(), bx.data());
  LuSolvePts(fig, 1, nd, a.data(), by.data());
  std::vector<TPoint> Q(nd);
  for (int c = 0; c < nd; ++c) {
    Q[c] = {bx[c], by[c]};
    if (!IsFinitePoint(Q[c])) return;
  }
  f.Draw(sink, prm.Crv_n, Q.data(), true);
}

}  // namespace kq73
