// The writer's further shape commands: polyline blocks, points, marks, circles, texts,
// dimensions and solids, with their degenerate-shape rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "exchange/four_corner_cases.hpp"
#include "exchange/jgdata.hpp"
#include "support/test_tolerances.hpp"
#include "tests/exchange/writer_test_support.hpp"

namespace kq73 {
namespace {

using test::BufferedLines;
using test::RunWriterCases;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WriterShapes, PolylineBlocks) {
  RunWriterCases({
      {"start and end write unconditionally", [](TJGdata& g) { g.S_PLineStart(); g.S_PLineEnd(); },
       {"pl", "#"}},
      {"nothing pending writes nothing", [](TJGdata& g) { g.S_PLine(); }, {}},
      {"one segment is a plain line", [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 1); g.S_PLine(); },
       {"0 0 1 1"}},
      {"segments in order inside a block",
       [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 1); g.S_PLineSet(1, 1, 2, 0); g.S_PLine(); },
       {"pl", "0 0 1 1", "1 1 2 0", "#"}},
      {"zero-length segments drop out of the block",
       [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 1); g.S_PLineSet(1, 1, 1, 1); g.S_PLine(); },
       {"pl", "0 0 1 1", "#"}},
      {"non-finite segments drop out of the block",
       [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 1); g.S_PLineSet(1, 1, kNaN, 1); g.S_PLine(); },
       {"pl", "0 0 1 1", "#"}},
      {"pending segments stay until reset",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 1);
         g.S_PLineSet(1, 1, 2, 0);
         g.S_PLine();
         g.S_PLine();
         g.S_PLineReset();
         g.S_PLine();
         g.S_PLineSet(5, 5, 6, 6);
         g.S_PLine();
       },
       {"pl", "0 0 1 1", "1 1 2 0", "#", "pl", "0 0 1 1", "1 1 2 0", "#", "5 5 6 6"}},
  });
}

TEST(WriterShapes, PointsMarksAndCircles) {
  RunWriterCases({
      {"point", [](TJGdata& g) { g.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
      {"mark with zero scale and unknown code", [](TJGdata& g) { g.S_Mark(0, 0, 0, 45, 12); },
       {"pt 0 0 1 45 -3"}},
      {"mark codes at the ends of the range",
       [](TJGdata& g) { g.S_Mark(1, 2, 2, 0, -7); g.S_Mark(1, 2, -2, 0, 11); g.S_Mark(1, 2, kEqTol, 0, -8); },
       {"pt 1 2 2 0 -7", "pt 1 2 -2 0 11", "pt 1 2 1 0 -3"}},
      {"circles of no size", [](TJGdata& g) { g.S_Circle(0, 0, 0); g.S_Circle(0, 0, kEqTol / 2); g.S_Circle(0, 0, -1); },
       {}},
      {"a small circle", [](TJGdata& g) { g.S_Circle(0, 0, kEqTol * 10); }, {"ci 0 0 1E-9"}},
  });
}

TEST(WriterShapes, TextLeadingWordByKind) {
  const char* words[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  for (int no = -1; no <= 10; ++no) {
    SCOPED_TRACE(no);
    TJGdata g;
    g.S_Text(no, 1, 2, 1, 0, u"abc");
    const std::string word = (no >= 1 && no <= 9) ? words[no] : "ch";
    EXPECT_EQ(BufferedLines(g), std::vector<std::string>{word + " 1 2 1 0 \"abc"});
  }
}

TEST(WriterShapes, TextsNeedDirectionAndVisibleCharacters) {
  RunWriterCases({
      {"text exactly as given, leading spaces kept",
       [](TJGdata& g) { g.S_Text(0, 0, 0, 0, kEqTol * 10, u"  曲線 \"x\""); }, {"ch 0 0 0 1E-9 \"  曲線 \"x\""}},
      {"no direction", [](TJGdata& g) { g.S_Text(0, 0, 0, kEqTol, -kEqTol, u"a"); }, {}},
      {"only spaces, full-width spaces and control characters",
       [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u" \u3000\t "); g.S_Text(0, 0, 0, 1, 0, u""); }, {}},
  });
}

TEST(WriterShapes, DimensionsWriteThreeLinesOrNone) {
  RunWriterCases({
      {"empty text shows the measured length", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"5"}},
      {"blank text also shows the length", [](TJGdata& g) { g.S_Dim(0, 0, 10, 0, 5, 1, 0, 1, u"　 "); },
       {"msg", "0 0 10 0", "cs 5 1 0 1 \"10"}},
      {"the length is rounded to the tolerance grid",
       [](TJGdata& g) {
         g.S_Dim(0, 0, 0.12345678904999, 0, 0, 0, 1, 0, u"");
         g.S_Dim(0, 0, 0.12345678905001, 0, 0, 0, 1, 0, u"");
       },
       {"msg", "0 0 0.12345678904999 0", "cs 0 0 1 0 \"0.123456789",
        "msg", "0 0 0.12345678905001 0", "cs 0 0 1 0 \"0.1234567891"}},
      {"a given text as it is", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" R5 寸法"); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \" R5 寸法"}},
      {"coinciding end points", [](TJGdata& g) { g.S_Dim(1, 1, 1 + kEqTol / 2, 1, 0, 0, 1, 0, u"x"); }, {}},
      {"no text direction", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 0, 0, u"x"); }, {}},
      {"a large length", [](TJGdata& g) { g.S_Dim(0, 0, 0, 1e150, 0, 0, 1, 0, u""); },
       {"msg", "0 0 0 1E150", "cs 0 0 1 0 \"1E150"}},
      {"a length beyond any number is not written",
       [](TJGdata& g) { g.S_Dim(-1.7e308, 0, 1.7e308, 0, 0, 0, 1, 0, u""); }, {}},
  });
}

TEST(WriterShapes, SolidsAndTheirDegenerateCases) {
  RunWriterCases({
      {"two-point solid", [](TJGdata& g) { g.S_Solid2(0, 0, 1, 2); g.S_Solid2(1, 1, 1, 1); }, {"sl 0 0 1 2"}},
      {"three-point solid", [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 1, 1); }, {"sl 0 0 1 0 1 1"}},
      {"three-point solid with any two points equal",
       [](TJGdata& g) { g.S_Solid3(0, 0, 0, 0, 1, 1); g.S_Solid3(0, 0, 1, 1, 1, 1); g.S_Solid3(1, 1, 0, 0, 1, 1); },
       {}},
      {"four-point solid", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {"sl 0 0 1 0 1 1 0 1"}},
      {"four points, 1 = 2: triangle 1 3 4", [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1); },
       {"sl 0 0 1 1 0 1"}},
      {"four points, 3 = 1: nothing", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, {}},
      {"four points, 4 = 1: triangle 1 2 3", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0); },
       {"sl 0 0 1 0 1 1"}},
      {"four points, 3 = 2: triangle 1 2 4", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1); },
       {"sl 0 0 1 0 0 1"}},
      {"four points, 4 = 2: nothing", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, {}},
      {"four points, 4 = 3: triangle 1 2 3", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); },
       {"sl 0 0 1 0 1 1"}},
      {"the reduced triangle is tested again", [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 0, 0, 0, 1); }, {}},
      {"circle solid codes",
       [](TJGdata& g) {
         for (int cod : {0, 5, 100, -1, 1, 2, 101}) g.S_SolidC(1, 2, 3, 1, 0, 0, 360, cod);
       },
       {"sc 1 2 3 1 0 0 360 0", "sc 1 2 3 1 0 0 360 5", "sc 1 2 3 1 0 0 360 100",
        "sc 1 2 3 1 0 0 360 -1"}},
      {"ellipse solid codes",
       [](TJGdata& g) { for (int cod : {0, 100, 5, -1}) g.S_SolidD(1, 2, 3, 0.5, 30, 10, 90, cod); },
       {"se 1 2 3 0.5 30 10 90 0", "se 1 2 3 0.5 30 10 90 100"}},
      {"circle solids need a radius and a ratio",
       [](TJGdata& g) {
         g.S_SolidC(0, 0, kEqTol, 1, 0, 0, 360, 0);
         g.S_SolidC(0, 0, 1, 0, 0, 0, 360, 0);
         g.S_SolidD(0, 0, -1, 1, 0, 0, 360, 0);
         g.S_SolidD(0, 0, 1, kEqTol / 10, 0, 0, 360, 0);
       },
       {}},
      {"ring solids", [](TJGdata& g) { g.S_SolidO(0, 0, 3, 1, 0, 0, 360, 1); g.S_SolidG(0, 0, 3, -1, 0, 0, 360, 2.5); },
       {"so 0 0 3 1 0 0 360 1", "sg 0 0 3 -1 0 0 360 2.5"}},
      {"rings without a proper hole",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, 3, 1, 0, 0, 360, 3);
         g.S_SolidO(0, 0, 3, 1, 0, 0, 360, 4);
         g.S_SolidG(0, 0, 3, 1, 0, 0, 360, 0);
         g.S_SolidG(0, 0, 3, 1, 0, 0, 360, 3 - kEqTol / 10);
         g.S_SolidO(0, 0, 3, 0, 0, 0, 360, 1);
       },
       {}},
  });
}

// Every shape command with one NAN or INF number writes nothing at all: such a word in the
// file would corrupt what Jw_cad draws.
TEST(WriterShapes, ShapesWithNonFiniteNumbersAreNotWritten) {
  using Args = std::vector<double>;
  struct Command {
    const char* name;
    Args base;
    std::function<void(TJGdata&, const Args&)> call;
  } commands[] = {
      {"S_Line", {0, 0, 1, 1}, [](TJGdata& g, const Args& a) { g.S_Line(a[0], a[1], a[2], a[3]); }},
      {"S_Arc", {0, 0, 1, 0, 90, 1, 0},
       [](TJGdata& g, const Args& a) { g.S_Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
      {"S_Ten", {1, 2}, [](TJGdata& g, const Args& a) { g.S_Ten(a[0], a[1]); }},
      {"S_Mark", {1, 2, 2, 45}, [](TJGdata& g, const Args& a) { g.S_Mark(a[0], a[1], a[2], a[3], 1); }},
      {"S_Circle", {0, 0, 1}, [](TJGdata& g, const Args& a) { g.S_Circle(a[0], a[1], a[2]); }},
      {"S_Text", {0, 0, 1, 0}, [](TJGdata& g, const Args& a) { g.S_Text(1, a[0], a[1], a[2], a[3], u"a"); }},
      {"S_Dim given text", {0, 0, 3, 4, 1, 1, 1, 0},
       [](TJGdata& g, const Args& a) { g.S_Dim(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], u"x"); }},
      {"S_Dim measured", {0, 0, 3, 4, 1, 1, 1, 0},
       [](TJGdata& g, const Args& a) { g.S_Dim(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], u""); }},
      {"S_Solid2", {0, 0, 1, 1}, [](TJGdata& g, const Args& a) { g.S_Solid2(a[0], a[1], a[2], a[3]); }},
      {"S_Solid3", {0, 0, 1, 0, 1, 1},
       [](TJGdata& g, const Args& a) { g.S_Solid3(a[0], a[1], a[2], a[3], a[4], a[5]); }},
      {"S_Solid4", {0, 0, 1, 0, 1, 1, 0, 1},
       [](TJGdata& g, const Args& a) { g.S_Solid4(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }},
      {"S_SolidC", {0, 0, 1, 1, 0, 0, 360},
       [](TJGdata& g, const Args& a) { g.S_SolidC(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0); }},
      {"S_SolidD", {0, 0, 1, 1, 0, 0, 360},
       [](TJGdata& g, const Args& a) { g.S_SolidD(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0); }},
      {"S_SolidO", {0, 0, 2, 1, 0, 0, 360, 1},
       [](TJGdata& g, const Args& a) { g.S_SolidO(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }},
      {"S_SolidG", {0, 0, 2, 1, 0, 0, 360, 1},
       [](TJGdata& g, const Args& a) { g.S_SolidG(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    {
      TJGdata g;
      c.call(g, c.base);
      ASSERT_GT(g.t_MemN, 0) << "the base arguments must write the shape";
    }
    for (std::size_t k = 0; k < c.base.size(); ++k) {
      for (double bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(testing::Message() << bad << " at argument " << k);
        Args a = c.base;
        a[k] = bad;
        TJGdata g;
        c.call(g, a);
        EXPECT_EQ(g.t_MemN, 0);
      }
    }
  }
}

// Each row has two reduction rules that apply; only the first one's answer is correct.
TEST(WriterShapes, FourPointSolidRulesApplyInTheirOrder) {
  for (const test::FourCornerCase& c : test::kFourCornerCases) {
    SCOPED_TRACE(c.name);
    const auto& p = c.p;
    TJGdata got;
    got.S_Solid4(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
    const std::vector<std::string> lines = BufferedLines(got);
    if (c.count == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    if (c.count == 4) {
      EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ' '), 8) << lines[0];
      continue;
    }
    TJGdata want;  // the triangle the rule names, as the three-point solid writes it
    const auto [a, b, d] = c.keep;
    want.S_Solid3(p[a].x, p[a].y, p[b].x, p[b].y, p[d].x, p[d].y);
    EXPECT_EQ(lines, BufferedLines(want));
  }
}

}  // namespace
}  // namespace kq73
