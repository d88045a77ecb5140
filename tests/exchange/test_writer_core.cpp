// The writer's core: the buffer, the writer state reset, the layer and line attribute
// commands with their suppression of unchanged values, straight lines and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "exchange/jgdata.hpp"
#include "support/test_tolerances.hpp"
#include "tests/exchange/writer_test_support.hpp"

namespace kq73 {
namespace {

using test::BufferedLines;
using test::RunWriterCases;
using test::WriterCase;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WriterCore, BufferGrowsInBlocksOfThousandLinesAndKeepsCount) {
  TJGdata g;
  struct Step {
    int lines;
    int length;
  } steps[] = {{1, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
  int sent = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.lines);
    while (sent < s.lines) g.SendMem(u"l" + std::u16string(1, static_cast<char16_t>(u'0' + sent++ % 10)));
    EXPECT_EQ(g.t_MemN, s.lines);
    EXPECT_EQ(g.t_Mem.Count(), s.lines);
    EXPECT_EQ(g.t_Mem.Length(), s.length);
  }
  EXPECT_EQ(g.t_Mem.Utf8(1000), "l0");
}

TEST(WriterCore, SendMemStoresTextAsGiven) {
  TJGdata g;
  g.SendMem(u"");
  g.SendMem(u"  padded  ");
  g.SendMem(u"ch 0 0 1 0 \"ends with quote\"");
  g.SendMem(u"曲線");
  g.SendMem(u"two\r\nlines");  // a line break would split the command: kept on one line
  EXPECT_EQ(BufferedLines(g), (std::vector<std::string>{
                                  "", "  padded  ", "ch 0 0 1 0 \"ends with quote\"", "曲線",
                                  "two  lines"}));
  EXPECT_EQ(g.t_Mem[3], u"曲線");
}

TEST(WriterCore, BufferHoldsUtf8AndReplacesUnpairedSurrogates) {
  TJGdata g;
  g.SendMem(u"a\U00020BB7b");                                  // a pair: one character
  g.SendMem(std::u16string{u'x', char16_t(0xD800), u'y'});     // a lone leading surrogate
  g.SendMem(std::u16string{char16_t(0xDC00), u'z'});           // a lone trailing surrogate
  EXPECT_EQ(BufferedLines(g), (std::vector<std::string>{"a\xF0\xA0\xAE\xB7" "b", "x\xEF\xBF\xBDy",
                                                        "\xEF\xBF\xBDz"}));
  EXPECT_FALSE(g.t_Mem.IsAscii());
  TJGdata ascii;
  ascii.SendMem(u"hd");
  ascii.S_Line(0, 0, 1, 1);
  EXPECT_TRUE(ascii.t_Mem.IsAscii());
}

TEST(WriterCore, BufferCopiesAndMovesKeepEveryLine) {
  TMemLines a;
  for (int i = 0; i < 1500; ++i) a.AppendAscii(std::to_string(i));
  a.Append(u"曲線");
  TMemLines copy(a);
  EXPECT_EQ(copy.Bytes(), a.Bytes());
  EXPECT_EQ(copy.Count(), 1501);
  EXPECT_EQ(copy.Length(), 2000);
  EXPECT_EQ(copy.Utf8(1499), "1499");
  EXPECT_FALSE(copy.IsAscii());
  copy.AppendAscii("more");  // the copy owns its own storage
  EXPECT_EQ(a.Count(), 1501);
  TMemLines moved(std::move(copy));
  EXPECT_EQ(moved.Count(), 1502);
  EXPECT_EQ(moved.Utf8(1501), "more");
  TMemLines assigned;
  assigned.AppendAscii("old");
  assigned = moved;
  EXPECT_EQ(assigned.Bytes(), moved.Bytes());
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Count(), 1502);
  assigned.Clear();
  EXPECT_EQ(assigned.Count(), 0);
  EXPECT_EQ(assigned.Length(), 0);
  EXPECT_TRUE(assigned.Bytes().empty());
}

TEST(WriterCore, InitResetsWriterStateButKeepsBufferAndCurrentValues) {
  TJGdata g;
  g.SendMem(u"hd");
  g.CurCol = 7;
  g.w_IPNo = 4;
  g.w_Attr = 9;
  g.w_FlgCol = false;
  g.w_Col = 99;
  g.w_Font = u"x";
  g.w_MjsW = 9;
  g.S_Init();
  EXPECT_TRUE(g.w_FlgLGrp && g.w_FlgLay && g.w_FlgCol && g.w_FlgLtp && g.w_FlgWid &&
              g.w_FlgMjs && g.w_FlgMbs && g.w_FlgFont && g.w_FlgPCol && g.w_FlgSCol);
  EXPECT_EQ(g.w_LGrp, 0);
  EXPECT_EQ(g.w_Lay, 0);
  EXPECT_EQ(g.w_Col, 1);
  EXPECT_EQ(g.w_Ltp, 1);
  EXPECT_EQ(g.w_Wid, 0);
  EXPECT_EQ(g.w_Mjs, 1);
  EXPECT_EQ(g.w_MjsW, 2.0);
  EXPECT_EQ(g.w_MjsH, 2.0);
  EXPECT_EQ(g.w_MjsD, 0.0);
  EXPECT_EQ(g.w_MjsC, 1);
  EXPECT_EQ(g.w_Mbs, 0);
  EXPECT_EQ(g.w_Font, u"<ＭＳ ゴシック>");
  EXPECT_EQ(g.w_PtCol, 1);
  EXPECT_EQ(g.w_SlCol, 0);
  EXPECT_EQ(g.t_MemN, 1);
  EXPECT_EQ(g.CurCol, 7);
  EXPECT_EQ(g.w_IPNo, 4);
  EXPECT_EQ(g.w_Attr, 9);
}

TEST(WriterCore, ColourAndLineTypeCodesTranslateChoiceNumbers) {
  TJGdata g;
  g.CurCol = 6;
  g.CurLtp = 4;
  struct Case {
    int in, col, ltp;
  } cases[] = {{-5, 6, 4}, {0, 6, 4},    {1, 1, 1},    {9, 9, 9},     {10, 101, 11},
               {11, 102, 12}, {18, 109, 19}, {19, 110, 31}, {20, 111, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(g.ColCode(c.in), c.col);
    EXPECT_EQ(g.LtpCode(c.in), c.ltp);
  }
}

TEST(WriterCore, AttributeCommandsWriteOnlyChangedOrForcedValues) {
  RunWriterCases({
      {"colour written once, then suppressed, also through its code",
       [](TJGdata& g) { g.S_Col(5, 0); g.S_Col(5, 0); g.S_Col(5, 1); },
       {"lc5"}},
      {"colour choice above 9 is shifted", [](TJGdata& g) { g.S_Col(12, 1); }, {"lc103"}},
      {"colour choice 0 takes the current colour",
       [](TJGdata& g) { g.CurCol = 7; g.S_Col(0, 1); }, {"lc7"}},
      {"colour 0 given as code is written as 0", [](TJGdata& g) { g.S_Col(0, 0); }, {"lc0"}},
      {"initial colour is still written once (forced)", [](TJGdata& g) { g.S_Col(1, 0); g.S_Col(1, 0); }, {"lc1"}},
      {"changed colour is written again", [](TJGdata& g) { g.S_Col(2, 0); g.S_Col(3, 0); g.S_Col(2, 0); },
       {"lc2", "lc3", "lc2"}},
      {"line type choices", [](TJGdata& g) { g.S_Ltp(18, 1); g.S_Ltp(19, 1); g.S_Ltp(31, 0); },
       {"lt19", "lt31"}},
      {"line type choice 0 takes the current type", [](TJGdata& g) { g.CurLtp = 5; g.S_Ltp(0, 1); }, {"lt5"}},
      {"layer group in hexadecimal", [](TJGdata& g) { g.S_LGrp(10); }, {"lgA"}},
      {"layer group 15 and layer 0", [](TJGdata& g) { g.S_LGrp(15); g.S_Lay(0); }, {"lgF", "ly0"}},
      {"a larger value has several digits", [](TJGdata& g) { g.S_Lay(255); }, {"lyFF"}},
      {"negative values as 32-bit patterns", [](TJGdata& g) { g.S_LGrp(-1); g.S_Lay(-16); },
       {"lgFFFFFFFF", "lyFFFFFFF0"}},
      {"a new layer group forces its layer line",
       [](TJGdata& g) { g.S_Lay(3); g.S_LGrp(10); g.S_Lay(3); }, {"ly3", "lgA", "ly3"}},
      {"an unchanged layer group leaves the layer suppressed",
       [](TJGdata& g) { g.S_LGrp(2); g.S_Lay(3); g.S_LGrp(2); g.S_Lay(3); }, {"lg2", "ly3"}},
      {"no widths while the drawing has none",
       [](TJGdata& g) { g.S_Wid(5); g.S_Wid(-1); }, {}},
      {"width written when the drawing has widths",
       [](TJGdata& g) { g.WidF = true; g.S_Wid(5); g.S_Wid(5); g.S_Wid(30000); },
       {"lw5", "lw30000"}},
      {"width -1 takes the current width", [](TJGdata& g) { g.WidF = true; g.CurWid = 12; g.S_Wid(-1); }, {"lw12"}},
      {"an out-of-range current width becomes 0",
       [](TJGdata& g) { g.WidF = true; g.CurWid = 40000; g.S_Wid(-1); }, {"lw0"}},
      {"out-of-range widths become 0",
       [](TJGdata& g) { g.WidF = true; g.S_Wid(30001); g.S_Wid(-2); g.S_Wid(7); g.S_Wid(-2); },
       {"lw0", "lw7", "lw0"}},
  });
}

TEST(WriterCore, WidthForceFlagSurvivesWhileDrawingHasNoWidths) {
  TJGdata g;
  g.S_Init();
  g.S_Wid(0);
  EXPECT_TRUE(g.w_FlgWid);
  g.WidF = true;
  g.S_Wid(0);  // 0 equals the last written value, but nothing was written yet
  EXPECT_EQ(BufferedLines(g), std::vector<std::string>{"lw0"});
}

TEST(WriterCore, InitForcesEveryAttributeLineAgain) {
  TJGdata g;
  g.WidF = true;
  g.S_Init();
  auto flow = [&g] {
    g.S_LGrp(0);
    g.S_Lay(0);
    g.S_Col(1, 0);
    g.S_Ltp(1, 0);
    g.S_Wid(0);
  };
  flow();
  flow();
  g.S_Init();
  flow();
  EXPECT_EQ(BufferedLines(g), (std::vector<std::string>{"lg0", "ly0", "lc1", "lt1", "lw0",
                                                        "lg0", "ly0", "lc1", "lt1", "lw0"}));
}

TEST(WriterCore, StraightLinesAreFourNumbersUnlessTooShort) {
  RunWriterCases({
      {"plain segment", [](TJGdata& g) { g.S_Line(0, 0, 10, 5); }, {"0 0 10 5"}},
      {"negative and fractional numbers", [](TJGdata& g) { g.S_Line(-2.5, 0.125, 1e20, -1e-5); },
       {"-2.5 0.125 1E20 -1E-5"}},
      {"shorter than the tolerance in both directions",
       [](TJGdata& g) { g.S_Line(1, 1, 1.00000000005, 1); g.S_Line(3, 3, 3, 3); }, {}},
      {"long enough in one direction", [](TJGdata& g) { g.S_Line(1, 1, 1, 1.0000001); },
       {"1 1 1 1.0000001"}},
      {"no attribute lines around a segment",
       [](TJGdata& g) { g.S_Col(2, 0); g.S_Line(0, 0, 1, 1); g.S_Line(1, 1, 2, 0); },
       {"lc2", "0 0 1 1", "1 1 2 0"}},
  });
}

TEST(WriterCore, ArcsAreWrittenWithSevenNumbersUnlessDegenerate) {
  RunWriterCases({
      {"circular arc", [](TJGdata& g) { g.S_Arc(1, 2, 3, 10, 200, 1, 0); }, {"ci 1 2 3 10 200 1 0"}},
      {"angles are not normalised", [](TJGdata& g) { g.S_Arc(0, 0, 1, -90, 450, -1, 30); },
       {"ci 0 0 1 -90 450 -1 30"}},
      {"zero, tiny and negative radius", [](TJGdata& g) {
         g.S_Arc(0, 0, 0, 0, 90, 1, 0); g.S_Arc(0, 0, kEqTol, 0, 90, 1, 0); g.S_Arc(0, 0, -1, 0, 90, 1, 0);
       }, {}},
      {"flat ratio", [](TJGdata& g) { g.S_Arc(0, 0, 1, 0, 90, 0, 0); g.S_Arc(0, 0, 1, 0, 90, -kEqTol, 0); }, {}},
  });
}

// A segment or an arc with a NAN or INF number would put those words into the file.
TEST(WriterCore, NonFiniteLinesAndArcsAreNotWritten) {
  for (double bad : {kNaN, kInf, -kInf}) {
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE(testing::Message() << "value " << bad << " at argument " << k);
      double a[7] = {1, 2, 3, 10, 200, 1, 0};
      a[k] = bad;
      TJGdata g;
      g.S_Init();
      g.S_Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
      if (k < 4) g.S_Line(a[0], a[1], a[2], a[3]);
      EXPECT_EQ(g.t_MemN, 0);
    }
  }
}

}  // namespace
}  // namespace kq73
