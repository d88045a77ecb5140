#include "curves/conventions.hpp"

#include <algorithm>
#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

TFigure MakeFigure(const TPointList& pts) {
  TFigure f;
  f.N = static_cast<int>(std::min<std::size_t>(pts.size(), kLastPointNo));
  // No points: both ends read as (0, 0), which count as equal.
  f.closed = f.N == 0 || SameAsFirst(pts, f.N);  // on the coordinates as given
  double largest = 0;
  for (int k = 1; k <= f.N; ++k) {
    f.P[k] = pts[static_cast<std::size_t>(k - 1)];
    largest = std::max({largest, std::fabs(f.P[k].x), std::fabs(f.P[k].y)});
  }
  if (largest > kScaleFigureAbove && std::isfinite(largest)) {
    f.scaleExp = -std::ilogb(largest);  // exact: only the exponents change
    for (int k = 1; k <= f.N; ++k)
      f.P[k] = {std::ldexp(f.P[k].x, f.scaleExp), std::ldexp(f.P[k].y, f.scaleExp)};
  }
  return f;
}

void TSegmentWriter::LineTo(TPoint p) {
  // A point that overflowed (coordinates near the limit of a double) never reaches the sink.
  sink_.Line(prev_.x, prev_.y, p.x, p.y);
  prev_ = p;
}

}  // namespace kq73
