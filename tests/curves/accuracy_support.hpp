// Test support for the accuracy of written curves: the fourteen routines by kind, a figure
// held in a model, and an independent measure of how far written shapes stray from the curve
// (the routine evaluated very densely, every dense point measured against every written shape).
// Shared by the tests and the accuracy benchmark.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "curves/curves.hpp"
#include "curves/draw_curve.hpp"
#include "curves/shape_list.hpp"

namespace kq73::test {

inline constexpr TCurveRoutine kRoutines[14] = {
    CrvArc3,     CrvCardinal,   CrvCubic,        CrvBezier1,    CrvBezier2,    CrvBezierTotal, CrvBezierFit,
    CrvBSpline,  CrvBSpline2,   CrvBSplineFit,   CrvNUBSplineFit, CrvParaSpline, CrvRiesenfeld, CrvNurbs};

// Divisions per span of the independent reference: far more than any run measured here.
inline constexpr int kIndependentDivisions = 1000;
// The total Bezier draws its divisions over the whole curve, not per span.
inline constexpr int kIndependentDivisionsTotal = 20000;
inline constexpr int kBezierTotal = 5;

// The distance from p to the segment a-b, by projection onto the line.
inline double SegmentDistance(TPoint p, TPoint a, TPoint b) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  const double len2 = ux * ux + uy * uy;
  const double t = len2 == 0 ? 0 : std::max(0.0, std::min(1.0, ((p.x - a.x) * ux + (p.y - a.y) * uy) / len2));
  return std::hypot(p.x - (a.x + t * ux), p.y - (a.y + t * uy));
}

// The distance from p to an arc: to its circle where p's direction from the centre lies within
// the sweep, else to the nearer end.
inline double ArcDistance(TPoint p, const TShape& a) {
  const double pi = 3.14159265358979323846;
  const double sweep = std::fmod(std::fmod(a.ea - a.sa, 360.0) + 360.0, 360.0);
  const double at = std::atan2(p.y - a.cy, p.x - a.cx) * 180 / pi;
  const double from = std::fmod(std::fmod(at - a.sa, 360.0) + 360.0, 360.0);
  if (sweep == 0 || from <= sweep) return std::fabs(std::hypot(p.x - a.cx, p.y - a.cy) - a.r);
  const TPoint s{a.cx + a.r * std::cos(a.sa * pi / 180), a.cy + a.r * std::sin(a.sa * pi / 180)};
  const TPoint e{a.cx + a.r * std::cos(a.ea * pi / 180), a.cy + a.r * std::sin(a.ea * pi / 180)};
  return std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
}

// Points along the routine's curve, very densely and in the curve's order: segment ends, and
// points 0.05 degrees apart along the routine's own arcs.
// `fineness` multiplies the divisions.
inline std::vector<TPoint> DenseCurvePoints(int kind, const TJGdata& JG, TCurveParams p, int fineness = 1) {
  p.Crv_n = (kind == kBezierTotal ? kIndependentDivisionsTotal : kIndependentDivisions) * fineness;
  TShapeList all;
  DrawCurveAnyDivisions(kRoutines[kind], IndicatedPoints(JG), p, all);
  std::vector<TPoint> out;
  for (const TShape& s : all.shapes) {
    if (!s.arc) {
      out.push_back({s.x1, s.y1});
      out.push_back({s.x2, s.y2});
      continue;
    }
    const double sweep = std::fmod(std::fmod(s.ea - s.sa, 360.0) + 360.0, 360.0);
    const int steps = std::max(1, static_cast<int>(sweep / 0.05));
    const std::size_t first = out.size();
    for (int k = 0; k <= steps; ++k) {
      const double a = (s.sa + sweep * k / steps) * 3.14159265358979323846 / 180;
      out.push_back({s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)});
    }
    // An arc drawn clockwise along the curve is written from its end: its points go on from
    // where the curve before it ended (the first shape: towards where the next one begins).
    const std::size_t k = static_cast<std::size_t>(&s - all.shapes.data());
    const TPoint a = out[first], b = out.back();
    auto far = [](TPoint p, TPoint q) { return std::hypot(p.x - q.x, p.y - q.y); };
    bool reverse = false;
    if (first > 0) {
      reverse = far(b, out[first - 1]) < far(a, out[first - 1]);
    } else if (k + 1 < all.shapes.size()) {
      const TShape& n = all.shapes[k + 1];
      const double pi = 3.14159265358979323846;
      const TPoint n1 = n.arc ? TPoint{n.cx + n.r * std::cos(n.sa * pi / 180), n.cy + n.r * std::sin(n.sa * pi / 180)}
                              : TPoint{n.x1, n.y1};
      const TPoint n2 = n.arc ? TPoint{n.cx + n.r * std::cos(n.ea * pi / 180), n.cy + n.r * std::sin(n.ea * pi / 180)}
                              : TPoint{n.x2, n.y2};
      reverse = std::min(far(a, n1), far(a, n2)) < std::min(far(b, n1), far(b, n2));
    }
    if (reverse) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
  return out;
}

// The box around a written shape: a segment's ends, or an arc's ends and the extreme points
// of its circle that lie within its sweep.
inline void ShapeBox(const TShape& s, double box[4]) {
  auto add = [box](double x, double y) {
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y), box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
  };
  box[0] = box[1] = INFINITY, box[2] = box[3] = -INFINITY;
  if (!s.arc) {
    add(s.x1, s.y1), add(s.x2, s.y2);
    return;
  }
  const double pi = 3.14159265358979323846;
  const double sweep = std::fmod(std::fmod(s.ea - s.sa, 360.0) + 360.0, 360.0);
  for (double a : {s.sa, s.sa + sweep}) add(s.cx + s.r * std::cos(a * pi / 180), s.cy + s.r * std::sin(a * pi / 180));
  for (int q = 0; q < 4; ++q) {
    const double from = std::fmod(std::fmod(90.0 * q - s.sa, 360.0) + 360.0, 360.0);
    if (sweep == 0 || from <= sweep) add(s.cx + s.r * std::cos(q * pi / 2), s.cy + s.r * std::sin(q * pi / 2));
  }
}

inline double ShapeDistance(TPoint q, const TShape& s) {
  return s.arc ? ArcDistance(q, s) : SegmentDistance(q, {s.x1, s.y1}, {s.x2, s.y2});
}

// The largest distance from a dense point of the curve to the nearest written shape. The
// shapes are filed in a grid of cells by their boxes, and each point searches rings of cells
// around its own until no shape farther out can be nearer than the nearest found.
inline double IndependentDeviation(const std::vector<TPoint>& dense, const std::vector<TShape>& written) {
  if (written.empty() || dense.empty()) return 0;
  const int cells = 128;
  std::vector<std::array<double, 4>> boxes(written.size());
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (std::size_t k = 0; k < written.size(); ++k) {
    ShapeBox(written[k], boxes[k].data());
    lo[0] = std::min(lo[0], boxes[k][0]), lo[1] = std::min(lo[1], boxes[k][1]);
    hi[0] = std::max(hi[0], boxes[k][2]), hi[1] = std::max(hi[1], boxes[k][3]);
  }
  const double size = std::max(hi[0] - lo[0], hi[1] - lo[1]) / cells;
  if (!(size > 0) || !std::isfinite(size)) {
    double worst = 0;
    for (const TPoint& q : dense) {
      double best = INFINITY;
      for (const TShape& s : written) best = std::min(best, ShapeDistance(q, s));
      worst = std::max(worst, best);
    }
    return worst;
  }
  auto cellOf = [&](double v, int axis) {
    const double c = std::floor((v - lo[axis]) / size);
    return static_cast<long>(std::max(-1.0, std::min(static_cast<double>(cells), c)));
  };
  // Cells -1..cells in each direction: points beyond the shapes' box fall in the border.
  const long side = cells + 2;
  std::vector<std::vector<std::size_t>> grid(static_cast<std::size_t>(side * side));
  for (std::size_t k = 0; k < written.size(); ++k)
    for (long x = cellOf(boxes[k][0], 0); x <= cellOf(boxes[k][2], 0); ++x)
      for (long y = cellOf(boxes[k][1], 1); y <= cellOf(boxes[k][3], 1); ++y)
        grid[static_cast<std::size_t>((x + 1) * side + y + 1)].push_back(k);
  double worst = 0;
  for (const TPoint& q : dense) {
    const long px = cellOf(q.x, 0), py = cellOf(q.y, 1);
    double best = INFINITY;
    for (long ring = 0; ring <= side; ++ring) {
      // Every shape not yet seen lies in a cell at least `ring` cells away.
      if (best <= static_cast<double>(ring - 1) * size) break;
      for (long x = px - ring; x <= px + ring; ++x)
        for (long y = py - ring; y <= py + ring; ++y) {
          if (std::max(std::labs(x - px), std::labs(y - py)) != ring) continue;
          if (x < -1 || y < -1 || x > cells || y > cells) continue;
          for (std::size_t k : grid[static_cast<std::size_t>((x + 1) * side + y + 1)])
            best = std::min(best, ShapeDistance(q, written[k]));
        }
    }
    worst = std::max(worst, best);
  }
  return worst;
}

// The largest distance from a dense point of the curve to the written shape that stands for
// it. The shapes follow the curve in order: each stands for the dense points from the one at
// its start to the one at its end, each end found forward from where the shape before ended,
// as the nearest point of the first stretch of the dense polyline that comes within `reach` of
// it
// (where the curve passes close by itself, as a thin loop or a reversal does, the nearest
// shape may be one of the other side). A point two shapes may stand for takes the nearer; a
// point no shape stands for, the nearest shape.
inline double InOrderDeviation(const std::vector<TPoint>& points, const std::vector<TShape>& written, double reach) {
  if (written.empty() || points.empty()) return 0;
  // Each point once: a segment's end and the next one's start are one point.
  std::vector<TPoint> dense;
  for (const TPoint& p : points)
    if (dense.empty() || p.x != dense.back().x || p.y != dense.back().y) dense.push_back(p);
  auto dist = [](TPoint a, TPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // e lies within reach of the dense polyline beside dense[i].
  auto near = [&](std::size_t i, TPoint e) {
    const double before = i > 0 ? SegmentDistance(e, dense[i - 1], dense[i]) : dist(dense[i], e);
    const double after = i + 1 < dense.size() ? SegmentDistance(e, dense[i], dense[i + 1]) : dist(dense[i], e);
    return std::min(before, after) <= reach;
  };
  auto find = [&](TPoint e, std::size_t from) {
    std::size_t i = from;
    while (i < dense.size() && !near(i, e)) ++i;
    if (i == dense.size()) {  // never within reach: the nearest from `from` on
      std::size_t best = from;
      for (std::size_t k = from; k < dense.size(); ++k)
        if (dist(dense[k], e) < dist(dense[best], e)) best = k;
      return best;
    }
    std::size_t best = i;
    for (; i < dense.size() && near(i, e); ++i)
      if (dist(dense[i], e) < dist(dense[best], e)) best = i;
    return best;
  };
  std::vector<double> best(dense.size(), INFINITY);
  std::size_t at = 0;
  for (const TShape& s : written) {
    std::vector<TPoint> ends;
    if (!s.arc) {
      ends = {{s.x1, s.y1}, {s.x2, s.y2}};
    } else {
      const double pi = 3.14159265358979323846;
      ends = {{s.cx + s.r * std::cos(s.sa * pi / 180), s.cy + s.r * std::sin(s.sa * pi / 180)},
              {s.cx + s.r * std::cos(s.ea * pi / 180), s.cy + s.r * std::sin(s.ea * pi / 180)}};
    }
    // The shape's start is the end nearer where the one before ended (an arc may run either way).
    if (dist(ends[1], dense[at]) < dist(ends[0], dense[at])) std::swap(ends[0], ends[1]);
    const std::size_t a = find(ends[0], at), b = find(ends[1], a);
    // One point more on either side: a shape shorter than the points' spacing may stand for a
    // point whose nearest point is beside its ends; a point beyond a shape's end is no nearer
    // to it than to the shape that goes on from there, so the nearer of the two is the truth.
    for (std::size_t k = a > 0 ? a - 1 : a; k <= b + 1 && k < dense.size(); ++k)
      best[k] = std::min(best[k], ShapeDistance(dense[k], s));
    at = b;
  }
  double worst = 0;
  std::vector<TPoint> left;
  for (std::size_t k = 0; k < dense.size(); ++k) {
    if (std::isinf(best[k]))
      left.push_back(dense[k]);
    else
      worst = std::max(worst, best[k]);
  }
  return std::max(worst, IndependentDeviation(left, written));
}

// Figures whose curves double back, turn tightly or run nearly straight, where a fit that
// measures only its own sample points can cut a tip off.
struct Family {
  const char* name;
  std::vector<TPoint> pts;
  double tol;             // relative to the figure's size 1
  bool nearest = true;    // the nearest written shape is the one that stands for the point
};

inline std::vector<TPoint> ThinLoop() {
  // A closed, nearly collinear figure of 40 points: out along a line and back just beside it.
  std::vector<TPoint> v;
  for (int i = 0; i < 20; ++i) v.push_back({i * 0.05, 0.0004 * std::sin(i)});
  for (int i = 0; i < 19; ++i) v.push_back({1 - i * 0.05, -0.0004 * std::cos(i)});
  v.push_back(v.front());
  return v;
}

inline std::vector<TPoint> RandomFigure() {
  std::vector<TPoint> v;
  unsigned x = 12345;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return static_cast<double>((x >> 8) & 0xffff) / 65535.0;
  };
  for (int i = 0; i < 8; ++i) v.push_back({next(), next()});
  return v;
}

inline const Family kFamilies[] = {
    // Out and back on one line: the nearest shape may be one of the way back.
    {"reversal", {{0, 0}, {1, 0}, {1.0056, 0}, {0, 0}}, 1e-6, false},
    {"thin_loop", ThinLoop(), 1e-5},
    {"random", RandomFigure(), 1e-3},
    {"near_collinear", {{0, 0}, {0.2, 1e-5}, {0.4, -1e-5}, {0.6, 2e-5}, {0.8, 0}, {1, 1e-5}}, 1e-6},
    {"cusps", {{0, 0}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {1, 0}, {0.6, 0.1}}, 1e-3},
    {"tight_turns", {{0, 0}, {1, 0}, {1, 0.01}, {0, 0.01}, {0, 0.02}, {1, 0.02}}, 1e-4},
    {"uneven", {{0, 0}, {0.001, 0.002}, {0.3, 0.1}, {0.302, 0.099}, {1, 0.5}, {1.001, 0.52}}, 1e-4},
};

}  // namespace kq73::test
