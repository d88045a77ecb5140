// The plane geometry shared by the curves, the preview and the pictures: the arc sweep rule,
// the points along an arc, and the box and scale that fit a drawing into a picture.
#include "util/plane.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kq73 {
namespace {

TEST(Plane, ArcSweepIsCounterClockwiseAndEqualAnglesAreTheWholeTurn) {
  struct Case {
    const char* name;
    double sa, ea, sweep;
  } cases[] = {
      {"quarter", 0, 90, 90},
      {"across zero", 350, 10, 20},
      {"the long way round", 10, 350, 340},
      {"negative start", -90, 90, 180},
      {"equal angles", 45, 45, 360},
      {"a turn apart", 0, 360, 360},
      {"two turns apart", -360, 360, 360},
      {"end below start by a turn and a bit", 400, 30, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ArcSweepDeg(c.sa, c.ea), c.sweep);
  }
}

TEST(Plane, ArcPointLiesOnTheCircleCounterClockwiseFromTheXAxis) {
  const TPoint c{10, -5};
  const struct {
    double deg;
    TPoint expected;
  } cases[] = {{0, {12, -5}}, {90, {10, -3}}, {180, {8, -5}}, {270, {10, -7}}, {-90, {10, -7}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.deg);
    const TPoint p = ArcPointDeg(c, 2, k.deg);
    EXPECT_NEAR(p.x, k.expected.x, 1e-14);
    EXPECT_NEAR(p.y, k.expected.y, 1e-14);
  }
}

TEST(Plane, CrossIsPositiveCounterClockwiseAndDotIsTheProjection) {
  EXPECT_GT(Cross({1, 0}, {0, 1}), 0);
  EXPECT_LT(Cross({0, 1}, {1, 0}), 0);
  EXPECT_EQ(Cross({2, 4}, {1, 2}), 0);
  EXPECT_EQ(Dot({3, 4}, {2, -1}), 2);
}

// A box reaching from one end of the doubles to the other keeps a finite centre and half
// extents; points that are not finite do not widen it.
TEST(Plane, BoxTakesHalvesFirstAndLeavesOutPointsThatAreNotFinite) {
  constexpr double big = std::numeric_limits<double>::max();
  constexpr double inf = std::numeric_limits<double>::infinity();
  TPlaneBox box;
  EXPECT_TRUE(box.Empty());
  box.Add({std::nan(""), 0});
  box.Add({0, inf});
  EXPECT_TRUE(box.Empty());
  box.Add({-big, -big});
  box.Add({big, big / 2});
  ASSERT_FALSE(box.Empty());
  EXPECT_EQ(box.Half().x, big);
  EXPECT_TRUE(std::isfinite(box.Half().y));
  EXPECT_EQ(box.Centre().x, 0);
  EXPECT_TRUE(IsFinitePoint(box.Centre()));
}

TEST(Plane, FitScaleIsSetByTheTighterAxisAndNoExtentSetsNoLimit) {
  const struct {
    const char* name;
    TPoint half;
    double scale;
  } cases[] = {
      {"wide", {100, 10}, 2},        // 200 / 100 against 100 / 10
      {"tall", {10, 100}, 1},        // 200 / 10 against 100 / 100
      {"a horizontal line", {50, 0}, 4},
      {"a vertical line", {0, 25}, 4},
      {"a single place", {0, 0}, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitScale(c.half, 200, 100), c.scale);
  }
}

}  // namespace
}  // namespace kq73
