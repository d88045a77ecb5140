#include "util/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "support/test_tolerances.hpp"

namespace kq73 {
namespace {

using namespace test;

TEST(Geometry, RoundEpsRoundsToTenthOfNanoHalvesAwayFromZero) {
  struct Case {
    const char* name;
    double x, expected;
  } cases[] = {
      {"below half a step", 2.00000000004, 2},
      {"above half a step", 2.00000000006, 2.0000000001},
      {"just below a full turn", 359.99999999996, 360},
      {"zero", 0, 0},
      {"already on the grid", 12.5, 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(RoundEps(c.x), c.expected);
    EXPECT_DOUBLE_EQ(RoundEps(-c.x), -c.expected);
  }
}

TEST(Geometry, RoundEpsKeepsHugeValuesFinite) {
  const double big = std::numeric_limits<double>::max();
  EXPECT_EQ(RoundEps(big), big);
  EXPECT_EQ(RoundEps(-big), -big);
}

TEST(Geometry, PowNMultipliesRepeatedlyAndIsOneForNonPositiveExponents) {
  EXPECT_EQ(PowN(2.5, 0), 1);
  EXPECT_EQ(PowN(2.5, -3), 1);
  EXPECT_EQ(PowN(0, 0), 1);
  EXPECT_EQ(PowN(0, 4), 0);
  EXPECT_EQ(PowN(2, 10), 1024);
  EXPECT_EQ(PowN(-1.5, 3), -3.375);
}

TEST(Geometry, VecAngleIsInZeroToFullTurnWithZeroNearTheAxis) {
  struct Case {
    const char* name;
    double dx, dy, expected;
  } cases[] = {
      {"zero vector", kZeroVecTol / 10, -kZeroVecTol / 10, 0},
      {"within tolerance below the axis", 1, -kEqTol / 10, 0},
      {"just below the axis", 1, -kEqTol * 10, std::atan2(-kEqTol * 10, 1) + kFullTurn},
      {"negative x axis", -1, 0, std::numbers::pi},
      {"positive y axis", 0, 1, std::numbers::pi / 2},
      {"third quadrant", -1, -1, -3 * std::numbers::pi / 4 + kFullTurn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(VecAngle(c.dx, c.dy), c.expected);
  }
  EXPECT_LT(VecAngle(1, -kEqTol * 10), kFullTurn);
}

TEST(Geometry, VecAngleDegUsesTheLiteralFullTurnAndDegreeConstants) {
  const double down = VecAngleDeg(0, -1), up = VecAngleDeg(0, 1);
  EXPECT_LT(down, 270);
  EXPECT_NEAR(down, 270, kSolveTol);
  EXPECT_GT(up, 90);
  EXPECT_NEAR(up, 90, kSolveTol);
  EXPECT_EQ(VecAngleDeg(1, 0), 0);
}

TEST(Geometry, DistanceAndEquality) {
  EXPECT_DOUBLE_EQ(Dist2P(1, 1, 4, 5), 5);
  EXPECT_DOUBLE_EQ(Dist2P(4, 5, 1, 1), 5);
  EXPECT_TRUE(IsEq(0, kEqTol));
  EXPECT_TRUE(IsEq(3, 3));
  EXPECT_FALSE(IsEq(0, kEqTol * 1.1));
  EXPECT_FALSE(IsEq(kEqTol * 1.1, 0));
}

TEST(Geometry, Arc3DevIsThePerpendicularDistanceFromTheLine) {
  EXPECT_NEAR(Arc3Dev(0, 0, 5, 0, 3, 2), 2, kUnitRoundingTol);
  EXPECT_NEAR(Arc3Dev(0, 0, 1, 1, 1, 0), std::sqrt(0.5), kUnitRoundingTol);
  EXPECT_NEAR(Arc3Dev(2, 3, 2, 3, 7, 5), 2, kUnitRoundingTol);  // coinciding line points: |y3 - y1|
  EXPECT_NEAR(Arc3Dev(0, 0, 1, 1, 5, 5), 0, kRoundingTol);
}

struct ArcCase {
  const char* name;
  double x1, y1, x2, y2, x3, y3;
  double cx, cy, r, sa, ea;  // radians
  bool dir;
};

TEST(Geometry, Arc3RadFindsTheCircleAndTheCounterClockwiseArcThroughTheMiddlePoint) {
  const double pi = std::numbers::pi;
  const ArcCase cases[] = {
      {"upper half, counter-clockwise", 1, 0, 0, 1, -1, 0, 0, 0, 1, 0, pi, true},
      {"upper half, clockwise", -1, 0, 0, 1, 1, 0, 0, 0, 1, 0, pi, false},
      {"lower half through the bottom", 1, 0, 0, -1, -1, 0, 0, 0, 1, pi, 0, false},
      {"shifted circle", 5, 2, 3, 4, 1, 2, 3, 2, 2, 0, pi, true},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    double cx, cy, r, sa, ea;
    bool dir;
    ASSERT_TRUE(Arc3Rad(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy, r, sa, ea, dir));
    EXPECT_NEAR(cx, c.cx, kRoundingTol);
    EXPECT_NEAR(cy, c.cy, kRoundingTol);
    EXPECT_NEAR(r, c.r, kRoundingTol);
    EXPECT_NEAR(sa, c.sa, kRoundingTol);
    EXPECT_NEAR(ea, c.ea, kRoundingTol);
    EXPECT_EQ(dir, c.dir);
  }
}

// For many triples: the circle passes through all three points, the counter-clockwise arc
// from sa to ea contains the middle point, and dir says whether it starts at the first point.
TEST(Geometry, Arc3RadArcAlwaysRunsCounterClockwiseThroughTheSecondPoint) {
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    const double x1 = std::sin(k * 1.1) * 7, y1 = std::cos(k * 0.7) * 5;
    const double x2 = std::sin(k * 2.3 + 1) * 6, y2 = std::cos(k * 1.9 + 2) * 4;
    const double x3 = std::sin(k * 0.5 + 3) * 8, y3 = std::cos(k * 3.1 + 1) * 3;
    double cx, cy, r, sa, ea;
    bool dir;
    ASSERT_TRUE(Arc3Rad(x1, y1, x2, y2, x3, y3, cx, cy, r, sa, ea, dir));
    EXPECT_NEAR(Dist2P(cx, cy, x1, y1), r, kCurveCheckTol);
    EXPECT_NEAR(Dist2P(cx, cy, x2, y2), r, kCurveCheckTol);
    EXPECT_NEAR(Dist2P(cx, cy, x3, y3), r, kCurveCheckTol);
    auto ccw = [](double from, double to) { return std::fmod(to - from + 2 * kFullTurn, kFullTurn); };
    const double a1 = VecAngle(x1 - cx, y1 - cy), a2 = VecAngle(x2 - cx, y2 - cy);
    EXPECT_LE(ccw(sa, a2), ccw(sa, ea) + kSolveTol);
    EXPECT_NEAR(dir ? sa : ea, a1, kSolveTol);
    // dir is true exactly when the points run counter-clockwise.
    const double cross = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
    EXPECT_EQ(dir, cross > 0);
  }
}

TEST(Geometry, Arc3RadAndArc3DegFailWithZerosOnDegenerateTriples) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, x3, y3;
  } cases[] = {
      {"collinear", 0, 0, 1, 1, 3, 3},
      {"nearly collinear", 0, 0, 1, 0, 2, kEqTol / 2},
      {"first two equal", 1, 1, 1, 1, 3, 0},
      {"last two equal", 0, 0, 2, 1, 2, 1},
      {"all equal", 4, 4, 4, 4, 4, 4},
      {"squares overflow", 0, 0, 1e200, 1, 0, 1e200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto fn : {&Arc3Rad, &Arc3Deg}) {
      double cx = 9, cy = 9, r = 9, sa = 9, ea = 9;
      bool dir = true;
      EXPECT_FALSE(fn(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy, r, sa, ea, dir));
      EXPECT_EQ(cx, 0);
      EXPECT_EQ(cy, 0);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(sa, 0);
      EXPECT_EQ(ea, 0);
      EXPECT_FALSE(dir);
    }
  }
}

TEST(Geometry, Arc3DegGivesRoundedDegrees) {
  double cx, cy, r, sa, ea;
  bool dir;
  ASSERT_TRUE(Arc3Deg(1, 0, 0, 1, -1, 0, cx, cy, r, sa, ea, dir));
  EXPECT_EQ(sa, 0);
  EXPECT_EQ(ea, 180);
  EXPECT_TRUE(dir);
  ASSERT_TRUE(Arc3Deg(1, 0, 0, -1, -1, 0, cx, cy, r, sa, ea, dir));
  EXPECT_EQ(sa, 180);
  EXPECT_EQ(ea, 0);
  EXPECT_FALSE(dir);
  // A quarter circle ending just below the axis: its end angle is rounded to the kEqTol grid.
  ASSERT_TRUE(Arc3Deg(0, 1, -1, 0, 0, -1, cx, cy, r, sa, ea, dir));
  EXPECT_EQ(sa, 90);
  EXPECT_EQ(ea, 270);
  EXPECT_EQ(RoundEps(ea), ea);
}

}  // namespace
}  // namespace kq73
