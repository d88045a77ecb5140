/*
 * Draws short point lists with CrvArc3 and compares what lands in the job's text memory with arcs
 * and segments worked out by hand or from geometry. RunArcs carries points through the writer and
 * parses the text back, so number formatting is covered too and tolerances must allow for it. One
 * test walks a table of small figures, the other checks a long chain against the circle through
 * each triple.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/curves_a_support.hpp"
#include "util/geometry.hpp"

namespace kq73::test {
namespace {

// The seven numbers of a "ci" line in written order. Angles are in degrees and run
// counter-clockwise from sa to ea, so 225 to 45 passes through 0.
struct Arc {
  double x, y, r, sa, ea, h, ka;
};

struct ArcOutput {
  std::vector<Arc> arcs;
  std::vector<Seg> segs;
};

// Runs CrvArc3 on the points (with the given entries made absent) and reads back the "ci"
// lines and the segment lines.
ArcOutput RunArcs(const std::vector<TPoint>& pts, std::vector<int> absent = {}) {
  TJGdata JG;
  SetPoints(JG, pts);
  // Entries count from 1, and blanking happens after all points are set, so absent {4} leaves
  // point 5 present beyond the gap.
  for (int k : absent) JG.IPoints[k] = TJwwIndPoint{};
  JG.S_Init();
  TWriterSink sink(JG);
  DrawCurve(CrvArc3, IndicatedPoints(JG), TCurveParams{}, sink);
  ArcOutput out;
  out.segs = WrittenSegments(JG);
  for (int i = 0; i < JG.t_Mem.Count(); ++i) {
    const std::string line(JG.t_Mem.Utf8(i));
    if (line.rfind("ci ", 0) != 0) continue;
    // Zeroed because a failed EXPECT does not stop the loop: a short line is still pushed, with
    // zeros for the numbers not read.
    Arc a{};
    EXPECT_EQ(std::sscanf(line.c_str() + 3, "%lf %lf %lf %lf %lf %lf %lf", &a.x, &a.y, &a.r, &a.sa,
                          &a.ea, &a.h, &a.ka),
              7)
        << line;
    out.arcs.push_back(a);
  }
  return out;
}

void ExpectArcsNear(const std::vector<Arc>& actual, const std::vector<Arc>& expected) {
  // Must be an ASSERT, since the loop indexes expected by actual's size.
  ASSERT_EQ(actual.size(), expected.size()) << "arc count";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("arc " + std::to_string(i));
    const Arc &a = actual[i], &e = expected[i];
    EXPECT_NEAR(a.x, e.x, kWrittenTol);
    EXPECT_NEAR(a.y, e.y, kWrittenTol);
    EXPECT_NEAR(a.r, e.r, kWrittenTol);
    EXPECT_NEAR(a.sa, e.sa, kWrittenTol);
    EXPECT_NEAR(a.ea, e.ea, kWrittenTol);
    // The last two numbers are checked against constants; those in the expected rows are not read.
    EXPECT_EQ(a.h, 1);
    EXPECT_EQ(a.ka, 0);
  }
}

struct Case {
  const char* name;
  std::vector<TPoint> pts;
  std::vector<int> absent;
  std::vector<Arc> arcs;
  std::vector<Seg> segs;
};

TEST(CrvArc3, WritesOneCounterClockwisePiecePerTriple) {
  // Clockwise pieces are written with their ends swapped. For (0,-1), (-1,0), (0,1), (1,0) the
  // first piece goes from 270 down to 180 and is written 180 to 270; the last spans its whole
  // triple, written 0 to 180.
  const Case cases[] = {
      {"three points counter-clockwise", {{1, 0}, {0, 1}, {-1, 0}}, {}, {{0, 0, 1, 0, 180, 1, 0}}, {}},
      {"three points clockwise", {{-1, 0}, {0, 1}, {1, 0}}, {}, {{0, 0, 1, 0, 180, 1, 0}}, {}},
      {"four points counter-clockwise: first piece ends at point 2",
       {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {},
       {{0, 0, 1, 0, 90, 1, 0}, {0, 0, 1, 90, 270, 1, 0}}, {}},
      {"four points clockwise: first piece starts at point 2",
       {{0, -1}, {-1, 0}, {0, 1}, {1, 0}}, {},
       {{0, 0, 1, 180, 270, 1, 0}, {0, 0, 1, 0, 180, 1, 0}}, {}},
      {"collinear triple alone: segment to the third point", {{0, 0}, {1, 1}, {2, 2}}, {}, {},
       {{0, 0, 2, 2}}},
      {"collinear triple followed by more: segment to the second point",
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, {},
       {{1.5, 0.5, std::sqrt(0.5), 225, 45, 1, 0}}, {{0, 0, 1, 0}}},
      {"two points", {{0, 0}, {1, 1}}, {}, {}, {}},
      {"no points", {}, {}, {}, {}},
      {"point 1 absent: no curve from the origin", {{5, 5}, {0, 1}, {-1, 0}}, {1}, {}, {}},
      {"gap after point 3 ends the chain", {{1, 0}, {0, 1}, {-1, 0}, {7, 7}, {8, 9}}, {4},
       {{0, 0, 1, 0, 180, 1, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArcOutput out = RunArcs(c.pts, c.absent);
    ExpectArcsNear(out.arcs, c.arcs);
    ExpectSegmentsNear(out.segs, c.segs, kWrittenTol);
  }
}

// 99 points on a parabola: 97 pieces; each piece lies on the circle through its triple and its
// end angles are those of P_i and P_{i+1} (of P_i and P_{i+2} for the last triple).
TEST(CrvArc3, NinetyNinePointsGiveNinetySevenPiecesEndingAtThePoints) {
  std::vector<TPoint> pts;
  // The curve y = 0.2 x^2 always bends the same way, so no triple is collinear and no segment is
  // expected.
  for (int k = 0; k < 99; ++k) pts.push_back({k * 0.1, (k * 0.1) * (k * 0.1) * 0.2});
  const ArcOutput out = RunArcs(pts);
  ASSERT_EQ(out.arcs.size(), 97u);
  EXPECT_TRUE(out.segs.empty());
  auto angleOf = [](const Arc& a, TPoint p) { return VecAngleDeg(p.x - a.x, p.y - a.y); };
  for (int i = 0; i < 97; ++i) {
    SCOPED_TRACE(i);
    const Arc& a = out.arcs[i];
    const TPoint p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
    EXPECT_NEAR(Dist2P(a.x, a.y, p1.x, p1.y), a.r, 1e-7);
    EXPECT_NEAR(Dist2P(a.x, a.y, p2.x, p2.y), a.r, 1e-7);
    EXPECT_NEAR(Dist2P(a.x, a.y, p3.x, p3.y), a.r, 1e-7);
    const TPoint end = i < 96 ? p2 : p3;
    // The points turn counter-clockwise on this parabola, so each arc starts at P_i.
    EXPECT_NEAR(a.sa, angleOf(a, p1), 1e-6);
    // Seen from the centres, the points lie between about 270 and 346 degrees, clear of the jump
    // from 360 to 0.
    EXPECT_NEAR(a.ea, angleOf(a, end), 1e-6);
  }
}

}  // namespace
}  // namespace kq73::test
