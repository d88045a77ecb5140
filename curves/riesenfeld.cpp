// Kind 12: the cubic Riesenfeld spline: a B-spline with the indicated points as its control
// points, clamped at both ends when open and periodic uniform when closed.
#include <vector>

#include "curves/curves.hpp"
#include "curves/para_knots.hpp"

namespace kq73 {

void CrvRiesenfeld(const TFigure& fig, const TCurveParams& prm, TCurveSink& sink) {
  para::TFrame f;
  if (!f.Build(fig)) return;
  std::vector<TPoint> P(f.nd);
  for (int c = 0; c < f.nd; ++c) P[c] = fig(c + 1);
  // Unlike the parametric spline, the last sample of a closed figure is the computed one.
  f.Draw(sink, prm.Crv_n, P.data(), false);
}

}  // namespace kq73
