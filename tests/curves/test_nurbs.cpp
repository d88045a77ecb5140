// Kind 13: the cubic (with three points quadratic) NURBS of the indicated points with the knots
// and weights of the grids, drawn window by window; checked against global rational de Boor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/spline_reference.hpp"
#include "support/curve_support.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {
namespace {

// The two grids of the dialog, row 1, in memory.
class MemGrids : public TCurveGrids {
 public:
  std::vector<std::u16string> knots, weights;
  int writes = 0;

  // The dialog's defaults for n points: knots 0, 1, ..., n + 3 and weights "1.0".
  explicit MemGrids(int n) {
    for (int j = 0; j < n + 4; ++j) knots.push_back(U(std::to_string(j)));
    weights.assign(n, u"1.0");
  }
  int KnotCount() const override { return static_cast<int>(knots.size()); }
  int WeightCount() const override { return static_cast<int>(weights.size()); }
  std::u16string KnotCell(int col) const override { return knots.at(col); }
  std::u16string WeightCell(int col) const override { return weights.at(col); }
  void SetWeightCell(int col, const std::u16string& text) override {
    weights.at(col) = text;
    ++writes;
  }
  static std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }
};

std::vector<Seg> Draw(const std::vector<TPoint>& p, MemGrids* g, int divisions = 7) {
  TCurveParams prm;
  prm.Crv_n = divisions;
  prm.Grids = g;
  return RunCurve(CrvNurbs, p, prm);
}

std::vector<LD> Numbers(const std::vector<std::u16string>& cells) {
  std::vector<LD> v;
  for (const auto& c : cells) v.push_back(std::stold(std::string(c.begin(), c.end())));
  return v;
}

// An open figure is the NURBS of the polygon with its end points doubled, (p1, p1, p2, ...,
// pn, pn), with the first and the last knot doubled as well, drawn over its n - d + 2 spans;
// the outline starts exactly on p1 and ends exactly on pn.
std::vector<Seg> ExpectedOpen(const std::vector<TPoint>& p, const MemGrids& g, int divisions) {
  const int n = static_cast<int>(p.size()), d = n == 3 ? 2 : 3;
  const auto t = Numbers(g.knots), w = Numbers(g.weights);
  std::vector<LD> u = {t[0]}, wt = {w[0]};
  for (int j = 0; j <= n + d; ++j) u.push_back(t[j]);
  u.push_back(t[n + d]);
  std::vector<TPoint> P = {p[0]};
  for (int j = 0; j < n; ++j) {
    P.push_back(p[j]);
    wt.push_back(w[j]);
  }
  P.push_back(p[n - 1]);
  wt.push_back(w[n - 1]);
  std::vector<Seg> out;
  const int spans = n - d + 2;
  for (int s = 0; s < spans; ++s) {
    const LD a = u[d + s], b = u[d + s + 1];
    TPoint prev = s == 0 ? p[0] : DeBoor(d, u, P, wt, a);
    for (int k = 1; k <= divisions; ++k) {
      const TPoint q = s == spans - 1 && k == divisions ? p[n - 1]
                                                       : DeBoor(d, u, P, wt, a + (b - a) * k / divisions);
      out.push_back({prev.x, prev.y, q.x, q.y});
      prev = q;
    }
  }
  return out;
}

// A closed figure p1 .. pn (pn = p1, nd = n - 1 distinct points) is drawn as nd spans, each the
// middle span of a window of d + 1 control points and 2d + 2 knots:
// - the first window wraps p(nd) in front of p1 .. pd, its first d + 1 knots shifted back by
//   the last knot interval of the grid, t[nd + d] - t[nd + d - 1];
// - the inner windows are p(k + 1) .. p(k + d + 1) with knots t[k] .. t[k + 2d + 1];
// - the last window wraps p2 (with p2's weight) behind p(e + 1) .. p(e + d), e = nd - d + 1,
//   its last two knots those before them plus the first interval t[d + 1] - t[d].
// Every span is evaluated by rational de Boor on its window; the last weight cell holds the
// first one's value (the closing point is point 1). A segment of no length is not written.
std::vector<Seg> ExpectedClosed(const std::vector<TPoint>& p, const MemGrids& g, int divisions) {
  const int n = static_cast<int>(p.size()), nd = n - 1, d = n == 3 ? 2 : 3, K = d + 1;
  const auto t = Numbers(g.knots);
  auto w = Numbers(g.weights);
  w[n - 1] = w[0];
  auto P = [&](int k) { return p[k - 1]; };  // 1-based, as the points are numbered
  struct Window {
    std::vector<LD> knots, weights;
    std::vector<TPoint> points;
  };
  std::vector<Window> windows;
  {
    Window first;
    const LD shift = std::fabs(t[nd + d] - t[nd + d - 1]);
    for (int j = 0; j <= d; ++j) first.knots.push_back(t[j] - shift);
    for (int j = d; j <= 2 * d; ++j) first.knots.push_back(t[j]);
    first.points.push_back(P(nd));
    first.weights.push_back(w[nd - 1]);
    for (int j = 1; j <= d; ++j) first.points.push_back(P(j)), first.weights.push_back(w[j - 1]);
    windows.push_back(first);
  }
  for (int k = 0; k <= nd - d; ++k) {
    Window inner;
    for (int j = 0; j < 2 * K; ++j) inner.knots.push_back(t[k + j]);
    for (int j = 0; j <= d; ++j) inner.points.push_back(P(k + j + 1)), inner.weights.push_back(w[k + j]);
    windows.push_back(inner);
  }
  {
    Window last;
    const int e = nd - d + 1;
    const LD interval = std::fabs(t[K] - t[K - 1]);
    for (int j = 0; j <= 2 * d - 1; ++j) last.knots.push_back(t[e + j]);
    last.knots.push_back(last.knots.back() + interval);
    last.knots.push_back(t[e + 2 * d] + interval);
    for (int j = 0; j < d; ++j) last.points.push_back(P(e + j + 1)), last.weights.push_back(w[e + j]);
    last.points.push_back(P(2));
    last.weights.push_back(w[1]);
    windows.push_back(last);
  }
  std::vector<Seg> out;
  for (const Window& win : windows) {
    const LD a = win.knots[d], b = win.knots[d + 1];
    TPoint prev = DeBoor(d, win.knots, win.points, win.weights, a);
    for (int k = 1; k <= divisions; ++k) {
      const TPoint q = DeBoor(d, win.knots, win.points, win.weights, a + (b - a) * k / divisions);
      if (!SamePoint(prev.x, prev.y, q.x, q.y)) out.push_back({prev.x, prev.y, q.x, q.y});  // as the writer drops it
      prev = q;
    }
  }
  return out;
}

TEST(Nurbs, DefaultGridsGiveTheUniformBSplineStartingAndEndingOnThePoints) {
  const std::vector<std::vector<TPoint>> figures = {
      {{0, 0}, {1, 2}, {3, 3}, {4, 0}}, {{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}}, kOpen7};
  for (const auto& p : figures) {
    const int n = static_cast<int>(p.size());
    SCOPED_TRACE("n=" + std::to_string(n));
    MemGrids g(n);
    const auto segs = Draw(p, &g);
    ASSERT_EQ(segs.size(), static_cast<std::size_t>((n - 1) * 7));
    ExpectSegmentsNear(segs, ExpectedOpen(p, g, 7), 1e-12);
    EXPECT_EQ(segs.front().x1, p.front().x);
    EXPECT_EQ(segs.front().y1, p.front().y);
    EXPECT_EQ(segs.back().x2, p.back().x);
    EXPECT_EQ(segs.back().y2, p.back().y);
    // Between the ends, the samples of parameters 3 ... n lie on the uniform cubic B-spline
    // of the points themselves (knots 0, 1, ..., n + 3).
    std::vector<LD> knots;
    for (int j = 0; j < n + 4; ++j) knots.push_back(j);
    for (int k = 7; k <= (n - 2) * 7; ++k) {
      const TPoint c = DeBoor(3, knots, p, std::vector<LD>(n, 1), 2 + static_cast<LD>(k) / 7);
      EXPECT_NEAR(segs[k - 1].x2, c.x, 1e-12) << k;
      EXPECT_NEAR(segs[k - 1].y2, c.y, 1e-12) << k;
    }
    // Without grids (no dialog) the same defaults stand.
    ExpectSegmentsNear(Draw(p, nullptr), segs, 0);
  }
}

// Uneven knots and weights, open and closed: every grid cell the spans read matters, the
// wrapped ones of a closed figure included (its last weight cell takes the first's value).
TEST(Nurbs, FollowsTheRationalDeBoorReferenceForAnyKnotsAndWeights) {
  struct Case {
    const char* name;
    std::vector<TPoint> pts;
    std::vector<std::u16string> knots, weights;
  } cases[] = {
      {"open cubic",
       kOpen7,
       {u"0", u"0.5", u"1", u"2.5", u"3", u"4", u"6", u"7", u"7.5", u"9", u"10"},
       {u"1", u"2", u"0.5", u"1.5", u"3", u"1", u"0.8"}},
      {"open quadratic",
       {{0, 0}, {2, 3}, {5, 1}},
       {u"0", u"1", u"1.5", u"3", u"4", u"6", u"9"},
       {u"1", u"3", u"0.5"}},
      {"closed cubic, seven points",
       kClosed7,
       {u"0", u"0.5", u"1", u"2.5", u"3", u"4", u"6", u"7", u"7.5", u"9", u"10"},
       {u"1", u"3", u"0.5", u"1.5", u"2", u"0.8", u"1"}},
      {"closed cubic, weight 1 alone raised",
       kClosed7,
       {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"},
       {u"1", u"3", u"1", u"1", u"1", u"1", u"1"}},
      {"closed cubic, five points",
       {{0, 0}, {3, 0.5}, {4, 3}, {0.5, 2.5}, {0, 0}},
       {u"0", u"0.7", u"1", u"2.2", u"3", u"4.5", u"5", u"6.5", u"8"},
       {u"2", u"0.4", u"1.7", u"1", u"9"}},
      {"closed quadratic, three points",
       {{1, 1}, {5, 3}, {1, 1}},
       {u"0", u"1", u"1.5", u"3", u"4", u"6", u"9"},
       {u"1", u"3", u"0.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemGrids g(static_cast<int>(c.pts.size()));
    g.knots = c.knots;
    g.weights = c.weights;
    const bool closed = c.pts.front().x == c.pts.back().x && c.pts.front().y == c.pts.back().y;
    ExpectSegmentsNear(Draw(c.pts, &g, 9), closed ? ExpectedClosed(c.pts, g, 9) : ExpectedOpen(c.pts, g, 9), 1e-12);
  }
}

TEST(Nurbs, RaisingAWeightPullsTheCurveTowardsItsPoint) {
  auto closest = [](const std::vector<Seg>& segs, TPoint q) {
    double best = 1e300;
    for (const auto& s : segs) best = std::min(best, DistToPoint(s, q, true));
    return best;
  };
  MemGrids plain(7), raised(7);
  raised.weights[3] = std::u16string(u"5");
  const double before = closest(Draw(kOpen7, &plain, 50), kOpen7[3]);
  const double after = closest(Draw(kOpen7, &raised, 50), kOpen7[3]);
  EXPECT_LT(after, 0.5 * before);
}

TEST(Nurbs, EqualWeightsGiveTheSameCurveWhateverTheirValue) {
  MemGrids ones(7);
  const auto ref = Draw(kOpen7, &ones);
  for (const char16_t* w : {u"2.5", u"0.3", u"-1"}) {
    MemGrids g(7);
    g.weights.assign(7, w);
    ExpectSegmentsNear(Draw(kOpen7, &g), ref, 1e-12);
  }
}

TEST(Nurbs, ACellThatIsNoNumberReadsAsZero) {
  struct Case {
    const char* name;
    bool knot;
    int col;
  } cases[] = {{"knot", true, 5}, {"weight", false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemGrids text(7), zero(7);
    (c.knot ? text.knots : text.weights)[c.col] = std::u16string(u"abc");
    (c.knot ? zero.knots : zero.weights)[c.col] = std::u16string(u"0");
    ExpectSegmentsNear(Draw(kOpen7, &text), Draw(kOpen7, &zero), 0);
  }
}

// The closing point of a closed figure carries the first point's weight: a differing last
// cell receives the first cell's text before drawing.
TEST(Nurbs, ClosedFigureCopiesTheFirstWeightIntoTheLastCell) {
  MemGrids g(7), preset(7);
  g.weights[0] = std::u16string(u"2.5");
  preset.weights[0] = preset.weights[6] = std::u16string(u"2.5");
  const auto got = Draw(kClosed7, &g);
  EXPECT_EQ(g.weights[6], u"2.5");
  EXPECT_EQ(g.writes, 1);
  ExpectSegmentsNear(got, Draw(kClosed7, &preset), 0);
  EXPECT_EQ(preset.writes, 0);

  MemGrids near(7);
  near.weights[6] = std::u16string(u"1.00000000001");  // within 1e-10 of the first: left as it is
  Draw(kClosed7, &near);
  EXPECT_EQ(near.weights[6], u"1.00000000001");
  EXPECT_EQ(near.writes, 0);
}

TEST(Nurbs, ClosedFigureWithDefaultGridsGoesOnceRoundThePeriodicBSpline) {
  for (int divisions : {1, 7}) {
    SCOPED_TRACE(divisions);
    MemGrids g(7);
    const auto segs = Draw(kClosed7, &g, divisions);
    const int nd = 6;
    auto Q = [&](int i) { return kClosed7[((i % nd) + nd) % nd]; };
    std::vector<Seg> expected;
    for (int s = 0; s < nd; ++s) {
      TPoint prev = UniformCubic(Q(s - 1), Q(s), Q(s + 1), Q(s + 2), 0);
      for (int k = 1; k <= divisions; ++k) {
        const TPoint q =
            UniformCubic(Q(s - 1), Q(s), Q(s + 1), Q(s + 2), static_cast<LD>(k) / divisions);
        expected.push_back({prev.x, prev.y, q.x, q.y});
        prev = q;
      }
    }
    ExpectSegmentsNear(segs, expected, 1e-12);
  }
}

// A, B, A: quadratic with three spans; the first and the last use the same window (B, A, B)
// on knots shifted by a whole period, so they agree up to rounding.
TEST(Nurbs, ClosedFigureOfThreePointsDrawsTheSameFirstAndLastSpan) {
  MemGrids g(3);
  const auto segs = Draw({{1, 1}, {5, 3}, {1, 1}}, &g, 6);
  ASSERT_EQ(segs.size(), 18u);
  const std::vector<Seg> first(segs.begin(), segs.begin() + 6), last(segs.end() - 6, segs.end());
  ExpectSegmentsNear(last, first, 1e-12);
}

// Weights whose sum vanishes: where the window's second (or third) weight is 0 the sample is
// that control point; otherwise the sample is void and nothing is written for it.
TEST(Nurbs, VanishingWeightSumsWriteOnlyIndicatedOrFinitePoints) {
  MemGrids zero(7);
  zero.weights.assign(7, u"0");
  const auto segs = Draw(kOpen7, &zero);
  EXPECT_FALSE(segs.empty());
  for (const auto& s : segs) {
    bool on_point = false;
    for (const auto& p : kOpen7) on_point = on_point || DistToPoint(s, p, true) == 0;
    EXPECT_TRUE(on_point) << s.x2 << ", " << s.y2;
  }

  MemGrids huge(7);
  huge.weights.assign(7, u"1e308");  // products overflow: such samples are dropped
  EXPECT_TRUE(AllFinite(Draw(kOpen7, &huge)));
}

// Weights 2, -1, 2, 1 make the weight sum vanish at parameter 3, where the first span ends and
// the inner span begins: the inner span then starts at its first valid sample, without a
// stroke across the void part.
TEST(Nurbs, ASpanWhoseFirstSampleIsVoidStartsAtItsFirstValidSample) {
  const std::vector<TPoint> p = {{0, 0}, {1, 2}, {3, 3}, {4, 0}};
  MemGrids g(4);
  g.weights = {u"2", u"-1", u"2", u"1"};
  const auto segs = Draw(p, &g, 7);
  EXPECT_TRUE(AllFinite(segs));
  std::vector<LD> knots;
  for (int j = 0; j < 8; ++j) knots.push_back(j);
  const TPoint c = DeBoor(3, knots, p, {2, -1, 2, 1}, 3 + LD(1) / 7);
  const double tol = 1e-9 * std::max(1.0, std::hypot(c.x, c.y));
  int starts = 0, ends = 0;
  for (const auto& s : segs) {
    starts += DistToPoint(s, c, false) <= tol;
    ends += DistToPoint(s, c, true) <= tol;
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace kq73::test
