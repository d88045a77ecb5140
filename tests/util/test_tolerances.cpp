// The tolerance predicates: each row pins which side of its boundary a difference of exactly the
// tolerance falls on.
#include "util/tolerances.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_tolerances.hpp"

namespace kq73 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The nearest numbers on either side of the equality tolerance.
const double kJustBelow = std::nextafter(kEqTol, 0.0);
const double kJustAbove = std::nextafter(kEqTol, 1.0);

TEST(Tolerances, EachPredicateNamesItsBoundary) {
  struct Case {
    const char* name;
    double a, b;
    bool within, below, beyond;
  } cases[] = {
      {"equal", 3, 3, true, true, false},
      {"just inside", 0, kJustBelow, true, true, false},
      {"exactly the tolerance", 0, kEqTol, true, false, false},
      {"exactly the tolerance, negative", kEqTol, 0, true, false, false},
      {"just outside", 0, kJustAbove, false, false, true},
      {"far apart", -1, 1, false, false, true},
      {"NaN", kNaN, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithinTol(c.a, c.b), c.within);
    EXPECT_EQ(BelowTol(c.a, c.b), c.below);
    EXPECT_EQ(BeyondTol(c.a, c.b), c.beyond);
    EXPECT_EQ(IsZero(c.b - c.a), c.within);
  }
  // The tolerance is a parameter: the same boundary holds for the others.
  EXPECT_TRUE(WithinTol(0, kZeroVecTol, kZeroVecTol));
  EXPECT_FALSE(BelowTol(0, kZeroVecTol, kZeroVecTol));
}

TEST(Tolerances, SignedSizesCountOnlyAboveTheTolerance) {
  struct Case {
    const char* name;
    double x;
    bool above;
  } cases[] = {
      {"negative", -1, false},   {"zero", 0, false},           {"exactly the tolerance", kEqTol, false},
      {"just above", kJustAbove, true}, {"one", 1, true},          {"NaN", kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AboveTol(c.x), c.above);
  }
  // An inner radius must lie more than the tolerance below the outer one.
  EXPECT_TRUE(ClearlyBelow(1, 3));
  EXPECT_FALSE(ClearlyBelow(3, 3));
  EXPECT_FALSE(ClearlyBelow(3 - kEqTol / 10, 3));
  EXPECT_FALSE(ClearlyBelow(0, kEqTol));  // 0 < kEqTol - kEqTol fails: the boundary is not below
  EXPECT_TRUE(ClearlyBelow(0, kJustAbove));
}

// The writer's SamePoint excludes the boundary (a segment exactly kEqTol long is written); the
// closed-figure test and the reader's solid corners include it.
TEST(Tolerances, PointPredicatesDifferAtTheBoundary) {
  struct Case {
    const char* name;
    double xa, ya, xb, yb;
    bool same, within;
  } cases[] = {
      {"one point", 5, 5, 5, 5, true, true},
      {"x just inside", 0, 0, kJustBelow, 0, true, true},
      {"x exactly the tolerance", 0, 0, kEqTol, 0, false, true},
      {"y exactly the tolerance", 0, kEqTol, 0, 0, false, true},
      {"both exactly the tolerance", 0, 0, kEqTol, -kEqTol, false, true},
      {"y just outside", 0, 0, 0, kJustAbove, false, false},
      {"x close, y far", 0, 0, 0, 1, false, false},
      {"NaN", kNaN, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SamePoint(c.xa, c.ya, c.xb, c.yb), c.same);
    EXPECT_EQ(SamePoint(c.xb, c.yb, c.xa, c.ya), c.same);
    EXPECT_EQ(PointsWithinTol(c.xa, c.ya, c.xb, c.yb), c.within);
    EXPECT_EQ(PointsWithinTol(c.xb, c.yb, c.xa, c.ya), c.within);
  }
}

}  // namespace
}  // namespace kq73
