/*
 * Checks the curve drawn by CrvCardinal in three ways: against segments worked out by hand,
 * against the separate CardinalReference, and by properties such as passing through its points.
 * Most tests go through one helper that runs the routine and returns the written segments; the gap
 * test fills a TJGdata itself, because it has to blank a point before drawing. A figure counts as
 * closed when its last point repeats the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curves/cardinal_reference.hpp"
#include "support/curve_support.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {
namespace {

std::vector<Seg> Cardinal(const std::vector<TPoint>& pts, double a, int n) {
  return RunCurve(CrvCardinal, pts, TCurveParams{n, a, nullptr});
}

// The full sum is 3 * 7/27 + 1.5 * (4/27 - 2/27) = 24/27; the second point mirrors the first about
// the middle of the chord.
TEST(Cardinal, TwoOpenPointsGiveTheHermiteSpacingOnTheChord) {
  // T0 = T1 = 0.5 * (3, 0); at t = 1/3: h01 = 7/27, h10 = 4/27, h11 = -2/27, so x = 24/27.
  const std::vector<Seg> expected = {{0, 0, 24.0 / 27, 0}, {24.0 / 27, 0, 3 - 24.0 / 27, 0}, {3 - 24.0 / 27, 0, 3, 0}};
  ExpectSegmentsNear(Cardinal({{0, 0}, {3, 0}}, 0.5, 3), expected, kCurveCheckTol);
}

TEST(Cardinal, ZeroConstantDrawsChordsCrowdedAtTheirEnds) {
  // a = 0: the point at t is P0 + (3t^2 - 2t^3)(P1 - P0); t = 1/4 gives 5/32.
  const auto segs = Cardinal({{0, 0}, {32, 0}, {32, 32}}, 0, 4);
  // The other steps follow the same weight: t = 1/2 gives 16 and t = 3/4 gives 27, the second span
  // repeating this in y.
  const std::vector<Seg> expected = {{0, 0, 5, 0},   {5, 0, 16, 0},   {16, 0, 27, 0},   {27, 0, 32, 0},
                                     {32, 0, 32, 5}, {32, 5, 32, 16}, {32, 16, 32, 27}, {32, 27, 32, 32}};
  ExpectSegmentsNear(segs, expected, kCurveCheckTol);
}

TEST(Cardinal, OneStepPerSpanJoinsThePointsStraight) {
  // With n = 1 a span is evaluated only at its ends, where the tangent weights are zero, so a =
  // 0.5 leaves no trace.
  const std::vector<TPoint> pts = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
  ExpectSegmentsNear(Cardinal(pts, 0.5, 1), {{0, 0, 10, 5}, {10, 5, 20, -5}, {20, -5, 30, 0}}, kCurveCheckTol);
}

TEST(Cardinal, ClosedTriangleLeavesAndReachesItsFirstPointWithOneTangent) {
  // Closed: both the first span's start tangent and the last span's end tangent are
  // a * (P_2 - P_3) = (25, -40). The chords at P_1, divided by the step, approach it as the
  // step shrinks (the error is proportional to the step).
  const std::vector<TPoint> pts = {{0, 0}, {100, 0}, {50, 80}, {0, 0}};
  // Multiplying a chord by n divides it by the step 1/n. The size check is an EXPECT because
  // ASSERT cannot be used in a lambda that returns a value.
  const auto deviation = [&](int n, bool leaving) {
    const auto segs = Cardinal(pts, 0.5, n);
    EXPECT_EQ(segs.size(), 3u * n);
    const Seg& s = leaving ? segs.front() : segs.back();
    return std::hypot((s.x2 - s.x1) * n - 25, (s.y2 - s.y1) * n + 40);
  };
  for (bool leaving : {true, false}) {
    SCOPED_TRACE(leaving ? "leaving P_1" : "reaching P_1");
    const double coarse = deviation(100, leaving), fine = deviation(10000, leaving);
    EXPECT_LT(coarse, std::hypot(25.0, 40.0) / 10);
    // A step 100 times smaller should cut the error about 100 times; 50 leaves room for
    // higher-order terms.
    EXPECT_LT(fine, coarse / 50);
  }
  const auto segs = Cardinal(pts, 0.5, 7);
  EXPECT_NEAR(segs.back().x2, 0, kCurveCheckTol);
  EXPECT_NEAR(segs.back().y2, 0, kCurveCheckTol);
}

TEST(Cardinal, PointsAfterAGapPlayNoPart) {
  TJGdata JG;
  SetPoints(JG, {{0, 0}, {10, 0}, {20, 30}, {40, 40}});
  // Point 4 stays stored, yet neither it nor point 3 may bend the tangent at point 2, so the
  // reference gets two points only.
  JG.IPoints[3] = TJwwIndPoint{};  // point 3 missing: N = 2
  JG.S_Init();
  TWriterSink sink(JG);
  DrawCurve(CrvCardinal, IndicatedPoints(JG), TCurveParams{5, 0.5, nullptr}, sink);
  ExpectSegmentsNear(WrittenSegments(JG), CardinalReference({{0, 0}, {10, 0}}, 0.5, 5), kCurveCheckTol);
}

// Random figures, open and closed, against the matrix form of the spline.
TEST(Cardinal, MatchesTheMatrixFormOnRandomFigures) {
  std::mt19937 rng(73);
  std::uniform_real_distribution<double> coord(-5000, 5000);
  const double constants[] = {0, 0.25, 0.5, 1};
  const int steps[] = {1, 3, 7, 16};
  for (int trial = 0; trial < 40; ++trial) {
    const int N = 2 + trial % 9;
    std::vector<TPoint> pts(N);
    for (TPoint& p : pts) p = {coord(rng), coord(rng)};
    // Two points stay open, since closing them would leave a single place. Trial 13, for example,
    // has N = 6, closed, a = 0.25 and n = 16.
    const bool closed = trial % 2 == 1 && N >= 3;
    if (closed) pts.back() = pts.front();
    const double a = constants[trial % 4];
    const int n = steps[(trial / 4) % 4];
    SCOPED_TRACE("trial " + std::to_string(trial) + ": N=" + std::to_string(N) + (closed ? " closed" : " open") +
                 " a=" + std::to_string(a) + " n=" + std::to_string(n));
    const auto segs = Cardinal(pts, a, n);
    EXPECT_EQ(segs.size(), static_cast<std::size_t>((N - 1) * n));
    ExpectSegmentsNear(segs, CardinalReference(pts, a, n), kCurveCheckTol);
  }
}

TEST(Cardinal, PassesThroughEveryPointAndConsecutiveSegmentsShareEnds) {
  const std::vector<TPoint> pts = {{-1500, 0}, {-750, 1200}, {0, 0}, {750, -1200}, {1500, 0}};
  const int n = 7;
  const auto segs = Cardinal(pts, 0.5, n);
  // The loop indexes pts by i / n, at most 3 for these 28 segments, so the last point is checked
  // after it.
  ASSERT_EQ(segs.size(), 4u * n);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    if (i % n == 0) {
      EXPECT_NEAR(segs[i].x1, pts[i / n].x, kCurveCheckTol);
      EXPECT_NEAR(segs[i].y1, pts[i / n].y, kCurveCheckTol);
    } else {
      // Inside a span the shared end must match exactly, not just within the tolerance.
      EXPECT_EQ(segs[i].x1, segs[i - 1].x2);
      EXPECT_EQ(segs[i].y1, segs[i - 1].y2);
    }
  }
  EXPECT_NEAR(segs.back().x2, 1500, kCurveCheckTol);
  EXPECT_NEAR(segs.back().y2, 0, kCurveCheckTol);
}

}  // namespace
}  // namespace kq73::test
