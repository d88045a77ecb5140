#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/curves_a_support.hpp"

namespace kq73::test {
namespace {

// The uniform cubic B-spline over a control list, span after span (control points L[s..s+3]),
// each span drawn with n segments in the matrix form; spans are chained, so the joints (of no
// length) are dropped like the writer drops them.
struct SpanChain {
  std::vector<TPoint> L;
  std::vector<int> starts;  // first control index of each span, in drawing order
};

std::vector<Seg> Expected(const SpanChain& c, int n, bool firstIsL0 = false, const TPoint* last = nullptr) {
  Trace tr;
  for (std::size_t s = 0; s < c.starts.size(); ++s) {
    const int i = c.starts[s];
    const TPoint q[4] = {c.L[i], c.L[i + 1], c.L[i + 2], c.L[i + 3]};
    double u = 0;
    if (s == 0)
      tr.MoveTo(firstIsL0 ? c.L[0] : BSplineMatrix(q, u));
    else
      tr.LineTo(BSplineMatrix(q, u));
    for (int k = 1; k <= n; ++k) {
      u += 1.0 / n;
      tr.LineTo(last && s + 1 == c.starts.size() && k == n ? *last : BSplineMatrix(q, u));
    }
  }
  return tr.Segs();
}

// Spans 0, 1, ... of the list L in order.
SpanChain Open(std::vector<TPoint> L) {
  SpanChain c{std::move(L), {}};
  for (int i = 0; i + 3 < static_cast<int>(c.L.size()); ++i) c.starts.push_back(i);
  return c;
}

// `count` spans of the closed control polygon D (indices taken cyclically), from span `first`.
SpanChain Cyclic(const std::vector<TPoint>& D, int first, int count) {
  const int M = static_cast<int>(D.size());
  SpanChain c;
  for (int i = 0; i < M + count + 3; ++i) c.L.push_back(D[(first + i) % M]);
  for (int s = 0; s < count; ++s) c.starts.push_back(s);
  return c;
}

std::vector<TPoint> Repeat(const std::vector<TPoint>& pts, int front, int back) {
  std::vector<TPoint> L(front, pts.front());
  L.insert(L.end(), pts.begin(), pts.end());
  L.insert(L.end(), back, pts.back());
  return L;
}

std::vector<TPoint> ClosedOf(std::vector<TPoint> d) {
  d.push_back(d.front());
  return d;
}

// ---- BSplineBasis ----

TEST(BSplineBasis, IsTheCentredCubicBSpline) {
  struct Case {
    double x, expected;
  } cases[] = {{0, 2.0 / 3}, {1, 1.0 / 6}, {-1, 1.0 / 6}, {0.5, 23.0 / 48},
               {-1.5, 1.0 / 48}, {2, 0}, {-2, 0}, {3.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(BSplineBasis(c.x), c.expected, 1e-16);
  }
  // The shifted copies sum to one.
  for (double t = 0; t < 1; t += 0.125)
    EXPECT_NEAR(BSplineBasis(t + 1) + BSplineBasis(t) + BSplineBasis(t - 1) + BSplineBasis(t - 2), 1, 1e-15);
}

// ---- CrvBSpline ----

struct Case {
  const char* name;
  std::vector<TPoint> pts;
  SpanChain expected;
};

// Open: the spline over the points with the first and last taken three times (N + 1 spans,
// from P_1 to P_N). Closed: the closed spline once round from the span before P_1, with the
// first two spans drawn again (N + 1 spans).
TEST(CrvBSpline, DrawsTheUniformSplineWithTripledEnds) {
  const std::vector<TPoint> sq = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const std::vector<TPoint> tri = {{0, 0}, {3, 0}, {1, 2}};
  const Case cases[] = {
      {"four points open", WavyPoints(4), Open(Repeat(WavyPoints(4), 2, 2))},
      {"five points open", WavyPoints(5), Open(Repeat(WavyPoints(5), 2, 2))},
      {"twelve points open", WavyPoints(12), Open(Repeat(WavyPoints(12), 2, 2))},
      {"closed square", ClosedOf(sq), Cyclic(sq, 2, 6)},
      {"closed triangle", ClosedOf(tri), Cyclic(tri, 1, 5)},
      {"closed hexagon-like", ClosedOf(WavyPoints(6)), Cyclic(WavyPoints(6), 4, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n : {1, 7}) {
      SCOPED_TRACE(n);
      const std::vector<Seg> out = RunCurve(CrvBSpline, c.pts, {n});
      ASSERT_EQ(out.size(), (c.pts.size() + 1) * n);
      ExpectSegmentsNear(out, Expected(c.expected, n), kWrittenTol);
    }
  }
}

TEST(CrvBSpline, OpenCurveRunsFromFirstToLastPoint) {
  const std::vector<TPoint> pts = WavyPoints(8);
  const std::vector<Seg> out = RunCurve(CrvBSpline, pts, {7});
  EXPECT_NEAR(out.front().x1, pts.front().x, 1e-12);
  EXPECT_NEAR(out.front().y1, pts.front().y, 1e-12);
  EXPECT_NEAR(out.back().x2, pts.back().x, 1e-12);
  EXPECT_NEAR(out.back().y2, pts.back().y, 1e-12);
}

// ---- CrvBSpline2 ----

// Open: N spans over the points with the first taken twice and the last three times, starting
// exactly at P_1. Closed: the closed spline once round from the span before P_1, its first span
// drawn again at the end (N spans).
TEST(CrvBSpline2, DrawsOneSpanPerPoint) {
  const std::vector<TPoint> sq = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const Case cases[] = {
      {"two points open", {{1, 1}, {4, 3}}, Open(Repeat({{1, 1}, {4, 3}}, 1, 2))},
      {"three points open", WavyPoints(3), Open(Repeat(WavyPoints(3), 1, 2))},
      {"six points open", WavyPoints(6), Open(Repeat(WavyPoints(6), 1, 2))},
      {"closed square", ClosedOf(sq), Cyclic(sq, 3, 5)},
      {"closed two distinct points", ClosedOf({{0, 0}, {3, 1}}), Cyclic({{0, 0}, {3, 1}}, 1, 3)},
      {"closed hexagon-like", ClosedOf(WavyPoints(6)), Cyclic(WavyPoints(6), 5, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool open = c.pts.front().x != c.pts.back().x || c.pts.front().y != c.pts.back().y;
    for (int n : {1, 7}) {
      SCOPED_TRACE(n);
      const std::vector<Seg> out = RunCurve(CrvBSpline2, c.pts, {n});
      ASSERT_EQ(out.size(), c.pts.size() * n);
      ExpectSegmentsNear(out, Expected(c.expected, n, open), kWrittenTol);
    }
  }
}

TEST(CrvBSpline2, TwoOpenPointsStayOnTheirSegment) {
  const std::vector<Seg> out = RunCurve(CrvBSpline2, {{1, 1}, {4, 3}}, {5});
  ASSERT_EQ(out.size(), 10u);
  for (const Seg& s : out) EXPECT_NEAR((s.x2 - 1) * 2, (s.y2 - 1) * 3, 1e-12);
  EXPECT_NEAR(out.back().x2, 4, 1e-12);
  EXPECT_NEAR(out.back().y2, 3, 1e-12);
}

// ---- CrvBSplineFit ----

// Open control points, solved independently: Q_0 = P_1, Q_{M-1} = P_M and
// (Q_{k-1} + 4 Q_k + Q_{k+1}) / 6 = P_{k+1} in between.
std::vector<TPoint> OpenControls(const std::vector<TPoint>& pts) {
  const int M = static_cast<int>(pts.size());
  std::vector<double> a(M, 1.0 / 6), b(M, 4.0 / 6), c(M, 1.0 / 6), dx(M), dy(M);
  b[0] = b[M - 1] = 1, c[0] = a[M - 1] = 0;
  for (int k = 0; k < M; ++k) dx[k] = pts[k].x, dy[k] = pts[k].y;
  const std::vector<double> x = Thomas(a, b, c, dx), y = Thomas(a, b, c, dy);
  std::vector<TPoint> q;
  for (int k = 0; k < M; ++k) q.push_back({x[k], y[k]});
  return q;
}

std::vector<Seg> ExpectedOpenFit(const std::vector<TPoint>& pts, const std::vector<TPoint>& q, int n) {
  return Expected(Open(Repeat(q, 1, 1)), n, false, &pts.back());
}

TEST(CrvBSplineFit, OpenWorkedExamples) {
  // Three points: Q = (0, 0), (1, 1.5), (2, 0); the curve meets (1, 1) at its joint.
  const std::vector<TPoint> pts = {{0, 0}, {1, 1}, {2, 0}};
  const std::vector<Seg> out = RunCurve(CrvBSplineFit, pts, {4});
  std::vector<Seg> expected = ExpectedOpenFit(pts, {{0, 0}, {1, 1.5}, {2, 0}}, 4);
  expected.front().x1 = 0, expected.front().y1 = 0;  // starts exactly at P_1
  ExpectSegmentsNear(out, expected, kWrittenTol);
  EXPECT_NEAR(out[3].x2, 1, 1e-12);
  EXPECT_NEAR(out[3].y2, 1, 1e-12);
  // Two points: the straight segment from P_1 to P_2 (not in equal pieces).
  const std::vector<Seg> two = RunCurve(CrvBSplineFit, {{0, 0}, {3, 6}}, {3});
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two.front().x1, 0);
  EXPECT_EQ(two.front().y1, 0);
  for (const Seg& s : two) EXPECT_NEAR(s.y2, 2 * s.x2, 1e-12);
  EXPECT_NEAR(two.back().x2, 3, 1e-12);
  EXPECT_NEAR(two.back().y2, 6, 1e-12);
}

TEST(CrvBSplineFit, OpenCurvePassesThroughEveryPoint) {
  for (int N : {4, 10, 99}) {
    SCOPED_TRACE(N);
    const std::vector<TPoint> pts = WavyPoints(N);
    const int n = 5;
    const std::vector<Seg> out = RunCurve(CrvBSplineFit, pts, {n});
    ASSERT_EQ(out.size(), static_cast<std::size_t>((N - 1) * n));
    std::vector<Seg> expected = ExpectedOpenFit(pts, OpenControls(pts), n);
    expected.front().x1 = pts[0].x, expected.front().y1 = pts[0].y;
    ExpectSegmentsNear(out, expected, 1e-8);
    for (int k = 1; k < N; ++k) {
      EXPECT_NEAR(out[k * n - 1].x2, pts[k].x, 1e-8) << k;
      EXPECT_NEAR(out[k * n - 1].y2, pts[k].y, 1e-8) << k;
    }
  }
}

TEST(CrvBSplineFit, ClosedCurvePassesThroughAllPointsAndCloses) {
  struct Case {
    const char* name;
    std::vector<TPoint> d, q;  // distinct points, known control points (none: not compared)
    int n;
    double tol;                // how close the curve passes through the points
  } cases[] = {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{-0.25, -0.25}, {1.25, -0.25}, {1.25, 1.25}, {-0.25, 1.25}}, 6, 1e-12},
      // The two coefficients of one column are added: Q_0 = 2 P_1 - P_2, Q_1 = 2 P_2 - P_1.
      {"two distinct points", {{1, 1}, {4, 3}}, {{-2, -1}, {7, 5}}, 6, 1e-12},
      {"nine wavy points", WavyPoints(9), {}, 4, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int M = static_cast<int>(c.d.size()), n = c.n;
    const std::vector<Seg> out = RunCurve(CrvBSplineFit, ClosedOf(c.d), {n});
    ASSERT_EQ(out.size(), static_cast<std::size_t>(M * n));
    if (!c.q.empty()) ExpectSegmentsNear(out, Expected(Cyclic(c.q, M - 1, M), n), kWrittenTol);
    for (int k = 0; k < M; ++k) {
      EXPECT_NEAR(out[k * n].x1, c.d[k].x, c.tol) << k;
      EXPECT_NEAR(out[k * n].y1, c.d[k].y, c.tol) << k;
    }
    EXPECT_NEAR(out.back().x2, c.d[0].x, c.tol);
    EXPECT_NEAR(out.back().y2, c.d[0].y, c.tol);
  }
}

}  // namespace
}  // namespace kq73::test
