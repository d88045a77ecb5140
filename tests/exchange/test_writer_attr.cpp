// The writer's further attribute commands: text type and size, text code, font, point and
// solid colours, entity attribute flags, comment and area lines, display colours.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "tests/exchange/writer_test_support.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

using test::BufferedLines;
using test::RunWriterCases;

// NaN and the infinities are fed into the free text size and the area rectangle. The tests below
// expect no line at all for them, because the format carries plain decimal numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each case pairs a few writer calls with the full list of lines expected from them, so a call
// that adds no entry was suppressed. For the fixed type 3 the sizes play no part: changing them
// from 0 to 9 writes nothing new. Type 0 is compared by its numbers and colour as well, so a
// change in one of them writes the whole "cn0" line again.
TEST(WriterAttr, TextTypeAndSizeWrittenWhenChanged) {
  RunWriterCases({
      {"text type written once", [](TJGdata& g) { g.S_Mjs(3, 0, 0, 0, 0, 0); g.S_Mjs(3, 9, 9, 9, 9, 0); },
       {"cn3"}},
      {"free size with its four numbers",
       [](TJGdata& g) { g.S_Mjs(3, 0, 0, 0, 0, 0); g.S_Mjs(0, 2.5, 2.5, 0, 1, 0); },
       {"cn3", "cn0 2.5 2.5 0 1"}},
      {"same free size is suppressed, a changed spacing is not",
       [](TJGdata& g) {
         g.S_Mjs(0, 2.5, 3, 0.5, 4, 0);
         g.S_Mjs(0, 2.5, 3, 0.5, 4, 0);
         // Only the third number differs from the line before, 0.5 against 0.75, which is enough
         // to repeat all four.
         g.S_Mjs(0, 2.5, 3, 0.75, 4, 0);
       },
       {"cn0 2.5 3 0.5 4", "cn0 2.5 3 0.75 4"}},
      {"a changed colour alone writes a free size again",
       [](TJGdata& g) { g.S_Mjs(0, 2, 2, 0, 1, 0); g.S_Mjs(0, 2, 2, 0, 2, 0); },
       {"cn0 2 2 0 1", "cn0 2 2 0 2"}},
      {"the free size after S_Init equals the reset values but is forced",
       [](TJGdata& g) { g.S_Mjs(0, 2, 2, 0, 1, 0); }, {"cn0 2 2 0 1"}},
      {"the colour is translated in mode 1", [](TJGdata& g) { g.S_Mjs(0, 2, 2, 0, 12, 1); },
       {"cn0 2 2 0 103"}},
      {"out-of-range type takes the current free size and ignores the given one",
       [](TJGdata& g) {
         // Type 11 is outside 0 to 10, so the current type is used instead. As that is 0, the
         // size, spacing and colour come from the Cur fields too, and the 1s passed in the call
         // must not appear.
         g.CurMjs = 0; g.CurMjsW = 4; g.CurMjsH = 5; g.CurMjsD = 0.5; g.CurMjsC = 6;
         g.S_Mjs(11, 1, 1, 1, 1, 0);
       },
       {"cn0 4 5 0.5 6"}},
      {"out-of-range type takes the current type", [](TJGdata& g) { g.CurMjs = 7; g.S_Mjs(-1, 1, 1, 1, 1, 0); },
       {"cn7"}},
      {"a current type outside 0 to 10 is written unchanged",
       [](TJGdata& g) { g.CurMjs = 12; g.S_Mjs(11, 0, 0, 0, 0, 0); }, {"cn12"}},
      {"text code out of range becomes 0", [](TJGdata& g) { g.S_Mbs(9); g.S_Mbs(-1); g.S_Mbs(8); },
       {"cc0", "cc8"}},
      {"point colour with and without translation",
       [](TJGdata& g) { g.S_PCol(3, 0); g.S_PCol(3, 1); g.S_PCol(11, 1); }, {"pn3", "pn102"}},
  });
}

// A free size of NAN or INF is never written; the last written size stays in force.
TEST(WriterAttr, NonFiniteFreeSizeIsNotWritten) {
  for (double bad : {kNaN, kInf, -kInf}) {
    // The bad value is put in each of the three floating-point arguments in turn; the colour is an
    // integer and cannot be non-finite.
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << bad << " at " << k);
      double v[3] = {2.5, 2.5, 0};
      v[k] = bad;
      TJGdata g;
      g.S_Init();
      g.S_Mjs(0, v[0], v[1], v[2], 1, 0);
      EXPECT_EQ(g.t_MemN, 0);
      // The flag must still be set after the rejected call. Clearing it without writing a line
      // would leave the writer believing that a size is already in the file.
      EXPECT_TRUE(g.w_FlgMjs);
    }
  }
}

// Both an empty name and "<>" fall back to CurFont. The name follows the opening quote and has no
// closing one, so spaces inside it need no escaping.
TEST(WriterAttr, FontNamesAreQuotedAndEmptyMeansCurrentFont) {
  RunWriterCases({
      {"empty name takes the current font", [](TJGdata& g) { g.CurFont = u"<Gothic>"; g.S_Font(u""); },
       {"cn\"$<Gothic>"}},
      {"<> takes the current font", [](TJGdata& g) { g.CurFont = u"<Gothic>"; g.S_Font(u"<>"); },
       {"cn\"$<Gothic>"}},
      {"a name with spaces is written whole",
       [](TJGdata& g) { g.S_Font(u"<ＭＳ 明朝>"); g.S_Font(u"<ＭＳ 明朝>"); }, {"cn\"$<ＭＳ 明朝>"}},
      {"letter case counts as a change", [](TJGdata& g) { g.S_Font(u"Arial"); g.S_Font(u"arial"); },
       {"cn\"$Arial", "cn\"$arial"}},
  });
}

// A solid colour is written as line colour 10 plus a packed value, so both setters share one
// state: after "lc10 255" a plain S_Col(10, 0) adds nothing, while "lc3" in between forces the
// value out again. Red is the low byte: (1, 2, 3) packs to 1 + 2*256 + 3*65536 = 197121. The
// largest value is 16777215, so 16777216 becomes 0.
TEST(WriterAttr, SolidColourSharesLineColourTen) {
  RunWriterCases({
      {"out-of-range packed colour becomes 0", [](TJGdata& g) { g.S_SCol(-5); g.S_SCol(16777216); },
       {"lc10 0"}},
      {"same solid colour is suppressed", [](TJGdata& g) { g.S_SCol(255); g.S_SCol(255); g.S_Col(10, 0); },
       {"lc10 255"}},
      {"a line colour between forces the solid colour again",
       [](TJGdata& g) { g.S_SCol(255); g.S_Col(3, 0); g.S_SCol(255); g.S_Col(3, 0); },
       {"lc10 255", "lc3", "lc10 255", "lc3"}},
      {"line colour 10 then the last solid colour writes nothing",
       [](TJGdata& g) { g.S_SCol(7); g.S_Col(4, 0); g.S_Col(10, 0); g.S_SCol(7); },
       {"lc10 7", "lc4", "lc10"}},
      {"components packed red first", [](TJGdata& g) { g.S_SColRGB(0, 0, 255); g.S_SColRGB(1, 2, 3); },
       {"lc10 16711680", "lc10 197121"}},
      {"out-of-range components become 0", [](TJGdata& g) { g.S_SColRGB(255, -1, 300); },
       {"lc10 255"}},
      {"components and packed value are the same colour",
       [](TJGdata& g) { g.S_SColRGB(1, 2, 3); g.S_SCol(MakeRGB(1, 2, 3)); }, {"lc10 197121"}},
  });
}

// Bits 0 to 4 give "z1" to "z5", except that bit 4 displaces bit 3: 24 is 8 + 16 and writes only
// "z5". Higher bits are ignored, so 98 = 64 + 32 + 2 leaves just "z2".
TEST(WriterAttr, AttributeFlagsWriteOneLinePerBit) {
  struct Case {
    int att;
    std::vector<std::string> lines;
  } cases[] = {{0, {}},
               {1, {"z1"}},
               {6, {"z2", "z3"}},
               {8, {"z4"}},
               {24, {"z5"}},
               {31, {"z1", "z2", "z3", "z5"}},
               {32 + 64 + 2, {"z2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.att);
    TJGdata g;
    g.S_Attr(c.att);
    g.S_Attr(c.att);  // no suppression
    // Since repeated flags are written again, the expected lines are the case's list followed by
    // itself; for 0 that stays empty.
    std::vector<std::string> twice = c.lines;
    twice.insert(twice.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(BufferedLines(g), twice);
  }
}

TEST(WriterAttr, AttributeFlagOverloadsAgreeWithBitPattern) {
  for (int att = 0; att < 32; ++att) {
    SCOPED_TRACE(att);
    // The result is an int, so the comparisons with 0 below are what select the bool overload.
    auto bit = [att](int b) { return (att >> b) & 1; };
    TJGdata byBits, byBools, byInts;
    byBits.S_Attr(att);
    byBools.S_Attr(bit(0) != 0, bit(1) != 0, bit(2) != 0, bit(3) != 0, bit(4) != 0);
    // Multiplying keeps a clear bit at 0 and turns a set one into 7, -2, 3 or 100, which shows
    // that any non-zero int counts as set, negative ones included.
    byInts.S_Attr(bit(0) * 7, bit(1) * -2, bit(2), bit(3) * 3, bit(4) * 100);
    EXPECT_EQ(BufferedLines(byBools), BufferedLines(byBits));
    EXPECT_EQ(BufferedLines(byInts), BufferedLines(byBits));
  }
}

// An empty comment still yields a bare "h#" line, and a leading space is kept. In the non-finite
// case AreaX2 is put back to 0 before AreaY1 becomes infinite, so that the second call is refused
// for AreaY1 alone.
TEST(WriterAttr, CommentAndAreaLines) {
  RunWriterCases({
      {"comment as given", [](TJGdata& g) { g.S_Comment(u" 注記 x"); g.S_Comment(u""); }, {"h# 注記 x", "h#"}},
      {"area rectangle",
       [](TJGdata& g) { g.AreaX1 = -10; g.AreaY1 = 0.5; g.AreaX2 = 100; g.AreaY2 = 1e-5; g.S_Area(); },
       {"hn -10 0.5 100 1E-5"}},
      {"non-finite area is not written", [](TJGdata& g) { g.AreaX2 = kNaN; g.S_Area(); g.AreaX2 = 0; g.AreaY1 = kInf; g.S_Area(); },
       {}},
  });
}

// The valid numbers form two separate ranges, 1 to 9 and 101 to 116.
TEST(WriterAttr, DisplayColourTable) {
  struct Case {
    int col, r, g, b;
  } cases[] = {{1, 0, 192, 192},     {2, 0, 0, 0},         {3, 0, 192, 0},     {4, 192, 192, 0},
               {5, 192, 0, 192},     {6, 0, 0, 255},       {7, 0, 128, 128},   {8, 255, 0, 128},
               {9, 255, 128, 255},   {101, 0, 0, 0},       {102, 255, 0, 0},   {103, 0, 255, 0},
               {104, 0, 0, 255},     {105, 255, 255, 0},   {106, 255, 0, 255}, {107, 0, 255, 255},
               {108, 0, 0, 0},       {109, 192, 0, 128},   {110, 192, 128, 64}, {111, 255, 128, 0},
               {112, 128, 192, 128}, {113, 0, 128, 255},   {114, 128, 64, 255}, {115, 192, 192, 192},
               {116, 128, 128, 128}};
  TJGdata g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(g.GetColorDisp(c.col), MakeRGB(c.r, c.g, c.b));
  }
  // These sit just outside both ranges, in the gap between them, or far beyond. The result 0 is
  // also black, the proper colour of 2, 101 and 108, so a caller cannot tell an unknown number
  // from those by the result.
  for (int col : {-1, 0, 10, 11, 100, 117, 255, 1 << 30}) {
    SCOPED_TRACE(col);
    EXPECT_EQ(g.GetColorDisp(col), 0);
  }
}

}  // namespace
}  // namespace kq73
