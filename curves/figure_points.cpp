/*
 * Reads the indicated points into a figure and compares points and figures. Closure, through
 * SameAsFirst, is judged within a tolerance, while SameFigures is exact.
 */
#include "curves/figure_points.hpp"

#include <algorithm>

#include "util/tolerances.hpp"

namespace kq73 {

int CountPoints(const TJGdata& JG) {
  // Element 0 is never looked at; with flags set at 1, 2 and 4 the count is 2.
  int n = 0;
  while (n < kLastPointNo && n + 1 < static_cast<int>(JG.IPoints.size()) && JG.IPoints[n + 1].flg) ++n;
  return n;
}

TPointList IndicatedPoints(const TJGdata& JG) {
  TPointList pts;
  const int n = CountPoints(JG);
  pts.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) pts.push_back({JG.IPoints[k].x, JG.IPoints[k].y});
  return pts;
}

bool SameAsFirst(const TPointList& pts, int k) {
  if (k < 1 || k > static_cast<int>(pts.size())) return false;
  const TPoint a = pts[static_cast<std::size_t>(k - 1)], b = pts.front();
  return PointsWithinTol(a.x, a.y, b.x, b.y);
}

// Without the size test a single point, which equals itself, would count as closed.
bool IsClosedRun(const TPointList& pts) { return pts.size() >= 2 && SameAsFirst(pts, static_cast<int>(pts.size())); }

bool SameFigures(const TFigureList& a, const TFigureList& b) {
  // Given both ends, std::equal also compares lengths, so a shorter list never matches.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPointList& p, const TPointList& q) {
    return std::equal(p.begin(), p.end(), q.begin(), q.end(), [](TPoint u, TPoint v) { return u.x == v.x && u.y == v.y; });
  });
}

int MostPoints(const TFigureList& figures) {
  std::size_t most = 0;
  for (const TPointList& f : figures) most = std::max(most, f.size());
  return static_cast<int>(most);
}

}  // namespace kq73
