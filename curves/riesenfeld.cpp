// Kind 12: the cubic Riesenfeld spline: a B-spline with the indicated points as its control
// points, clamped at both ends when open and periodic uniform when closed.
#include <vector>

#include "curves/curves.hpp"
#include "curves/para_knots.hpp"

namespace kq73 {

void CrvRiesenfeld(TJGdata& JG, const TCurveParams& prm) {
  try {
    const int n = CountPoints(JG);
    if (n < 2) return;
    const bool closed = IsClosedFigure(JG, n);
    const int nd = closed ? n - 1 : n;  // control points
    if (closed && nd < 2) return;       // one distinct point: no curve
    const int K = closed ? 4 : para::OpenOrder(n);
    const int m = closed ? nd + 3 : n;
    const std::vector<double> T = closed ? para::ClosedKnots(nd) : para::OpenKnots(n, K);
    const int Tn = static_cast<int>(T.size());
    std::vector<double> E(2 * (m + 1));
    std::vector<TPoint> P(nd);
    for (int c = 0; c < nd; ++c) P[c] = IPoint(JG, c + 1);

    const double inv = 1.0 / prm.Crv_n;
    const int S = (n - 1) * prm.Crv_n + 1;
    TSegmentWriter out(JG);
    bool started = false;
    for (int k = 0; k < S; ++k) {
      const double t = k * inv;  // a fresh product for every sample
      int J = 0;
      BasisRow(K, m, t, J, T.data(), Tn, E.data());
      const TPoint C = closed ? para::ClosedPoint(m, nd, J, E.data(), P.data())
                              : para::OpenPoint(K, m, J, E.data(), P.data());
      if (!para::IsFinitePoint(C)) continue;  // never written: the sample is dropped
      if (started)
        out.LineTo(C);
      else
        out.MoveTo(C);
      started = true;
    }
  } catch (...) {
    // Out of memory: nothing more is drawn.
  }
}

}  // namespace kq73
