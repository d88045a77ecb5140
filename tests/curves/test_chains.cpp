// Chains of selected lines and arcs: order and direction in the file, closed chains, gaps at
// the join tolerance, branches, lines without length, copies, arcs, and the reduction of a
// chain of more points than a curve takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curves/chains.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {
namespace {

void Read(TJGdata& g, const std::vector<std::string>& lines) {
  g.ParseLine(u"hq");
  g.ParseLine(u"#");
  for (const std::string& l : lines) g.ParseLine(Utf8ToU16(l));
}

// A plain line of the exchange file from (x1, y1) to (x2, y2), its numbers as the file writes them.
std::string LineText(double x1, double y1, double x2, double y2) {
  std::string s;
  for (const double v : {x1, y1, x2, y2}) {
    s += ' ';
    s += U16ToUtf8(FltToTxt(v));
  }
  return s;
}

std::string Show(const std::vector<TPoint>& p) {
  std::string s;
  for (const TPoint q : p) {
    s += '(';
    s += std::to_string(q.x);
    s += ',';
    s += std::to_string(q.y);
    s += ") ";
  }
  return s;
}

// The points of a chain read in either direction.
bool SamePointsEitherWay(std::vector<TPoint> got, const std::vector<TPoint>& want) {
  const auto eq = [](const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](TPoint p, TPoint q) {
             return PointsWithinTol(p.x, p.y, q.x, q.y, 1e-9);
           });
  };
  if (eq(got, want)) return true;
  std::reverse(got.begin(), got.end());
  return eq(got, want);
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
  // Expected chains in file order: their points (either direction) and whether closed.
  std::vector<std::vector<TPoint>> points;
  std::vector<bool> closed;
  int zeroLength = 0, duplicates = 0, single = 0, branchPoints = 0;
};

const std::vector<TPoint> kZigzag = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};

TEST(Chains, JoinsLinesWhateverTheirOrderAndDirection) {
  const Case cases[] = {
      {"in order", {" 0 0 10 0", " 10 0 10 10", " 10 10 20 10"}, {kZigzag}, {false}},
      {"shuffled", {" 10 10 20 10", " 0 0 10 0", " 10 0 10 10"}, {kZigzag}, {false}},
      {"reversed", {" 10 0 0 0", " 10 10 10 0", " 20 10 10 10"}, {kZigzag}, {false}},
      {"shuffled and half reversed", {" 10 10 10 0", " 20 10 10 10", " 0 0 10 0"}, {kZigzag}, {false}},
      {"closed square",
       {" 0 0 10 0", " 10 10 10 0", " 10 10 0 10", " 0 10 0 0"},
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
       {true}},
      {"two chains",
       {" 0 0 10 0", " 100 0 110 0", " 10 0 10 10", " 110 0 110 10"},
       {{{0, 0}, {10, 0}, {10, 10}}, {{100, 0}, {110, 0}, {110, 10}}},
       {false, false}},
      {"a lone line is no chain", {" 0 0 10 0", " 50 50 60 60", " 10 0 10 10"}, {{{0, 0}, {10, 0}, {10, 10}}}, {false}, 0, 0, 1},
      {"line without length left out",
       {" 0 0 10 0", " 10 0 10 0", " 10 0 10 10"},
       {{{0, 0}, {10, 0}, {10, 10}}},
       {false},
       1},
      {"copy left out", {" 0 0 10 0", " 10 0 10 10", " 10 10 10 0"}, {{{0, 0}, {10, 0}, {10, 10}}}, {false}, 0, 1},
      // Three ends meet at (10, 0): every chain stops there.
      {"branch",
       {" 0 0 10 0", " 10 0 20 0", " 10 0 10 10", " -10 0 0 0", " 20 0 30 0"},
       {{{-10, 0}, {0, 0}, {10, 0}}, {{10, 0}, {20, 0}, {30, 0}}},
       {false, false},
       0, 0, 1, 1},
      {"texts and circles join nothing", {" 0 0 10 0", "ci 5 5 3", "ch 0 0 1 0 \"a", " 10 0 10 10"},
       {{{0, 0}, {10, 0}, {10, 10}}}, {false}},
      {"curve block lines join like lines", {"pl", " 0 0 10 0", " 10 0 10 10", "#", " 10 10 20 10"}, {kZigzag}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    Read(g, c.lines);
    const TChainSet s = BuildChains(g, 1);
    ASSERT_EQ(s.chains.size(), c.points.size());
    for (std::size_t k = 0; k < s.chains.size(); ++k) {
      EXPECT_TRUE(SamePointsEitherWay(s.chains[k].points, c.points[k])) << Show(s.chains[k].points);
      EXPECT_EQ(s.chains[k].closed, c.closed[k]);
    }
    EXPECT_EQ(s.zeroLength, c.zeroLength);
    EXPECT_EQ(s.duplicates, c.duplicates);
    EXPECT_EQ(s.single, c.single);
    EXPECT_EQ(s.branchPoints, c.branchPoints);
  }
}

TEST(Chains, RunsInTheDirectionOfItsFirstEntityAndNamesItsEntities) {
  TJGdata g;
  Read(g, {"ci 0 0 1", " 10 10 10 0", " 20 10 10 10", " 0 0 10 0"});
  const TChainSet s = BuildChains(g, 1);
  ASSERT_EQ(s.chains.size(), 1u);
  const TChain& c = s.chains[0];
  EXPECT_EQ(c.points.front().x, 20);  // entity 1 runs from (10, 10) down, so the chain ends at (0, 0)
  EXPECT_EQ(c.points.back().x, 0);
  EXPECT_EQ(c.entities, (std::vector<int>{2, 1, 3}));
}

// The ends of the two lines differ by gap in x, in a selection about 1414 across.
TEST(Chains, GapsJoinJustInsideTheToleranceAndNotBeyond) {
  const double size = std::hypot(1000.0, 1000.0);
  const double tol = kChainJoinRel * size;
  for (const double factor : {0.0, 0.5, 0.99, 1.01, 2.0}) {
    SCOPED_TRACE(factor);
    const double gap = factor * tol;
    TJGdata g;
    Read(g, {" 0 0 1000 0", LineText(1000 + gap, 0, 1000, 1000), " 1000 1000 0 1000"});
    const TChainSet s = BuildChains(g, 1);
    EXPECT_NEAR(s.joinTol, tol, tol * 1e-3);
    ASSERT_EQ(s.chains.size(), 1u);
    if (factor < 1) {
      EXPECT_EQ(s.chains[0].points.size(), 4u);
      EXPECT_EQ(s.single, 0);
    } else {
      EXPECT_EQ(s.chains[0].points.size(), 3u);  // the first line stays alone
      EXPECT_EQ(s.single, 1);
    }
  }
}

// Distance from q to the circle (c, r).
double OffCircle(TPoint q, TPoint c, double r) { return std::fabs(std::hypot(q.x - c.x, q.y - c.y) - r); }

TEST(Chains, ArcsGiveTheirEndsAndInnerPointsInEitherDirection) {
  struct ArcCase {
    const char* name;
    std::string arc;  // a half circle of radius 10 about (10, 0), from (20, 0) to (0, 0)
    double tol;
    int innerAtLeast;
  } cases[] = {
      {"coarse tolerance: every 15 degrees", "ci 10 0 10 0 180 1 0", 5, 11},
      {"fine tolerance: closer", "ci 10 0 10 0 180 1 0", 0.01, 34},
      {"tilt turns the arc", "ci 10 0 10 -90 90 1 90", 5, 11},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool lineFirst : {true, false}) {
      TJGdata g;
      if (lineFirst)
        Read(g, {" -10 0 0 0", c.arc, " 20 0 30 0"});
      else
        Read(g, {c.arc, " 30 0 20 0", " 0 0 -10 0"});
      const TChainSet s = BuildChains(g, c.tol);
      ASSERT_EQ(s.chains.size(), 1u);
      const std::vector<TPoint>& p = s.chains[0].points;
      ASSERT_GE(static_cast<int>(p.size()), 4 + c.innerAtLeast);
      EXPECT_TRUE(PointsWithinTol(std::fabs(p.front().x), 0, 10, 0, 1e-9) || PointsWithinTol(p.front().x, 0, 30, 0));
      for (std::size_t k = 1; k + 1 < p.size(); ++k) {
        // every inner point lies on the circle, and each chord strays at most tol from it
        EXPECT_LT(OffCircle(p[k], {10, 0}, 10), 1e-9);
        if (k + 2 < p.size()) {
          const TPoint m{(p[k].x + p[k + 1].x) / 2, (p[k].y + p[k + 1].y) / 2};
          EXPECT_LE(OffCircle(m, {10, 0}, 10), c.tol * (1 + 1e-9));
        }
      }
      // the arc's upper half: the inner points go through y >= 0 in order along the chain
      for (const TPoint q : p) EXPECT_GE(q.y, -1e-9);
    }
  }
}

TEST(Chains, TwoArcsMakeAClosedCircleButAFullCircleAloneIsNone) {
  TJGdata g;
  Read(g, {"ci 0 0 5 0 180 1 0", "ci 0 0 5 180 360 1 0", "ci 100 0 5 0 360 1 0"});
  const TChainSet s = BuildChains(g, 1);
  ASSERT_EQ(s.chains.size(), 1u);
  EXPECT_TRUE(s.chains[0].closed);
  EXPECT_EQ(s.zeroLength, 1);
  const auto& p = s.chains[0].points;
  EXPECT_EQ(p.front().x, p.back().x);
  EXPECT_EQ(p.front().y, p.back().y);
}

// Distance from q to the segment ab.
double ToSegment(TPoint q, TPoint a, TPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

TEST(Chains, ReductionKeepsTheFewestVerticesWithinTheTolerance) {
  // A straight run of 200 points reduces to its two ends; a right angle keeps its corner.
  std::vector<TPoint> straight, corner;
  for (int k = 0; k <= 200; ++k) straight.push_back({k * 1.0, 0.001 * (k % 2)});
  for (int k = 0; k <= 100; ++k) corner.push_back({k * 1.0, 0});
  for (int k = 1; k <= 100; ++k) corner.push_back({100, k * 1.0});
  EXPECT_EQ(ReducePolyline(straight, 0.01), (std::vector<int>{0, 200}));
  EXPECT_EQ(ReducePolyline(corner, 0.01), (std::vector<int>{0, 100, 200}));
  // A closed circle of 400 points keeps its first point as first and last.
  std::vector<TPoint> circle;
  for (int k = 0; k < 400; ++k) circle.push_back({100 * std::cos(k * 2 * kPi / 400), 100 * std::sin(k * 2 * kPi / 400)});
  circle.push_back(circle.front());
  const std::vector<int> kept = ReducePolyline(circle, 0.5);
  EXPECT_EQ(kept.front(), 0);
  EXPECT_EQ(kept.back(), 400);
  // Every dropped vertex is within the tolerance of the kept segment spanning it, and fewer
  // kept vertices would not do: the sagitta of each kept chord is near the tolerance.
  for (std::size_t k = 0; k + 1 < kept.size(); ++k)
    for (int j = kept[k]; j <= kept[k + 1]; ++j)
      EXPECT_LE(ToSegment(circle[static_cast<std::size_t>(j)], circle[static_cast<std::size_t>(kept[k])],
                          circle[static_cast<std::size_t>(kept[k + 1])]), 0.5);
  // The widest chord within 0.5 spans 12 of the 0.9-degree steps, so 34 chords go round.
  const double step = 2 * kPi / 400, chordAngle = 2 * std::acos(1 - 0.5 / 100);
  const double widest = std::floor(chordAngle / step) * step;
  EXPECT_EQ(static_cast<int>(kept.size()) - 1, static_cast<int>(std::ceil(2 * kPi / widest)));
}

TEST(Chains, AChainOfTooManyPointsIsReducedToACurvesWorth) {
  // 300 lines along a gentle wave: the spline through far fewer vertices than the polyline
  // tolerance alone would keep stays within the tolerance of the chain.
  TJGdata g;
  std::vector<std::string> lines;
  std::vector<TPoint> all;
  const auto y = [](double x) { return 50 * std::sin(x / 100); };
  for (int k = 0; k <= 300; ++k) all.push_back({k * 3.0, y(k * 3.0)});
  for (int k = 0; k < 300; ++k) lines.push_back(LineText(all[k].x, all[k].y, all[k + 1].x, all[k + 1].y));
  Read(g, lines);
  const TChainSet s = BuildChains(g, 1);
  ASSERT_EQ(s.chains.size(), 1u);
  const TChain& c = s.chains[0];
  EXPECT_EQ(c.vertices, 301);
  EXPECT_EQ(s.reduced, 1);
  EXPECT_LE(static_cast<int>(c.points.size()), kLastPointNo);
  EXPECT_LT(c.points.size(), ReducePolyline(all, 1).size());
  EXPECT_GT(c.deviation, 0);
  EXPECT_LE(c.deviation, 1);
  EXPECT_EQ(c.points.front().x, 0);
  EXPECT_EQ(c.points.back().x, 900);
  // 150 lines, a little longer than a curve takes: evenly spread, close to 99 kept vertices lie
  // one and two lines apart by turns and the spline swings beyond the tolerance, while far
  // fewer stay within it. The reduction keeps those few, not all 99.
  TJGdata w;
  std::vector<std::string> wave;
  std::vector<TPoint> v;
  for (int k = 0; k <= 150; ++k) v.push_back({k * 20.0, 300 * std::sin(k / 25.0)});
  for (int k = 0; k < 150; ++k) wave.push_back(LineText(v[k].x, v[k].y, v[k + 1].x, v[k + 1].y));
  Read(w, wave);
  for (const double tol : {0.5, 1.0, 3.0}) {
    SCOPED_TRACE(tol);
    const TChainSet ws = BuildChains(w, tol);
    ASSERT_EQ(ws.chains.size(), 1u);
    EXPECT_LT(ws.chains[0].points.size(), 30u);
    EXPECT_LE(ws.chains[0].deviation, tol);
  }
  // A closed rectangle of 200 short lines keeps its corners.
  TJGdata r;
  std::vector<std::string> sides;
  const TPoint corners[] = {{0, 0}, {500, 0}, {500, 300}, {0, 300}, {0, 0}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 50; ++k) {
      const TPoint a = corners[c], b = corners[c + 1];
      sides.push_back(LineText(a.x + (b.x - a.x) * k / 50, a.y + (b.y - a.y) * k / 50, a.x + (b.x - a.x) * (k + 1) / 50,
                               a.y + (b.y - a.y) * (k + 1) / 50));
    }
  Read(r, sides);
  const TChainSet rect = BuildChains(r, 1);
  ASSERT_EQ(rect.chains.size(), 1u);
  EXPECT_TRUE(rect.chains[0].closed);
  for (const TPoint corner : corners) {
    const auto& q = rect.chains[0].points;
    EXPECT_TRUE(std::any_of(q.begin(), q.end(), [&](TPoint v) { return v.x == corner.x && v.y == corner.y; }))
        << corner.x << "," << corner.y;
  }
  // Asked within a tolerance no 99 vertices can keep: the finest reduction to 99 or fewer,
  // and the deviation it reaches.
  const TChainSet fine = BuildChains(g, 1e-6);
  ASSERT_EQ(fine.chains.size(), 1u);
  EXPECT_LE(static_cast<int>(fine.chains[0].points.size()), kLastPointNo);
  EXPECT_GT(static_cast<int>(fine.chains[0].points.size()), kLastPointNo * 3 / 4);
  EXPECT_GT(fine.chains[0].deviation, 1e-6);
}

}  // namespace
}  // namespace kq73
