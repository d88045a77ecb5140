#include "curves/conventions.hpp"

#include <algorithm>
#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

int CountPoints(const TJGdata& JG) {
  int n = 0;
  while (n < kLastPointNo && n + 1 < static_cast<int>(JG.IPoints.size()) && JG.IPoints[n + 1].flg) ++n;
  return n;
}

TPoint IPoint(const TJGdata& JG, int k) {
  if (k < 0 || k >= static_cast<int>(JG.IPoints.size())) return {};
  return {JG.IPoints[k].x, JG.IPoints[k].y};
}

bool IsClosedFigure(const TJGdata& JG, int N) {
  const TPoint a = IPoint(JG, N), b = IPoint(JG, 1);
  return PointsWithinTol(a.x, a.y, b.x, b.y);
}

TFigure MakeFigure(const TJGdata& JG) {
  TFigure f;
  f.N = CountPoints(JG);
  f.closed = IsClosedFigure(JG, f.N);  // on the coordinates as indicated
  double largest = 0;
  for (int k = 1; k <= f.N; ++k) {
    f.P[k] = IPoint(JG, k);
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
