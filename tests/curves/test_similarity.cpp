// Fitting a similarity to pairs of points, and the fingerprint of a written curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/curve_fingerprint.hpp"
#include "curves/similarity.hpp"
#include "support/curve_support.hpp"
#include "util/tolerances.hpp"

namespace kq73 {
namespace {

// A wavy open figure, not symmetric, so a mirror cannot pass for a turn.
std::vector<TPoint> Figure() {
  std::vector<TPoint> p;
  for (int k = 0; k < 12; ++k) p.push_back({k * 10.0 + 0.3 * k * k, 20 * std::sin(k * 0.7) + k});
  return p;
}

struct Move {
  const char* name;
  double turnDeg, scale, dx, dy;
  bool mirror;
};

std::vector<TPoint> Moved(const std::vector<TPoint>& p, const Move& m) {
  const double t = m.turnDeg * kRadPerDegExact;
  std::vector<TPoint> out;
  for (const TPoint q : p) {
    const double y = m.mirror ? -q.y : q.y;
    out.push_back({m.scale * (std::cos(t) * q.x - std::sin(t) * y) + m.dx,
                   m.scale * (std::sin(t) * q.x + std::cos(t) * y) + m.dy});
  }
  return out;
}

const Move kMoves[] = {
    {"unchanged", 0, 1, 0, 0, false},
    {"moved", 0, 1, 12345.5, -678.25, false},
    {"rotated 37 degrees", 37, 1, 0, 0, false},
    {"mirrored", 0, 1, 0, 0, true},
    {"scaled 2.5 times", 0, 2.5, 0, 0, false},
    {"all at once", 37, 2.5, 5000, 3000, true},
    {"scaled down, turned back", -123, 0.01, -1e6, 2e6, false},
};

TEST(Similarity, FindsMovesTurnsMirrorsAndScales) {
  const std::vector<TPoint> p = Figure();
  for (const Move& m : kMoves) {
    SCOPED_TRACE(m.name);
    const std::vector<TPoint> q = Moved(p, m);
    TSimilarity s;
    double worst = 1;
    ASSERT_TRUE(FitSimilarity(p, q, s, worst));
    EXPECT_LT(worst, 1e-9 * (1 + std::fabs(m.dx) + std::fabs(m.dy)));
    EXPECT_EQ(s.mirrored, m.mirror);
    EXPECT_NEAR(s.Scale(), m.scale, 1e-9 * m.scale);
    // A point not among the pairs goes where the move takes it.
    const TPoint off = s.Apply({500, -70});
    const TPoint want = Moved({{500, -70}}, m)[0];
    EXPECT_NEAR(off.x, want.x, 1e-9 * (1 + std::fabs(want.x)));
    EXPECT_NEAR(off.y, want.y, 1e-9 * (1 + std::fabs(want.y)));
  }
}

TEST(Similarity, ANearMissLeavesADistanceAndShearIsNoSimilarity) {
  const std::vector<TPoint> p = Figure();
  std::vector<TPoint> q = Moved(p, kMoves[5]);
  q[6].x += 0.01;
  TSimilarity s;
  double worst = 0;
  ASSERT_TRUE(FitSimilarity(p, q, s, worst));
  EXPECT_GT(worst, 0.001);
  std::vector<TPoint> sheared;
  for (const TPoint t : p) sheared.push_back({t.x + 0.5 * t.y, t.y});
  ASSERT_TRUE(FitSimilarity(p, sheared, s, worst));
  EXPECT_GT(worst, 1);
  EXPECT_FALSE(FitSimilarity({{1, 1}, {1, 1}}, {{0, 0}, {1, 1}}, s, worst));  // no extent
}

// A sink that takes everything and keeps nothing.
using test::TNullSink;

TEST(Fingerprint, KeepsABoundedEvenSampleOfTheJointsAndTheLast) {
  for (const int lines : {1, 5, 31, 32, 33, 1000, 100001}) {
    SCOPED_TRACE(lines);
    TNullSink null;
    TFingerprintSink sink(null);
    for (int k = 0; k < lines; ++k) sink.Line(k, k % 3, k + 1, (k + 1) % 3);
    const TFingerprint f = sink.Result();
    EXPECT_EQ(f.lines, lines);
    EXPECT_TRUE(f.connected);
    ASSERT_FALSE(f.samples.empty());
    EXPECT_LE(static_cast<int>(f.samples.size()), 2 * kFingerprintSamples + 1);
    EXPECT_GE(static_cast<int>(f.samples.size()), std::min(lines + 1, kFingerprintSamples));
    EXPECT_EQ(f.samples.front().index, 0);
    EXPECT_EQ(f.samples.back().index, lines);
    for (const TJointSample& s : f.samples) {
      EXPECT_EQ(s.at.x, static_cast<double>(s.index));  // joint k is (k, k mod 3)
      EXPECT_EQ(s.at.y, static_cast<double>(s.index % 3));
    }
  }
}

TEST(Fingerprint, ArcsAreWalkedFromTheEndThatMeetsTheCurve) {
  // Two quarter arcs walked clockwise: (0, 10) -> (10, 0) -> (20, -10)... written
  // counter-clockwise, so each arc's written start is the curve's later joint.
  TJointListSink sink;
  sink.Arc(0, 0, 10, 0, 90);     // from (10, 0) to (0, 10): the curve goes (0, 10) -> (10, 0)
  sink.Arc(20, 0, 10, 180, 270); // from (10, 0) to (20, -10)
  ASSERT_EQ(sink.joints.size(), 3u);
  EXPECT_NEAR(sink.joints[0].x, 0, 1e-12);
  EXPECT_NEAR(sink.joints[0].y, 10, 1e-12);
  EXPECT_NEAR(sink.joints[1].x, 10, 1e-12);
  EXPECT_NEAR(sink.joints[2].x, 20, 1e-12);
  EXPECT_NEAR(sink.joints[2].y, -10, 1e-12);
  EXPECT_TRUE(sink.Connected());
  TJointListSink gap;
  gap.Line(0, 0, 1, 0);
  gap.Line(5, 0, 6, 0);
  EXPECT_FALSE(gap.Connected());
}

}  // namespace
}  // namespace kq73
