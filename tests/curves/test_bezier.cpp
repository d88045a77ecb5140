#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/curves_a_support.hpp"

namespace kq73::test {
namespace {

// Consecutive groups of `group` + 1 points sharing their ends, each drawn as the cubic Bezier
// piece of the given control points, evaluated by de Casteljau.
std::vector<Seg> ExpectedGroups(const std::vector<TPoint>& pts, int group, int n) {
  Trace tr;
  for (std::size_t i = 0; i + group < pts.size(); i += group) {
    std::vector<TPoint> c(pts.begin() + i, pts.begin() + i + group + 1);
    if (group == 2) c.insert(c.begin() + 1, c[1]);  // one control point, used twice
    tr.Run(0, n, 1.0 / n, [&](double t) { return DeCasteljau(c, t); });
  }
  return tr.Segs();
}

// ---- CrvBezier1, CrvBezier2 ----

TEST(CrvBezier1, SingleControlPointIsUsedTwice) {
  // The piece at t = 0.5 is (1, 0.75), not the quadratic Bezier's (1, 0.5).
  const std::vector<Seg> out = RunCurve(CrvBezier1, {{0, 0}, {1, 1}, {2, 0}}, {2});
  ExpectSegmentsNear(out, {{0, 0, 1, 0.75}, {1, 0.75, 2, 0}}, kWrittenTol);
}

struct GroupCase {
  const char* name;
  TCurveRoutine routine;
  int group;   // points per piece minus one
  int points;  // consecutive indicated points
  int pieces;  // expected pieces
};

class BezierGroups : public ::testing::TestWithParam<GroupCase> {};

// Each complete group is one piece of Crv_n segments; leftover points are ignored.
TEST_P(BezierGroups, DrawOnePiecePerCompleteGroup) {
  const GroupCase& c = GetParam();
  const int n = 5;
  const std::vector<TPoint> pts = WavyPoints(c.points);
  const std::vector<Seg> out = RunCurve(c.routine, pts, {n});
  ASSERT_EQ(out.size(), static_cast<std::size_t>(c.pieces * n));
  const std::vector<TPoint> used(pts.begin(), pts.begin() + (c.pieces > 0 ? c.pieces * c.group + 1 : 0));
  ExpectSegmentsNear(out, ExpectedGroups(used, c.group, n), kWrittenTol);
}

INSTANTIATE_TEST_SUITE_P(
    CrvBezier, BezierGroups,
    ::testing::Values(GroupCase{"One_TwoPoints", CrvBezier1, 2, 2, 0},
                      GroupCase{"One_ThreePoints", CrvBezier1, 2, 3, 1},
                      GroupCase{"One_FourPoints", CrvBezier1, 2, 4, 1},
                      GroupCase{"One_FivePoints", CrvBezier1, 2, 5, 2},
                      GroupCase{"One_NinetyNinePoints", CrvBezier1, 2, 99, 49},
                      GroupCase{"Two_ThreePoints", CrvBezier2, 3, 3, 0},
                      GroupCase{"Two_FourPoints", CrvBezier2, 3, 4, 1},
                      GroupCase{"Two_SixPoints", CrvBezier2, 3, 6, 1},
                      GroupCase{"Two_SevenPoints", CrvBezier2, 3, 7, 2},
                      GroupCase{"Two_NinetyNinePoints", CrvBezier2, 3, 99, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// Without point 1 the first piece would start at the stored (0, 0), which nobody indicated.
TEST(CrvBezier2, AbsentFirstPointDrawsNothing) {
  for (auto routine : {CrvBezier1, CrvBezier2}) {
    TJGdata JG;
    SetPoints(JG, {{4, 4}, {1, 2}, {2, 3}, {3, 1}});
    JG.IPoints[1] = TJwwIndPoint{};
    JG.S_Init();
    TWriterSink sink(JG);
    DrawCurve(routine, IndicatedPoints(JG), {}, sink);
    EXPECT_TRUE(WrittenSegments(JG).empty());
  }
}

// ---- Binom, CrvBezierTotal ----

TEST(Binom, GivesBinomialCoefficients) {
  EXPECT_EQ(Binom(5, 2), 10);
  EXPECT_EQ(Binom(5, 3), 10);
  EXPECT_EQ(Binom(5, 0), 1);
  EXPECT_EQ(Binom(5, 5), 1);
  EXPECT_EQ(Binom(0, 0), 1);
  EXPECT_EQ(Binom(10, 4), 210);
  EXPECT_NEAR(Binom(98, 49) / 2.5477612258980856e28, 1, 1e-13);
}

TEST(CrvBezierTotal, MatchesDeCasteljauOverAllPoints) {
  for (int N : {2, 3, 5, 10, 30}) {
    SCOPED_TRACE(N);
    const std::vector<TPoint> pts = WavyPoints(N);
    for (int n : {1, 7, 40}) {
      SCOPED_TRACE(n);
      Trace tr;
      tr.Run(0, n, 1.0 / n, [&](double t) { return DeCasteljau(pts, t); });
      const std::vector<Seg> out = RunCurve(CrvBezierTotal, pts, {n});
      ASSERT_EQ(out.size(), static_cast<std::size_t>(n));  // one span, however many points
      ExpectSegmentsNear(out, tr.Segs(), 1e-8);
    }
  }
}

TEST(CrvBezierTotal, WorkedExamples) {
  // Three points: the quadratic Bezier curve, midpoint (1, 0.5).
  ExpectSegmentsNear(RunCurve(CrvBezierTotal, {{0, 0}, {1, 1}, {2, 0}}, {2}),
                     {{0, 0, 1, 0.5}, {1, 0.5, 2, 0}}, kWrittenTol);
  // Two points: the straight line in equal pieces.
  ExpectSegmentsNear(RunCurve(CrvBezierTotal, {{0, 0}, {4, 8}}, {4}),
                     {{0, 0, 1, 2}, {1, 2, 2, 4}, {2, 4, 3, 6}, {3, 6, 4, 8}}, kWrittenTol);
  // Four points: the same drawing as CrvBezier2.
  const std::vector<TPoint> four = {{0, 0}, {1, 3}, {4, 3}, {5, 0}};
  ExpectSegmentsNear(RunCurve(CrvBezierTotal, four), RunCurve(CrvBezier2, four), kWrittenTol);
  // Nothing for no point or a single point.
  EXPECT_TRUE(RunCurve(CrvBezierTotal, {}).empty());
  EXPECT_TRUE(RunCurve(CrvBezierTotal, {{2, 3}}).empty());
}

// ---- CrvBezierFit ----

// The drawing of cubic Bezier spans P_l, A, B, P_{l+1} with the given inner control points.
std::vector<Seg> ExpectedFit(const std::vector<TPoint>& pts, const std::vector<TPoint>& ab, int n) {
  Trace tr;
  for (std::size_t l = 0; l + 1 < pts.size(); ++l) {
    const std::vector<TPoint> c = {pts[l], ab[2 * l], ab[2 * l + 1], pts[l + 1]};
    tr.Run(0, n, 1.0 / n, [&](double t) { return DeCasteljau(c, t); });
  }
  return tr.Segs();
}

TEST(CrvBezierFit, WorkedExamplesGiveTheKnownControlPoints) {
  struct Case {
    const char* name;
    std::vector<TPoint> pts, ab;
  } cases[] = {
      {"two points open", {{0, 0}, {3, 6}}, {{1, 2}, {2, 4}}},
      {"three points open",
       {{0, 0}, {1, 1}, {2, 0}},
       {{1.0 / 3, 0.5}, {2.0 / 3, 1}, {4.0 / 3, 1}, {5.0 / 3, 0.5}}},
      {"closed unit square",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       {{0.25, -0.25}, {0.75, -0.25}, {1.25, 0.25}, {1.25, 0.75}, {0.75, 1.25}, {0.25, 1.25},
        {-0.25, 0.75}, {-0.25, 0.25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n : {1, 7}) {
      const std::vector<Seg> out = RunCurve(CrvBezierFit, c.pts, {n});
      ASSERT_EQ(out.size(), (c.pts.size() - 1) * n);
      ExpectSegmentsNear(out, ExpectedFit(c.pts, c.ab, n), kWrittenTol);
    }
  }
}

// An open fit is the natural cubic spline with uniform parameters: its inner control points
// follow from the second derivatives M of a tridiagonal system, solved here independently.
TEST(CrvBezierFit, OpenCurveIsTheNaturalCubicSpline) {
  for (int N : {4, 9, 99}) {
    SCOPED_TRACE(N);
    const std::vector<TPoint> pts = WavyPoints(N);
    std::vector<TPoint> ab;
    std::vector<double> M[2];
    for (int axis = 0; axis < 2; ++axis) {
      auto v = [&](int k) { return axis == 0 ? pts[k].x : pts[k].y; };
      std::vector<double> a(N, 1), b(N, 4), c(N, 1), d(N, 0);
      b[0] = b[N - 1] = 1, c[0] = a[N - 1] = 0;  // M = 0 at both ends
      for (int k = 1; k < N - 1; ++k) d[k] = 6 * (v(k - 1) - 2 * v(k) + v(k + 1));
      M[axis] = Thomas(a, b, c, d);
    }
    for (int s = 0; s + 1 < N; ++s) {
      TPoint A, B;
      for (int axis = 0; axis < 2; ++axis) {
        const double p0 = axis == 0 ? pts[s].x : pts[s].y, p1 = axis == 0 ? pts[s + 1].x : pts[s + 1].y;
        const double m0 = M[axis][s], m1 = M[axis][s + 1];
        const double d0 = (p1 - p0) - (2 * m0 + m1) / 6, d1 = (p1 - p0) + (m0 + 2 * m1) / 6;
        (axis == 0 ? A.x : A.y) = p0 + d0 / 3;
        (axis == 0 ? B.x : B.y) = p1 - d1 / 3;
      }
      ab.push_back(A);
      ab.push_back(B);
    }
    ExpectSegmentsNear(RunCurve(CrvBezierFit, pts, {6}), ExpectedFit(pts, ab, 6), 1e-8);
  }
}

// A closed fit joins smoothly at P_1 as well: the tangent leaving P_1 equals the one arriving.
TEST(CrvBezierFit, ClosedCurveIsSmoothAtTheClosingPoint) {
  std::vector<TPoint> pts = WavyPoints(6);
  pts.push_back(pts.front());
  const int n = 1000;
  const std::vector<Seg> out = RunCurve(CrvBezierFit, pts, {n});
  ASSERT_EQ(out.size(), 6u * n);
  const Seg &first = out.front(), &last = out.back();
  EXPECT_NEAR(first.x2 - first.x1, last.x2 - last.x1, 1e-5);
  EXPECT_NEAR(first.y2 - first.y1, last.y2 - last.y1, 1e-5);
}

}  // namespace
}  // namespace kq73::test
