// The conventions every curve kind shares, one parameterised test over all fourteen kinds:
// too few points draw nothing, a gap after point k ends the figure, no point 1 no curve, the
// numbers of a run outside their ranges draw nothing, a moved figure moves every segment alike,
// the closed-figure boundary, and figures near the limit of a double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/preview.hpp"
#include "support/curve_support.hpp"
#include "util/numfmt.hpp"

namespace kq73::test {
namespace {

// What a routine drew: every coordinate and radius in order, and the number of shapes.
struct TShapes {
  std::vector<double> numbers;
  int shapes = 0;
};

TShapes Drawn(const TShapeList& list) {
  return {ShapeNumbers(list.shapes), static_cast<int>(list.shapes.size())};
}

// Indicated points by number (0: absent).
struct TNumbered {
  int no;
  TPoint p;
};

TShapes DrawNumbered(int kind, const std::vector<TNumbered>& pts, TCurveParams p = {}) {
  TJGdata JG;
  JG.IPoints.assign(100, TJwwIndPoint{});
  for (const TNumbered& q : pts) JG.IPoints[q.no] = {true, q.p.x, q.p.y, 0};
  TShapeList sink;
  EXPECT_TRUE(DrawCurve(kCurveKinds[kind].routine, IndicatedPoints(JG), p, sink));
  return Drawn(sink);
}

TShapes Draw(int kind, const std::vector<TPoint>& pts, TCurveParams p = {}) {
  std::vector<TNumbered> numbered;
  for (std::size_t k = 0; k < pts.size(); ++k) numbered.push_back({static_cast<int>(k + 1), pts[k]});
  return DrawNumbered(kind, numbered, p);
}

class Conventions : public ::testing::TestWithParam<int> {
 protected:
  int kind = GetParam();
  const TCurveKind& row = kCurveKinds[GetParam()];
};

// The kind row's points needed, open and closed, are exactly what the routine draws from.
TEST_P(Conventions, DrawsFromThePointsTheRowNeedsAndNotFromFewer) {
  for (int n = 0; n < row.pointsOpen; ++n) EXPECT_EQ(Draw(kind, Wave(n)).shapes, 0) << n << " points";
  EXPECT_GT(Draw(kind, Wave(row.pointsOpen)).shapes, 0);
  // A closed figure of M points: its M - 1 distinct points and the closing one.
  for (int n = 2; n < row.pointsClosed; ++n) EXPECT_EQ(Draw(kind, Wave(n - 1, true)).shapes, 0) << n << " closed";
  EXPECT_GT(Draw(kind, Wave(row.pointsClosed - 1, true)).shapes, 0) << row.pointsClosed << " closed";
}

// Figures with too few points, or one point given more than once, as the kinds' own tests once
// checked them: each row draws nothing with the numbers of its run.
TEST(ConventionsByKind, TooFewOrCoincidingPointsDrawNothing) {
  const std::vector<TPoint> wavy3 = {{0, 0}, {0.75, std::sin(1.3) + 0.05}, {1.5, std::sin(2.6) + 0.2}};
  const struct {
    const char* name;
    TCurveRoutine routine;
    std::vector<TPoint> pts;
    TCurveParams params;
  } cases[] = {
      {"cardinal: no points", CrvCardinal, {}, {7, 0.5, nullptr}},
      {"cardinal: one point", CrvCardinal, {{5, 5}}, {7, 0.5, nullptr}},
      {"cardinal: two equal points (closed)", CrvCardinal, {{5, 5}, {5, 5}}, {7, 0.5, nullptr}},
      {"cubic: no points", CrvCubic, {}, {}},
      {"cubic: one point", CrvCubic, {{3, 4}}, {}},
      {"cubic: two equal points", CrvCubic, {{3, 4}, {3, 4}}, {}},
      {"Bezier fit: no points", CrvBezierFit, {}, {}},
      {"Bezier fit: one point", CrvBezierFit, {{1, 1}}, {}},
      {"Bezier fit: two equal points (no stroke to the origin)", CrvBezierFit, {{3, 2}, {3, 2}}, {}},
      {"B-spline: no points", CrvBSpline, {}, {}},
      {"B-spline: three points", CrvBSpline, wavy3, {}},
      {"B-spline: two points closed", CrvBSpline, {{0, 0}, {3, 1}, {0, 0}}, {}},
      {"B-spline 2: no points", CrvBSpline2, {}, {}},
      {"B-spline 2: one point (no stroke from entry 0)", CrvBSpline2, {{5, 7}}, {}},
      {"B-spline 2: two equal points", CrvBSpline2, {{5, 7}, {5, 7}}, {}},
      {"B-spline fit: no points", CrvBSplineFit, {}, {}},
      {"B-spline fit: one point", CrvBSplineFit, {{2, 2}}, {}},
      {"B-spline fit: two equal points", CrvBSplineFit, {{2, 2}, {2, 2}}, {}},
      {"non-uniform B-spline: no points", CrvNUBSplineFit, {}, {7, 0.5, nullptr}},
      {"non-uniform B-spline: one point", CrvNUBSplineFit, {{3, 4}}, {7, 0.5, nullptr}},
      {"non-uniform B-spline: one point twice", CrvNUBSplineFit, {{5, 5}, {5, 5}}, {7, 0.5, nullptr}},
      {"non-uniform B-spline: one point four times", CrvNUBSplineFit, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {7, 0.5, nullptr}},
      {"NURBS: no points", CrvNurbs, {}, {}},
      {"NURBS: one point", CrvNurbs, {{0, 0}}, {}},
      {"NURBS: two points", CrvNurbs, {{0, 0}, {0.3, 0.8}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata JG;
    SetPoints(JG, c.pts);
    TShapeList sink;
    DrawCurve(c.routine, IndicatedPoints(JG), c.params, sink);
    EXPECT_EQ(sink.shapes.size(), 0u);
  }
}

// A point after a gap in the numbering plays no part: points 1..k and then k + 2.. draw what
// points 1..k alone draw.
TEST_P(Conventions, GapAfterPointKEndsTheFigure) {
  const std::vector<TPoint> all = Wave(9);
  for (int k = row.pointsOpen; k <= 6; ++k) {
    SCOPED_TRACE("gap after point " + std::to_string(k));
    std::vector<TNumbered> gapped;
    for (int i = 1; i <= 9; ++i)
      if (i != k + 1) gapped.push_back({i, all[i - 1]});
    const std::vector<TPoint> head(all.begin(), all.begin() + k);
    const TShapes expected = Draw(kind, head);
    const TShapes got = DrawNumbered(kind, gapped);
    EXPECT_EQ(got.shapes, expected.shapes);
    EXPECT_EQ(got.numbers, expected.numbers);
  }
}

TEST_P(Conventions, NoPointOneNoCurve) {
  std::vector<TNumbered> pts;
  const std::vector<TPoint> w = Wave(7);
  for (int i = 2; i <= 7; ++i) pts.push_back({i, w[i - 1]});
  EXPECT_EQ(DrawNumbered(kind, pts).shapes, 0);
}

// Divisions outside 1..10000 and a constant a outside 0..1 draw nothing, whichever kind; the
// ends of both ranges draw.
TEST_P(Conventions, NumbersOutsideTheirRangesDrawNothing) {
  const std::vector<TPoint> pts = Wave(6);
  struct Case {
    const char* name;
    int n;
    double a;
    bool draws;
  } cases[] = {
      {"0 divisions", 0, 0.5, false},
      {"-1 divisions", -1, 0.5, false},
      {"10001 divisions", 10001, 0.5, false},
      {"a below 0", 7, -0.1, false},
      {"a above 1", 7, 1.1, false},
      {"a not a number", 7, std::numeric_limits<double>::quiet_NaN(), false},
      {"1 division", 1, 0.5, true},
      {"a = 0", 7, 0, true},
      {"a = 1", 7, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Draw(kind, pts, TCurveParams{c.n, c.a, nullptr}).shapes > 0, c.draws);
  }
}

// A moved figure moves every segment alike (the moves are exact in binary, so the numbers
// agree to the rounding of the curve's own arithmetic).
TEST_P(Conventions, TranslatedFigureMovesEverySegmentAlike) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    const std::vector<TPoint> pts = Wave(6, closed);
    const TShapes base = Draw(kind, pts);
    const double dx = 1024, dy = -512;
    std::vector<TPoint> moved = pts;
    for (TPoint& p : moved) p = {p.x + dx, p.y + dy};
    const TShapes got = Draw(kind, moved);
    ASSERT_EQ(got.shapes, base.shapes);
    const int stride = row.drawsArcs ? 5 : 4;
    for (std::size_t i = 0; i < got.numbers.size(); ++i) {
      const int field = static_cast<int>(i % stride);
      // Arcs: centre moved, radius and angles kept.
      const double shift = row.drawsArcs ? (field == 0 ? dx : field == 1 ? dy : 0) : (field % 2 == 0 ? dx : dy);
      ASSERT_NEAR(got.numbers[i], base.numbers[i] + shift, 1e-9) << "number " << i;
    }
  }
}

// The last point exactly kEqTol from point 1 closes the figure; just beyond it leaves it open.
TEST_P(Conventions, ClosedFigureIncludesItsBoundary) {
  std::vector<TPoint> pts = Wave(6, true);
  const TShapes closed = Draw(kind, pts);
  pts.back().x = pts.front().x + kEqTol;  // 0 + 1e-10: exactly the tolerance
  const TShapes boundary = Draw(kind, pts);
  EXPECT_EQ(boundary.shapes, closed.shapes);
  if (row.closesFigure) {
    pts.back().x = std::nextafter(kEqTol, 1.0);
    const TShapes open = Draw(kind, pts);
    EXPECT_NE(open.numbers.size() == closed.numbers.size() &&
                  std::equal(open.numbers.begin(), open.numbers.end(), closed.numbers.begin(),
                             [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
              true)
        << "just beyond the tolerance the figure is open";
  }
}

// Near the limit of a double every kind still draws its whole curve, finite, the same shape as
// the figure at an ordinary scale; what would lie beyond the limit is counted by the run check.
TEST_P(Conventions, FiguresNearTheLimitOfADoubleDrawWhole) {
  const TShapes ordinary = Draw(kind, Wave(6, false, 1.0 / 1024));
  for (const double scale : {1e150, 1e200, 1e300, 1e305}) {
    SCOPED_TRACE(scale);
    const TShapes big = Draw(kind, Wave(6, false, scale / 1024));
    for (double v : big.numbers) ASSERT_TRUE(std::isfinite(v));
    // Joint segments of no length up to rounding are dropped only at ordinary scales.
    if (kind != kBSplineKind && kind != kBSplineFitKind) {
      ASSERT_EQ(big.shapes, ordinary.shapes);
      const int stride = row.drawsArcs ? 5 : 4;
      for (std::size_t i = 0; i < big.numbers.size(); ++i) {
        const bool angle = row.drawsArcs && i % stride >= 3;
        const double expected = angle ? ordinary.numbers[i] : ordinary.numbers[i] * scale;
        ASSERT_NEAR(big.numbers[i], expected, std::fabs(expected) * 1e-9 + (angle ? 1e-6 : 0)) << "number " << i;
      }
    } else {
      EXPECT_GE(big.shapes, ordinary.shapes);
    }
  }
}

// Points at the limit itself: the curve swings beyond it; the shapes left out are counted, so
// the status line and kq73-batch say why the curve is incomplete.
TEST_P(Conventions, ShapesBeyondTheLimitAreCounted) {
  const double top = std::numeric_limits<double>::max();
  const std::vector<TPoint> pts = {{-top, 0}, {top * 0.99, top * 0.99}, {top, -top}, {-top * 0.9, top}, {0, -top}};
  TJGdata JG;
  SetPoints(JG, pts);
  TRunInput in{{IndicatedPoints(JG)}, kind, u"0.5", u"7", {}, {}, false, {}, false, {}, {}};
  for (int c = 0; c < 9; ++c) in.knots.push_back(IntToTxt(c));
  in.weights.assign(5, u"1.0");
  TPreview p;
  BuildPreview(in, 360, 320, p);
  const TShapes whole = Draw(kind, Wave(5));
  // Either the whole curve is drawn or the check says how much is missing.
  if (p.segmentCount + p.arcCount < whole.shapes) {
    EXPECT_GT(p.check.shapesBeyondLimit, 0);
  }
  if (p.check.shapesBeyondLimit > 0) {
    EXPECT_NE(p.status.find(u"座標が大きすぎる"), std::u16string::npos);
  }
}

std::string KindName(const ::testing::TestParamInfo<int>& info) {
  return "Kind" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Conventions, ::testing::Range(0, kCurveKindCount), KindName);

}  // namespace
}  // namespace kq73::test
