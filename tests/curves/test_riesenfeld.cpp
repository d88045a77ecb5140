// Kind 12: the cubic B-spline with the indicated points as control points, clamped when open
// and periodic uniform when closed; checked against de Boor and the uniform segment formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/spline_reference.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

// Checks the segments CrvRiesenfeld draws against samples of independently computed curves. Draw
// sets only the division count, leaving the other parameters at their defaults, and the tests
// compare its segments with Sampled over a reference whose parameter advances by 1 per span. Open
// figures of n points have n - 1 spans; closed ones repeat their first point at the end and have
// one span per distinct point.
std::vector<Seg> Draw(const std::vector<TPoint>& p, int divisions) {
  TCurveParams prm;
  prm.Crv_n = divisions;
  return RunCurve(CrvRiesenfeld, p, prm);
}

TEST(Riesenfeld, FourPointsGiveTheirCubicBezierCurve) {
  const std::vector<TPoint> p = {{0, 0}, {1, 2}, {3, 3}, {4, 0}};
  // Sampled runs t from 0 to 3 over the three spans, while Bezier takes 0 to 1, hence t / 3.
  ExpectSegmentsNear(Draw(p, 9), Sampled([&](LD t) { return Bezier(p, t / 3); }, 3, 9), 1e-12);
}

TEST(Riesenfeld, OpenFigureIsTheClampedBSplineOfThePoints) {
  const std::vector<std::vector<TPoint>> figures = {
      {{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}},
      kOpen7,
  };
  for (const auto& p : figures) {
    const int n = static_cast<int>(p.size());
    SCOPED_TRACE("n=" + std::to_string(n));
    // Clamped at 0 and n - 1, no knots at 1 and n - 2.
    std::vector<LD> knots = {0, 0, 0, 0};
    // For n = 5 this adds only 2, giving 0 0 0 0 2 4 4 4 4: nine knots, the n + 4 a cubic needs.
    // For n = 7 it adds 2, 3 and 4.
    for (int j = 2; j <= n - 3; ++j) knots.push_back(j);
    for (int j = 0; j < 4; ++j) knots.push_back(n - 1);
    auto curve = [&](LD t) { return DeBoor(3, knots, p, std::vector<LD>(n, 1), t); };
    const auto segs = Draw(p, 7);
    ExpectSegmentsNear(segs, Sampled(curve, n - 1, 7), 1e-12);
    // It starts on the first point and ends on the last.
    EXPECT_EQ(segs.front().x1, p.front().x);
    EXPECT_EQ(segs.front().y1, p.front().y);
    EXPECT_NEAR(segs.back().x2, p.back().x, 1e-12);
    EXPECT_NEAR(segs.back().y2, p.back().y, 1e-12);
  }
}

TEST(Riesenfeld, ClosedFigureIsThePeriodicUniformBSplineOfThePoints) {
  const std::vector<std::vector<TPoint>> figures = {
      {{0, 0}, {2, 0}, {1, 2}, {0, 0}},
      kClosed7,
  };
  for (const auto& p : figures) {
    const int nd = static_cast<int>(p.size()) - 1;
    SCOPED_TRACE("n'=" + std::to_string(nd));
    // In C++ -1 % 6 is -1, so nd is added and the remainder taken again: index -1 becomes 5. The
    // repeated last point is never read.
    auto Q = [&](int i) { return p[((i % nd) + nd) % nd]; };
    auto curve = [&](LD t) {
      // At t = nd the whole part would name a span past the last; the cap keeps the last span,
      // with local parameter 1.
      const int i = std::min(static_cast<int>(t), nd - 1);
      return UniformCubic(Q(i - 1), Q(i), Q(i + 1), Q(i + 2), t - i);
    };
    const auto segs = Draw(p, 7);
    ExpectSegmentsNear(segs, Sampled(curve, nd, 7), 1e-12);
    // The outline starts at (p[n'] + 4 p[1] + p[2]) / 6, not on p[1], and returns to it.
    EXPECT_NEAR(segs.front().x1, (Q(-1).x + 4 * Q(0).x + Q(1).x) / 6, 1e-15);
    EXPECT_NEAR(segs.back().x2, segs.front().x1, 1e-12);
    EXPECT_NEAR(segs.back().y2, segs.front().y1, 1e-12);
  }
}

TEST(Riesenfeld, ClosedFigureOfTwoDistinctPointsStaysOnTheirLine) {
  const TPoint A{1, 1}, B{5, 3};
  const auto segs = Draw({A, B, A}, 6);
  ASSERT_EQ(segs.size(), 12u);
  // Every control point satisfies (y - 1) * 4 == (x - 1) * 2, so their weighted averages must too.
  for (const auto& s : segs) EXPECT_NEAR((s.y2 - 1) * 4, (s.x2 - 1) * 2, 1e-12);
}

TEST(Riesenfeld, OneDivisionJoinsTheCurvePointsAtTheKnots) {
  const auto segs = Draw(kClosed7, 1);
  ASSERT_EQ(segs.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // For i = 0 this takes points 5, 0 and 1: the neighbour before the first is the last distinct
    // point, not its repeat at index 6.
    const TPoint a = kClosed7[(i + 5) % 6], b = kClosed7[i], c = kClosed7[(i + 1) % 6];
    EXPECT_NEAR(segs[i].x1, (a.x + 4 * b.x + c.x) / 6, 1e-12) << i;
    EXPECT_NEAR(segs[i].y1, (a.y + 4 * b.y + c.y) / 6, 1e-12) << i;
  }
}

TEST(Riesenfeld, TwoOrThreePointsGiveTheSegmentOrTheQuadraticBezier) {
  const std::vector<TPoint> two = {{1, 2}, {4, 6}};
  ExpectSegmentsNear(Draw(two, 5), Sampled([&](LD t) { return Bezier(two, t); }, 1, 5), 1e-12);
  const std::vector<TPoint> three = {{0, 0}, {2, 3}, {5, 1}};
  ExpectSegmentsNear(Draw(three, 8), Sampled([&](LD t) { return Bezier(three, t / 2); }, 2, 8),
                     1e-12);
}

TEST(Riesenfeld, NoCurveWithoutTwoDistinctPoints) {
  EXPECT_TRUE(Draw({}, 7).empty());
  EXPECT_TRUE(Draw({{3, 4}}, 7).empty());
  EXPECT_TRUE(Draw({{3, 4}, {3, 4}}, 7).empty());
}

}  // namespace
}  // namespace kq73::test
