/*
 * Edits a figure's point list in place, with point numbers counted from 1. Each edit tests its
 * preconditions before touching the list, so a refused edit leaves it unchanged. InsertPosition
 * only computes a number, which InsertPoint always accepts as in range.
 */
#include "app/point_edits.hpp"

#include <algorithm>
#include <cstddef>

namespace kq73 {

namespace {

// Needs k >= 1: zero would wrap to a huge index, so callers check the range first.
std::size_t At(int k) { return static_cast<std::size_t>(k - 1); }

int Count(const TPointList& pts) { return static_cast<int>(pts.size()); }

bool Exists(const TPointList& pts, int k) { return k >= 1 && k <= Count(pts); }

// Squared distance from q to the segment a-b, and the parameter (0..1 inside) of the foot.
double SegmentDistance2(TPoint a, TPoint b, TPoint q, double& t) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t stays unclamped so the caller can tell a foot beyond an end; only the distance uses the
  // clamped c. From (0,0) to (10,0), q = (-5,0) gives t = -0.5 and squared distance 25. Coincident
  // ends give t = 0.
  t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0.0;
  const double c = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + c * dx - q.x, ey = a.y + c * dy - q.y;
  return ex * ex + ey * ey;
}

}  // namespace

TPointEditResult MovePoint(TPointList& pts, int k, TPoint p) {
  if (!Exists(pts, k)) return TPointEditResult::NoSuchPoint;
  if (!IsFinitePoint(p)) return TPointEditResult::NotAPoint;
  const int n = Count(pts);
  if (IsClosedRun(pts) && (k == 1 || k == n)) {
    pts.front() = pts.back() = p;
  } else {
    pts[At(k)] = p;
  }
  return TPointEditResult::Done;
}

TPointEditResult InsertPoint(TPointList& pts, int k, TPoint p) {
  if (k < 1 || k > Count(pts) + 1) return TPointEditResult::NoSuchPoint;
  if (!IsFinitePoint(p)) return TPointEditResult::NotAPoint;
  if (Count(pts) >= kLastPointNo) return TPointEditResult::TooManyPoints;
  pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(At(k)), p);
  return TPointEditResult::Done;
}

TPointEditResult DeletePoint(TPointList& pts, int k) {
  if (!Exists(pts, k)) return TPointEditResult::NoSuchPoint;
  const int n = Count(pts);
  // Deleting point 1 of A B C A leaves B C, then B C B. With only two points, the plain erase
  // leaves one.
  if (IsClosedRun(pts) && n >= 3 && (k == 1 || k == n)) {
    pts.pop_back();
    pts.erase(pts.begin());
    pts.push_back(pts.front());
  } else {
    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(At(k)));
  }
  return TPointEditResult::Done;
}

TPointEditResult CloseFigure(TPointList& pts) {
  // Tested before the counts, so a full figure that is already closed still returns Done.
  if (IsClosedRun(pts)) return TPointEditResult::Done;
  if (Count(pts) < 2) return TPointEditResult::TooFewToClose;
  if (Count(pts) >= kLastPointNo) return TPointEditResult::TooManyToClose;
  pts.push_back(pts.front());
  return TPointEditResult::Done;
}

TPointEditResult OpenFigure(TPointList& pts) {
  while (IsClosedRun(pts)) pts.pop_back();
  return TPointEditResult::Done;
}

int InsertPosition(const TPointList& pts, TPoint q) {
  const int n = Count(pts);
  if (n < 2) return n + 1;
  int best = 1;  // segment from point best to point best + 1
  double bestD = -1, bestT = 0;
  for (int i = 1; i < n; ++i) {
    double t = 0;
    const double d = SegmentDistance2(pts[At(i)], pts[At(i + 1)], q, t);
    // Strict comparison: on a tie the earlier segment wins.
    if (bestD < 0 || d < bestD) best = i, bestD = d, bestT = t;
  }
  // A closed figure has no free end, so its result stays within 2..N.
  if (!IsClosedRun(pts)) {
    if (best == 1 && bestT < 0) return 1;
    if (best == n - 1 && bestT > 1) return n + 1;
  }
  return best + 1;
}

}  // namespace kq73
