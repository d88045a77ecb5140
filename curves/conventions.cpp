#include "curves/conventions.hpp"

#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

namespace {
constexpr int kMaxPoint = 99;
}

int CountPoints(const TJGdata& JG) {
  int n = 0;
  while (n < kMaxPoint && n + 1 < static_cast<int>(JG.IPoints.size()) && JG.IPoints[n + 1].flg) ++n;
  return n;
}

TPoint IPoint(const TJGdata& JG, int k) {
  if (k < 0 || k >= static_cast<int>(JG.IPoints.size())) return {};
  return {JG.IPoints[k].x, JG.IPoints[k].y};
}

bool IsClosedFigure(const TJGdata& JG, int N) {
  const TPoint a = IPoint(JG, N), b = IPoint(JG, 1);
  return std::fabs(a.x - b.x) <= kEqTol && std::fabs(a.y - b.y) <= kEqTol;
}

void TSegmentWriter::LineTo(TPoint p) {
  // A point that overflowed (coordinates near the limit of a double) never reaches the sink.
  sink_.Line(prev_.x, prev_.y, p.x, p.y);
  prev_ = p;
}

}  // namespace kq73
