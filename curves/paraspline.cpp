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
      if (std::fabs(q) > kEqTol)
        for (int j = k + 1; j < n; ++j) A(i, j) = A(i, j) - q * A(k, j);
    }
  }
}

// Solves with the factors of a for the x (flag 0) or y (flag 1) of points 1 ... n into b.
void LuSolvePts(const TJGdata& JG, int flag, int n, const double* a, double* b) {
  auto A = [a, n](int r, int c) { return a[c * n + r]; };
  auto f = [&JG, flag](int r) {
    const TPoint p = IPoint(JG, r + 1);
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

void CrvParaSpline(TJGdata& JG, const TCurveParams& prm) {
  try {
    const int n = CountPoints(JG);
    if (n < 2) return;
    const bool closed = IsClosedFigure(JG, n);
    const int nd = closed ? n - 1 : n;  // size of the system
    if (closed && nd < 2) return;       // one distinct point: no curve
    const int K = closed ? 4 : para::OpenOrder(n);
    const int m = closed ? nd + 3 : n;
    const std::vector<double> T = closed ? para::ClosedKnots(nd) : para::OpenKnots(n, K);
    const int Tn = static_cast<int>(T.size());
    std::vector<double> E(2 * (m + 1));
    const double* Nrow = E.data() + ((K - 1) % 2) * (m + 1);

    // Interpolation matrix: row r holds the basis (wrapped when closed) at parameter r.
    std::vector<double> a(static_cast<std::size_t>(nd) * nd, 0.0);
    int J = 0;
    for (int r = 0; r < nd; ++r) {
      BasisRow(K, m, r, J, T.data(), Tn, E.data());
      for (int g = 0; g < m; ++g) {
        const int c = closed ? para::WrapIndex(g, nd) : g;
        a[c * nd + r] = a[c * nd + r] + Nrow[g];
      }
    }
    LuDecomp(nd, a.data());
    std::vector<double> bx(nd), by(nd);
    LuSolvePts(JG, 0, nd, a.data(), bx.data());
    LuSolvePts(JG, 1, nd, a.data(), by.data());
    std::vector<TPoint> Q(nd);
    for (int c = 0; c < nd; ++c) {
      Q[c] = {bx[c], by[c]};
      if (!para::IsFinitePoint(Q[c])) return;
    }

    const double inv = 1.0 / prm.Crv_n;
    const int S = (n - 1) * prm.Crv_n + 1;
    TSegmentWriter out(JG);
    TPoint F;
    bool started = false;
    for (int k = 0; k < S; ++k) {
      const double t = k * inv;  // a fresh product for every sample
      BasisRow(K, m, t, J, T.data(), Tn, E.data());
      TPoint C = closed ? para::ClosedPoint(m, nd, J, E.data(), Q.data())
                        : para::OpenPoint(K, m, J, E.data(), Q.data());
      if (closed && k == S - 1 && started) C = F;  // the outline closes exactly
      if (!para::IsFinitePoint(C)) continue;        // never written: the sample is dropped
      if (!started) {
        F = C;
        out.MoveTo(C);
        started = true;
        continue;
      }
      out.LineTo(C);
    }
  } catch (...) {
    // Out of memory: nothing more is drawn.
  }
}

}  // namespace kq73
