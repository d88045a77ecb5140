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
// The reference of the in-order measure is this many times finer: a reversal's tip lies
// between two points of a coarser run.
inline constexpr int kInOrderFineness = 4;
// How near the reference a written shape's end must come to be where the curve is, as a part
// of the tolerance (the reference's own chords stray far less).
inline constexpr double kOnCurve = 0.01;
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

// The ends of a written shape: a segment's ends, or an arc's ends at its start and end angle.
inline std::array<TPoint, 2> ShapeEnds(const TShape& s) {
  if (!s.arc) return {TPoint{s.x1, s.y1}, TPoint{s.x2, s.y2}};
  const double pi = 3.14159265358979323846;
  return {TPoint{s.cx + s.r * std::cos(s.sa * pi / 180), s.cy + s.r * std::sin(s.sa * pi / 180)},
          TPoint{s.cx + s.r * std::cos(s.ea * pi / 180), s.cy + s.r * std::sin(s.ea * pi / 180)}};
}

// The largest distance from the curve to the written shape that stands for it, in the curve's
// order: each shape against the dense points of the curve from where the curve is at the
// shape's start to where it is at the shape's end, by exact point-to-segment and point-to-arc
// distances. A shape's end is "where the curve is" at every stretch of the dense polyline that
// passes within `onCurve` of it (the dense points before its nearest chord belong to the shape
// that ends there, the ones after to the next); where the curve passes one place more than
// once (a cusp, a loop through an indicated point, a reversal's two sides) each pass is a
// candidate, and the candidates are chosen in order so that the largest distance is least. That is a lower bound
// of the deviation of any assignment of the shapes to parameter ranges the fit may have meant,
// and the nearest-shape measure is a lower bound of it. Dense points between two shapes that
// do not meet (separate pieces of the curve) are measured against the nearer of the two.
inline double InOrderDeviation(const std::vector<TPoint>& points, const std::vector<TShape>& written, double onCurve) {
  if (written.empty() || points.empty()) return 0;
  std::vector<TPoint> dense;
  for (const TPoint& p : points)
    if (dense.empty() || p.x != dense.back().x || p.y != dense.back().y) dense.push_back(p);
  const std::size_t n = dense.size(), m = written.size();
  auto dist = [](TPoint a, TPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // Each shape's start and end in the curve's direction: the start is the end nearer where
  // the shape before ended (the first shape: nearer the curve's start).
  std::vector<std::array<TPoint, 2>> ends(m);
  for (std::size_t k = 0; k < m; ++k) {
    ends[k] = ShapeEnds(written[k]);
    const TPoint from = k == 0 ? dense.front() : ends[k - 1][1];
    if (dist(ends[k][1], from) < dist(ends[k][0], from)) std::swap(ends[k][0], ends[k][1]);
  }
  // Where the curve is at e: per stretch of consecutive polyline chords within onCurve, the
  // chord nearest e (its first point lies before e along the curve, its second after); none
  // within reach: the chord nearest e of all.
  constexpr std::size_t kMaxCandidates = 8;
  auto chordDistance = [&](std::size_t i, TPoint e) {
    return i + 1 < n ? SegmentDistance(e, dense[i], dense[i + 1]) : dist(e, dense[i]);
  };
  auto candidates = [&](TPoint e) {
    std::vector<std::size_t> out;
    std::size_t k = 0;
    while (k < n && out.size() < kMaxCandidates) {
      if (chordDistance(k, e) > onCurve) {
        ++k;
        continue;
      }
      std::size_t best = k;
      for (; k < n && chordDistance(k, e) <= onCurve; ++k)
        if (chordDistance(k, e) < chordDistance(best, e)) best = k;
      out.push_back(best);
    }
    if (out.empty()) {
      std::size_t best = 0;
      for (std::size_t i = 1; i < n; ++i)
        if (chordDistance(i, e) < chordDistance(best, e)) best = i;
      out.push_back(best);
    }
    return out;
  };
  // The largest distance from the dense points a..b (none when b < a) to the shape.
  auto cost = [&](const TShape& s, std::size_t a, std::size_t b) {
    double worst = 0;
    for (std::size_t i = a; i <= b && i < n; ++i) worst = std::max(worst, ShapeDistance(dense[i], s));
    return worst;
  };
  // Per choice so far: the first dense point not yet measured (the one after the chord the
  // last shape ended on) and the least largest distance over the shapes so far.
  std::vector<std::size_t> from{0};
  std::vector<double> best{0};
  for (std::size_t k = 0; k < m; ++k) {
    const bool meets = k == 0 || dist(ends[k][0], ends[k - 1][1]) <= onCurve;
    // A shape that does not go on from the one before starts after the chord where the curve
    // is at its start; the points before that are measured against the nearer of the two.
    std::vector<std::size_t> starts;
    if (meets) {
      starts = from;
    } else {
      for (std::size_t c : candidates(ends[k][0])) starts.push_back(c + 1);
    }
    const std::vector<std::size_t> stops = k + 1 == m ? std::vector<std::size_t>{n - 1} : candidates(ends[k][1]);
    std::vector<double> next(stops.size(), INFINITY);
    for (std::size_t e = 0; e < stops.size(); ++e)
      for (std::size_t p = 0; p < from.size(); ++p)
        for (std::size_t s = 0; s < starts.size(); ++s) {
          if (meets && s != p) continue;
          if (starts[s] < from[p] || stops[e] + 1 < starts[s]) continue;
          double v = std::max(best[p], cost(written[k], starts[s], stops[e]));
          for (std::size_t i = from[p]; i < starts[s]; ++i)
            v = std::max(v, std::min(ShapeDistance(dense[i], written[k - 1]), ShapeDistance(dense[i], written[k])));
          next[e] = std::min(next[e], v);
        }
    from.clear();
    for (std::size_t c : stops) from.push_back(c + 1);
    best = next;
  }
  const double worst = *std::min_element(best.begin(), best.end());
  // No order fits at all (a shape's end lies before where the shape before it ended): every
  // point against its nearest shape, so that the measure still says something.
  return std::isfinite(worst) ? worst : IndependentDeviation(dense, written);
}

// Figures whose curves double back, turn tightly or run nearly straight, where a fit that
// measures only its own sample points can cut a tip off.
struct Family {
  const char* name;
  std::vector<TPoint> pts;
  double tol;  // relative to the figure's size 1
};

// A nearly collinear figure of 40 points: out along a line and back just beside it; closed
// (the last point is the first) or open (it stops just short of the first).
inline std::vector<TPoint> ThinLoop(bool closed = true) {
  std::vector<TPoint> v;
  for (int i = 0; i < 20; ++i) v.push_back({i * 0.05, 0.0004 * std::sin(i)});
  for (int i = 0; i < 19; ++i) v.push_back({1 - i * 0.05, -0.0004 * std::cos(i)});
  v.push_back(closed ? v.front() : TPoint{0.02, -0.0002});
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
    {"reversal", {{0, 0}, {1, 0}, {1.0056, 0}, {0, 0}}, 1e-6},
    // Open: out, back a little past where it turned, and out again beyond the tip.
    {"reversal_open", {{0, 0}, {1, 0}, {1.0056, 0}, {0.9, 0}, {2, 0}}, 1e-6},
    {"thin_loop", ThinLoop(), 1e-5},
    {"thin_open", ThinLoop(false), 1e-5},
    {"random", RandomFigure(), 1e-3},
    {"near_collinear", {{0, 0}, {0.2, 1e-5}, {0.4, -1e-5}, {0.6, 2e-5}, {0.8, 0}, {1, 1e-5}}, 1e-6},
    {"cusps", {{0, 0}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {1, 0}, {0.6, 0.1}}, 1e-3},
    {"tight_turns", {{0, 0}, {1, 0}, {1, 0.01}, {0, 0.01}, {0, 0.02}, {1, 0.02}}, 1e-4},
    {"uneven", {{0, 0}, {0.001, 0.002}, {0.3, 0.1}, {0.302, 0.099}, {1, 0.5}, {1.001, 0.52}}, 1e-4},
};

}  // namespace kq73::test
