// The closed-figure test: point N equal to point 1 within kEqTol in both coordinates, a
// difference of exactly kEqTol included.
#include <gtest/gtest.h>

#include <cmath>

#include "curves/conventions.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

TEST(ClosedFigure, LastPointWithinTheToleranceOfTheFirstClosesTheFigure) {
  const double justAbove = std::nextafter(kEqTol, 1.0);
  struct Case {
    const char* name;
    TPoint last;
    bool closed;
  } cases[] = {
      {"the same point", {0, 0}, true},
      {"x exactly the tolerance away", {kEqTol, 0}, true},
      {"both exactly the tolerance away", {-kEqTol, kEqTol}, true},
      {"y just beyond the tolerance", {0, justAbove}, false},
      {"far away", {10, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPointList pts{{0, 0}, {10, 0}, {10, 10}, c.last};
    EXPECT_EQ(IsClosedRun(pts), c.closed);
    EXPECT_EQ(MakeFigure(pts).closed, c.closed);
    EXPECT_TRUE(SameAsFirst(pts, 1));  // point 1 compared with itself
  }
}

}  // namespace
}  // namespace kq73::test
