// Test support for curve kinds: a model holding given points, the wavy figure most tests draw,
// running one routine, reading the written segments or the recorded shapes (TShapeList) back,
// and one matcher that names the first differing segment.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "curves/draw_curve.hpp"
#include "curves/shape_list.hpp"
#include "support/test_tolerances.hpp"

namespace kq73::test {

struct Seg {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A sink that keeps nothing, for a run whose segments are counted, fingerprinted or cancelled
// on their way.
class TNullSink final : public TCurveSink {
 protected:
  void OnLine(double, double, double, double) override {}
  void OnArc(double, double, double, double, double) override {}
};

// Points 1..n of the model become the given points, all others absent.
inline void SetPoints(TJGdata& JG, const std::vector<TPoint>& pts) {
  JG.IPoints.assign(std::max<std::size_t>(JG.IPoints.size(), kLastPointNo + 1), TJwwIndPoint{});
  for (std::size_t k = 0; k < pts.size() && k + 1 < JG.IPoints.size(); ++k) {
    JG.IPoints[k + 1].flg = true;
    JG.IPoints[k + 1].x = pts[k].x;
    JG.IPoints[k + 1].y = pts[k].y;
  }
}

// n points on a wavy line, no three on a line; closed repeats point 1 at the end (n + 1 points
// then). Every coordinate is multiplied by scale.
inline std::vector<TPoint> Wave(int n, bool closed = false, double scale = 1) {
  std::vector<TPoint> pts;
  for (int k = 0; k < n; ++k)
    pts.push_back({(100.0 * k + 3 * k * k) * scale, (k % 2 == 0 ? 10.0 * k : 70.0 + 10 * k) * scale});
  if (closed && n > 0) pts.push_back(pts.front());
  return pts;
}

// Every number of the recorded shapes in order: a segment's four coordinates, an arc's centre,
// radius and two angles.
inline std::vector<double> ShapeNumbers(const std::vector<TShape>& shapes) {
  std::vector<double> out;
  for (const TShape& s : shapes) {
    if (s.arc)
      out.insert(out.end(), {s.cx, s.cy, s.r, s.sa, s.ea});
    else
      out.insert(out.end(), {s.x1, s.y1, s.x2, s.y2});
  }
  return out;
}

// Both ends of every recorded shape in order (an arc's at its start and end angle).
inline std::vector<TPoint> ShapeEnds(const std::vector<TShape>& shapes) {
  std::vector<TPoint> out;
  for (const TShape& s : shapes) {
    if (s.arc) {
      out.push_back(ArcPoint(s, s.sa));
      out.push_back(ArcPoint(s, s.ea));
    } else {
      out.push_back({s.x1, s.y1});
      out.push_back({s.x2, s.y2});
    }
  }
  return out;
}

// Every buffered line of exactly four numbers, as a segment (other lines are skipped).
inline std::vector<Seg> WrittenSegments(const TJGdata& JG) {
  std::vector<Seg> out;
  for (int i = 0; i < JG.t_Mem.Count(); ++i) {
    const std::string line(JG.t_Mem.Utf8(i));
    const char* p = line.c_str();
    double v[5];
    int n = 0;
    while (*p && n < 5) {
      char* end = nullptr;
      v[n] = std::strtod(p, &end);
      if (end == p) { n = -1; break; }
      ++n;
      p = end;
      while (*p == ' ') ++p;
    }
    if (n == 4 && !*p) out.push_back({v[0], v[1], v[2], v[3]});
  }
  return out;
}

// Runs one curve routine on the points with the given parameters; returns its segments.
template <class Routine>
std::vector<Seg> RunCurve(Routine routine, const std::vector<TPoint>& pts, TCurveParams params = {}) {
  TJGdata JG;
  SetPoints(JG, pts);
  JG.S_Init();
  TWriterSink sink(JG);
  DrawCurve(routine, IndicatedPoints(JG), params, sink);
  return WrittenSegments(JG);
}

// Expects the same number of segments and every coordinate within tol; reports the index of
// the first differing segment and by how much.
inline void ExpectSegmentsNear(const std::vector<Seg>& actual, const std::vector<Seg>& expected,
                               double tol) {
  ASSERT_EQ(actual.size(), expected.size()) << "segment count";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const Seg& a = actual[i];
    const Seg& e = expected[i];
    const double d = std::max({std::fabs(a.x1 - e.x1), std::fabs(a.y1 - e.y1),
                               std::fabs(a.x2 - e.x2), std::fabs(a.y2 - e.y2)});
    if (!(d <= tol)) {
      ADD_FAILURE() << "segment " << i << " differs by " << d << ": got (" << a.x1 << ", " << a.y1
                    << ")-(" << a.x2 << ", " << a.y2 << "), expected (" << e.x1 << ", " << e.y1
                    << ")-(" << e.x2 << ", " << e.y2 << ")";
      return;
    }
  }
}

}  // namespace kq73::test
