#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/curves_a_support.hpp"

namespace kq73::test {
namespace {

// The expected drawing of CrvCubic for N >= 4 (or closed N >= 3), evaluated independently by
// Neville's scheme through the span's four support points at -1, 0, 1, 2.
std::vector<Seg> ExpectedCubic(const std::vector<TPoint>& pts, bool closed, int n) {
  const int N = static_cast<int>(pts.size());
  auto P = [&](int k) { return pts[k - 1]; };
  Trace tr;
  for (int j = 1; j <= N - 1; ++j) {
    std::vector<TPoint> X;
    double t0 = 0;
    if (j == 1 && closed) {
      X = {P(N - 1), P(1), P(2), P(3)};
    } else if (j == 1) {
      X = {P(1), P(2), P(3), P(4)}, t0 = -1;
    } else if (j == N - 1 && closed) {
      X = {P(N - 2), P(N - 1), P(N), P(2)};
    } else if (j == N - 1) {
      X = {P(N - 3), P(N - 2), P(N - 1), P(N)}, t0 = 1;
    } else {
      X = {P(j - 1), P(j), P(j + 1), P(j + 2)};
    }
    tr.Run(t0, n, 1.0 / n, [&](double t) { return Neville({-1, 0, 1, 2}, X, t); });
  }
  return tr.Segs();
}

struct Case {
  const char* name;
  std::vector<TPoint> pts;
  bool closed;
  int n;
};

TEST(CrvCubic, MatchesTheInterpolatingCubicOfEachSpan) {
  std::vector<TPoint> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  const Case cases[] = {
      {"four points open", WavyPoints(4), false, 7},
      {"seven points open", WavyPoints(7), false, 5},
      {"closed square", square, true, 7},
      {"closed triangle", {{0, 0}, {3, 0}, {1, 2}, {0, 0}}, true, 4},
      {"two distinct points closed", {{0, 0}, {3, 1}, {0, 0}}, true, 6},
      {"one segment per span", WavyPoints(6), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Seg> out = RunCurve(CrvCubic, c.pts, {c.n});
    const int N = static_cast<int>(c.pts.size());
    ASSERT_EQ(out.size(), static_cast<std::size_t>((N - 1) * c.n));
    ExpectSegmentsNear(out, ExpectedCubic(c.pts, c.closed, c.n), kWrittenTol);
  }
}

// Every span starts exactly at its point P_j and reaches P_{j+1} (exactly when the
// accumulated parameter sums to 1, as with 3 steps).
TEST(CrvCubic, PassesThroughEveryPoint) {
  const std::vector<TPoint> pts = WavyPoints(9);
  const std::vector<Seg> out = RunCurve(CrvCubic, pts, {3});
  ASSERT_EQ(out.size(), 8u * 3);
  for (int j = 0; j < 8; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(out[3 * j].x1, pts[j].x, 1e-12);
    EXPECT_NEAR(out[3 * j].y1, pts[j].y, 1e-12);
    EXPECT_NEAR(out[3 * j + 2].x2, pts[j + 1].x, 1e-12);
    EXPECT_NEAR(out[3 * j + 2].y2, pts[j + 1].y, 1e-12);
  }
}

TEST(CrvCubic, TwoPointsDrawTheStraightSegmentInEqualPieces) {
  const std::vector<Seg> out = RunCurve(CrvCubic, {{1, 1}, {4, 7}}, {3});
  ExpectSegmentsNear(out, {{1, 1, 2, 3}, {2, 3, 3, 5}, {3, 5, 4, 7}}, kWrittenTol);
}

// Without a fourth point the cubic would bend towards the unindicated entry (0, 0): three open
// points draw the parabola through them instead.
TEST(CrvCubic, ThreeOpenPointsDrawTheParabolaThroughThem) {
  const std::vector<Seg> out = RunCurve(CrvCubic, {{1, 1}, {2, 4}, {3, 9}}, {8});
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out.front().x1, 1);
  EXPECT_EQ(out.front().y1, 1);
  EXPECT_NEAR(out[7].x2, 2, 1e-12);
  EXPECT_NEAR(out[7].y2, 4, 1e-12);
  EXPECT_NEAR(out.back().x2, 3, 1e-12);
  EXPECT_NEAR(out.back().y2, 9, 1e-12);
  for (const Seg& s : out) EXPECT_NEAR(s.y2, s.x2 * s.x2, 1e-12);  // on y = x^2
}

TEST(CrvCubic, APointAfterAGapIsNotUsed) {
  TJGdata JG;
  SetPoints(JG, {{0, 0}, {1, 2}, {2, 1}, {9, 9}, {3, 3}, {4, 0}});
  JG.IPoints[4] = TJwwIndPoint{};
  JG.S_Init();
  TWriterSink sink(JG);
  DrawCurve(CrvCubic, IndicatedPoints(JG), {4}, sink);
  ExpectSegmentsNear(WrittenSegments(JG), RunCurve(CrvCubic, {{0, 0}, {1, 2}, {2, 1}}, {4}), 0);
}

}  // namespace
}  // namespace kq73::test
