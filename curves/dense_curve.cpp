#include "curves/dense_curve.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "curves/draw_curve.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {


double Largest(TPoint a) { return std::max(std::fabs(a.x), std::fabs(a.y)); }

// Gathers segments into chains and keeps arcs, in drawing order.
class TDenseSink final : public TCurveSink {
 public:
  explicit TDenseSink(TDenseCurve& out) : out_(out) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    const TPoint a{x1, y1}, b{x2, y2};
    if (out_.items.empty() || out_.items.back().arc || !SamePlace(out_.items.back().pts.back(), a)) {
      out_.items.emplace_back();
      out_.items.back().pts.push_back(a);
    }
    out_.items.back().pts.push_back(b);
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    TDenseItem item;
    item.arc = true;
    item.arcShape = TShape::Arc(cx, cy, r, sa, ea);
    out_.items.push_back(item);
  }

 private:
  TDenseCurve& out_;
};

// The angle (radians, 0..pi) between the chords a-b and b-c; 0 when either has no length.
double TurnAngle(TPoint a, TPoint b, TPoint c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
  if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) return 0;
  return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

// Marks the points every fit keeps and snaps indicated points; estimates the chain's sag.
void Mark(TDenseItem& c, const std::vector<TPoint>& indicated, double& maxSag) {
  const std::size_t n = c.pts.size();
  c.keep.assign(n, 0);
  c.keep.front() = c.keep.back() = 1;
  c.closed = n > 2 && SamePlace(c.pts.front(), c.pts.back());
  for (std::size_t i = 0; i < n; ++i) {
    TPoint& p = c.pts[i];
    // indicated is sorted by x: look only at the points within the place tolerance in x.
    const double reach = kEqTol + kSamePlaceRelTol * Largest(p) * 2;
    auto it = std::lower_bound(indicated.begin(), indicated.end(), p.x - reach,
                               [](TPoint q, double x) { return q.x < x; });
    for (; it != indicated.end() && it->x <= p.x + reach; ++it) {
      if (SamePlace(*it, p)) {
        p = *it;
        c.keep[i] = 1;
        break;
      }
    }
  }
  const double sharp = kSharpTurnDeg * kRadPerDegExact;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const TPoint a = c.pts[i - 1], b = c.pts[i], d = c.pts[i + 1];
    if (TurnAngle(a, b, d) > sharp) c.keep[i] = 1;
    if (c.keep[i]) continue;
    // The middle point's distance from the chord over two steps is about four times the sag
    // of one step (a smooth curve's sag grows with the square of the chord).
    maxSag = std::max(maxSag, DistanceToSegment(b, a, d) / 4);
  }
}

}  // namespace

bool SamePlace(TPoint a, TPoint b) {
  const double tol = kEqTol + kSamePlaceRelTol * std::max(Largest(a), Largest(b));
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

TDenseCurve SampleCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, int divisions) {
  TDenseCurve out;
  TDenseSink sink(out);
  if (!DrawCurveAnyDivisions(routine, pts, TCurveParams{divisions, p.Crv1_a, p.Grids}, sink)) throw std::bad_alloc();

  std::vector<TPoint> indicated(pts.begin(), pts.begin() + std::min<std::ptrdiff_t>(std::ssize(pts), kLastPointNo));
  std::sort(indicated.begin(), indicated.end(), [](TPoint a, TPoint b) { return a.x < b.x; });

  for (TDenseItem& item : out.items) {
    if (item.arc) {
      out.size = std::max(out.size, std::fabs(item.arcShape.cx) + item.arcShape.r);
      out.size = std::max(out.size, std::fabs(item.arcShape.cy) + item.arcShape.r);
      continue;
    }
    Mark(item, indicated, out.maxSag);
    out.points += static_cast<std::int64_t>(item.pts.size());
    for (const TPoint& q : item.pts) out.size = std::max(out.size, Largest(q));
  }
  return out;
}

}  // namespace kq73
