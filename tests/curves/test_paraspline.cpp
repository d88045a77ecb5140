// Kind 11: the cubic spline through the points at parameters 0, 1, 2, ...: not-a-knot ends
// when open, periodic when closed; checked against an independent second-derivative spline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/spline_reference.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

std::vector<Seg> Draw(const std::vector<TPoint>& p, int divisions) {
  TCurveParams prm;
  prm.Crv_n = divisions;
  return RunCurve(CrvParaSpline, p, prm);
}

// Open figures are the not-a-knot spline, closed ones the periodic spline, at parameters 0, 1,
// 2, ... (the point numbers less one).
TEST(ParaSpline, IsTheSplineOnThePointNumbers) {
  const struct {
    const char* name;
    std::vector<TPoint> pts;
    Ends ends;
  } cases[] = {
      {"open, four points", {{0, 0}, {1, 2}, {3, 3}, {4, 0}}, Ends::NotAKnot},
      {"open, five points", {{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}}, Ends::NotAKnot},
      {"open, seven points", kOpen7, Ends::NotAKnot},
      {"closed, three distinct points", {{0, 0}, {2, 0}, {1, 2}, {0, 0}}, Ends::Periodic},
      {"closed, six distinct points", kClosed7, Ends::Periodic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.pts.size());
    const PlaneSpline ref(c.pts, IndexParams(n), c.ends);
    ExpectSegmentsNear(Draw(c.pts, 7), Sampled(ref, n - 1, 7), 1e-9 * FigureSize(c.pts));
  }
}

TEST(ParaSpline, FourPointsGiveTheOneCubicThroughThem) {
  // Lagrange form of the cubic through the points at 0, 1, 2, 3.
  const std::vector<TPoint> p = {{0, 0}, {1, 2}, {3, 3}, {4, 0}};
  auto cubic = [&](LD t) {
    const LD l0 = -(t - 1) * (t - 2) * (t - 3) / 6, l1 = t * (t - 2) * (t - 3) / 2,
             l2 = -t * (t - 1) * (t - 3) / 2, l3 = t * (t - 1) * (t - 2) / 6;
    return TPoint{static_cast<double>(l0 * p[0].x + l1 * p[1].x + l2 * p[2].x + l3 * p[3].x),
                  static_cast<double>(l0 * p[0].y + l1 * p[1].y + l2 * p[2].y + l3 * p[3].y)};
  };
  ExpectSegmentsNear(Draw(p, 10), Sampled(cubic, 3, 10), 1e-12);
}

TEST(ParaSpline, OneDivisionGivesThePolylineThroughThePoints) {
  for (const auto& p : {kOpen7, kClosed7}) ExpectSegmentsNear(Draw(p, 1), Chain(p), 1e-12);
}

TEST(ParaSpline, ClosedOutlineEndsExactlyOnItsFirstSample) {
  for (int divisions : {3, 7, 10, 49}) {
    SCOPED_TRACE(divisions);
    const auto segs = Draw(kClosed7, divisions);
    ASSERT_EQ(segs.size(), 6u * divisions);
    EXPECT_EQ(segs.back().x2, segs.front().x1);
    EXPECT_EQ(segs.back().y2, segs.front().y1);
  }
}

// A, B, A: two distinct points; the periodic spline through them runs along AB and back.
TEST(ParaSpline, ClosedFigureOfTwoDistinctPointsRunsAlongTheirLine) {
  const TPoint A{1, 1}, B{5, 3};
  const auto segs = Draw({A, B, A}, 6);
  ASSERT_EQ(segs.size(), 12u);
  for (const auto& s : segs) {
    // (x, y) on AB: (y - 1) * 4 == (x - 1) * 2
    EXPECT_NEAR((s.y2 - 1) * 4, (s.x2 - 1) * 2, 1e-12);
  }
  EXPECT_NEAR(segs.front().x1, A.x, 1e-12);
  EXPECT_NEAR(segs[5].x2, B.x, 1e-12);
  EXPECT_NEAR(segs[5].y2, B.y, 1e-12);
  EXPECT_EQ(segs.back().x2, segs.front().x1);
}

// Too few points for a cubic not-a-knot spline: the lower-degree curve through them.
TEST(ParaSpline, TwoOrThreePointsGiveTheLineOrParabolaThroughThem) {
  const std::vector<TPoint> two = {{1, 2}, {4, 6}};
  auto line = [&](LD t) {
    return TPoint{static_cast<double>(1 + 3 * t), static_cast<double>(2 + 4 * t)};
  };
  ExpectSegmentsNear(Draw(two, 5), Sampled(line, 1, 5), 1e-12);

  const std::vector<TPoint> three = {{0, 0}, {2, 3}, {5, 1}};
  auto parabola = [&](LD t) {
    const LD l0 = (t - 1) * (t - 2) / 2, l1 = -t * (t - 2), l2 = t * (t - 1) / 2;
    return TPoint{static_cast<double>(l0 * three[0].x + l1 * three[1].x + l2 * three[2].x),
                  static_cast<double>(l0 * three[0].y + l1 * three[1].y + l2 * three[2].y)};
  };
  ExpectSegmentsNear(Draw(three, 8), Sampled(parabola, 2, 8), 1e-12);
}

TEST(ParaSpline, NoCurveWithoutTwoDistinctPoints) {
  EXPECT_TRUE(Draw({}, 7).empty());
  EXPECT_TRUE(Draw({{3, 4}}, 7).empty());
  EXPECT_TRUE(Draw({{3, 4}, {3, 4}}, 7).empty());
}

}  // namespace
}  // namespace kq73::test
