#include "curves/shape_list.hpp"

#include <algorithm>
#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

TShapeCounts TShapeList::Counts() const {
  TShapeCounts c;
  for (const TShape& s : shapes) ++(s.arc ? c.arcs : c.segments);
  return c;
}

void Replay(const std::vector<TShape>& shapes, TCurveSink& sink) {
  for (const TShape& s : shapes) {
    if (s.arc)
      sink.Arc(s.cx, s.cy, s.r, s.sa, s.ea);
    else
      sink.Line(s.x1, s.y1, s.x2, s.y2);
  }
}

double DistanceToSegment(TPoint p, TPoint a, TPoint b) {
  // Measured from a, so that large coordinates keep the precision of short distances.
  const double vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
  const double vv = vx * vx + vy * vy;
  double t = vv > 0 ? (wx * vx + wy * vy) / vv : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(wx - t * vx, wy - t * vy);
}

double DistanceToShape(TPoint p, const TShape& s) {
  if (!s.arc) return DistanceToSegment(p, {s.x1, s.y1}, {s.x2, s.y2});
  const double dx = p.x - s.cx, dy = p.y - s.cy;
  const double sweep = ArcSweepDeg(s.sa, s.ea);
  const double at = std::atan2(dy, dx) / kRadPerDegExact;
  if (ArcSweepDeg(s.sa, at) <= sweep || sweep >= kFullCircleDeg) return std::fabs(std::hypot(dx, dy) - s.r);
  const TPoint a = ArcPoint(s, s.sa), b = ArcPoint(s, s.sa + sweep);
  return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y));
}

}  // namespace kq73
