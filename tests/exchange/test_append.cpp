// Appending entities in memory: the attribute setters, the adders with current and with given
// attributes, their replacements and the shapes they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "exchange/four_corner_cases.hpp"
#include "exchange/jgdata.hpp"
#include "exchange/model_dump.hpp"
#include "support/test_tolerances.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TJwwEntAttr Att(int ipno, int lgrp, int lay, int col, int ltp, int wid, int attr) {
  TJwwEntAttr a;
  a.IPNo = ipno;
  a.LGrp = lgrp;
  a.Lay = lay;
  a.Col = col;
  a.Ltp = ltp;
  a.Wid = wid;
  a.Attr = attr;
  return a;
}

void ExpectAtt(const TJwwEntAttr& a, const TJwwEntAttr& b) {
  EXPECT_EQ(a.IPNo, b.IPNo);
  EXPECT_EQ(a.LGrp, b.LGrp);
  EXPECT_EQ(a.Lay, b.Lay);
  EXPECT_EQ(a.Col, b.Col);
  EXPECT_EQ(a.Ltp, b.Ltp);
  EXPECT_EQ(a.Wid, b.Wid);
  EXPECT_EQ(a.Attr, b.Attr);
}

std::vector<std::u16string> Buffered(const TJGdata& g) {
  std::vector<std::u16string> out;
  for (int i = 0; i < g.t_MemN; ++i) out.push_back(g.t_Mem[i]);
  return out;
}

const TJwwEntAttr kGiven = Att(9, 3, 4, 5, 6, 7, 16);

TEST(Append, LineTakesTheCurrentAttributesAndIsReemittedLikeALineThatWasRead) {
  TJGdata g;
  g.A_LGrp(1);
  g.A_Lay(2);
  g.A_Col(3, 0);
  g.A_Ltp(4, 0);
  g.A_Wid(5);
  g.A_Attr(1);
  g.w_IPNo = 8;
  g.A_Line(0, 0, 1, 2);
  ASSERT_EQ(g.EntN, 1);
  EXPECT_EQ(g.EntNo[0].yn, kEntLine);
  EXPECT_EQ(g.EntNo[0].no, 0);
  ASSERT_EQ(g.EntLineN, 1);
  ExpectAtt(g.EntLine[0].att, Att(8, 1, 2, 3, 4, 5, 1));
  EXPECT_EQ(g.EntLine[0].CrvNo, 0);
  EXPECT_EQ(g.EntLine[0].x2, 1);
  EXPECT_EQ(g.EntLine[0].y2, 2);

  TJGdata read;
  read.LoadBytes("lg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\nz1\r\n0 0 1 2\r\n");
  read.CurLGrp = g.CurLGrp;  // the closing layer lines depend on the drawing, not the entity
  read.CurLay = g.CurLay;
  for (TJGdata* m : {&g, &read}) {
    m->WidF = true;
    m->S_Init();
    m->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  }
  EXPECT_EQ(Buffered(g), Buffered(read));
  EXPECT_EQ(Buffered(g).size(), 9u);  // five attribute lines, z1, the line, "lg0", "ly0"
}

TEST(Append, SettersStoreTheCurrentAttributesWithoutTouchingForceFlags) {
  struct Case {
    const char* name;
    std::function<void(TJGdata&)> act;
    std::function<void(const TJGdata&)> check;
  };
  const Case cases[] = {
      {"layer group unchecked", [](TJGdata& g) { g.A_LGrp(20); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_LGrp, 20); }},
      {"layer unchecked", [](TJGdata& g) { g.A_Lay(-3); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Lay, -3); }},
      {"colour code", [](TJGdata& g) { g.A_Col(5, 0); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_Col, 5);
         EXPECT_EQ(g.aCol, MakeRGB(192, 0, 192));
       }},
      {"colour by choice number", [](TJGdata& g) { g.A_Col(12, 1); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_Col, 103);
         EXPECT_EQ(g.aCol, MakeRGB(0, 255, 0));
       }},
      {"line type by choice number", [](TJGdata& g) { g.A_Ltp(18, 1); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Ltp, 19); }},
      {"width -1 is the drawing's", [](TJGdata& g) { g.CurWid = 40; g.A_Wid(-1); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Wid, 40); }},
      {"width stored without WidF", [](TJGdata& g) { g.WidF = false; g.A_Wid(40); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Wid, 40); }},
      {"width out of range", [](TJGdata& g) { g.A_Wid(30001); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Wid, 0); }},
      {"text type stores all five", [](TJGdata& g) { g.A_Mjs(3, 1.5, 2.5, 0.5, 4, 0); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_Mjs, 3);
         EXPECT_EQ(g.w_MjsW, 1.5);
         EXPECT_EQ(g.w_MjsH, 2.5);
         EXPECT_EQ(g.w_MjsD, 0.5);
         EXPECT_EQ(g.w_MjsC, 4);
         EXPECT_EQ(g.aCol, MakeRGB(192, 192, 0));
       }},
      {"text type out of range takes the drawing's free size",
       [](TJGdata& g) {
         g.CurMjs = 0;
         g.CurMjsW = 7;
         g.CurMjsH = 8;
         g.CurMjsD = 9;
         g.CurMjsC = 6;
         g.A_Mjs(11, 1, 1, 1, 1, 0);
       },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_Mjs, 0);
         EXPECT_EQ(g.w_MjsW, 7);
         EXPECT_EQ(g.w_MjsH, 8);
         EXPECT_EQ(g.w_MjsD, 9);
         EXPECT_EQ(g.w_MjsC, 6);
         EXPECT_EQ(g.aCol, MakeRGB(0, 0, 255));
       }},
      {"text code out of range", [](TJGdata& g) { g.A_Mbs(9); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Mbs, 0); }},
      {"text code 8", [](TJGdata& g) { g.A_Mbs(8); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Mbs, 8); }},
      {"font <> is the drawing's", [](TJGdata& g) { g.CurFont = u"D"; g.A_Font(u"<>"); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Font, u"D"); }},
      {"empty font is the drawing's", [](TJGdata& g) { g.CurFont = u"D"; g.A_Font(u""); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Font, u"D"); }},
      {"font", [](TJGdata& g) { g.A_Font(u"ＭＳ 明朝"); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Font, u"ＭＳ 明朝"); }},
      {"point colour", [](TJGdata& g) { g.A_PCol(11, 1); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_PtCol, 102);
         EXPECT_EQ(g.aCol, MakeRGB(255, 0, 0));
       }},
      {"solid colour", [](TJGdata& g) { g.A_SCol(255); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_SlCol, 255);
         EXPECT_EQ(g.aSCol, 255);
       }},
      {"solid colour out of range", [](TJGdata& g) { g.A_SCol(16777216); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_SlCol, 0);
         EXPECT_EQ(g.aSCol, 0);
       }},
      {"solid colour components", [](TJGdata& g) { g.A_SColRGB(0, 0, 255); },
       [](const TJGdata& g) {
         EXPECT_EQ(g.w_SlCol, 16711680);
         EXPECT_EQ(g.aSCol, 16711680);
       }},
      {"solid colour component out of range", [](TJGdata& g) { g.A_SColRGB(256, 1, -1); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_SlCol, 256); }},
      {"attribute 16 overrides 8", [](TJGdata& g) { g.A_Attr(24); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Attr, 16); }},
      {"attribute 8 alone", [](TJGdata& g) { g.A_Attr(8 + 4); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Attr, 12); }},
      {"other attribute bits dropped", [](TJGdata& g) { g.A_Attr(32 + 64 + 2); },
       [](const TJGdata& g) { EXPECT_EQ(g.w_Attr, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.WidF = true;
    g.S_Init();
    c.act(g);
    c.check(g);
    for (bool f : {g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol, g.w_FlgLtp, g.w_FlgWid, g.w_FlgMjs,
                   g.w_FlgMbs, g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol})
      EXPECT_TRUE(f);
    EXPECT_EQ(g.t_MemN, 0);
  }
}

TEST(Append, SetterValueCountsAsLastWrittenForTheWriter) {
  TJGdata g;
  g.S_Init();
  g.S_Col(1, 0);
  g.A_Col(5, 0);
  g.S_Col(5, 0);
  EXPECT_EQ(Buffered(g), std::vector<std::u16string>{u"lc1"});
}

// Each call must leave the model exactly as it was: nothing in any array or in the index list.
TEST(Append, DegenerateOrNonFiniteShapesAreNotAdded) {
  struct Case {
    const char* name;
    std::function<void(TJGdata&)> add;
  };
  const Case cases[] = {
      {"line of no length", [](TJGdata& g) { g.A_Line(1, 1, 1 + kEqTol / 2, 1 - kEqTol / 2); }},
      {"line of no length, given attributes", [](TJGdata& g) { g.A_Line(kGiven, 1, 1, 1, 1); }},
      {"line with NaN", [](TJGdata& g) { g.A_Line(0, 0, kNaN, 1); }},
      {"point at infinity", [](TJGdata& g) { g.A_Ten(kInf, 0); }},
      {"mark with NaN angle", [](TJGdata& g) { g.A_Mark(0, 0, 1, kNaN, 1); }},
      {"circle of radius kEqTol", [](TJGdata& g) { g.A_Circle(0, 0, kEqTol); }},
      {"circle of negative radius", [](TJGdata& g) { g.A_Circle(kGiven, 0, 0, -1); }},
      {"circle with infinite radius", [](TJGdata& g) { g.A_Circle(0, 0, kInf); }},
      {"arc of no radius", [](TJGdata& g) { g.A_Arc(0, 0, 0, 0, 90, 1, 0); }},
      {"arc with NaN angle", [](TJGdata& g) { g.A_Arc(0, 0, 1, kNaN, 90, 1, 0); }},
      {"text with zero direction", [](TJGdata& g) { g.A_Text(0, 0, 0, kEqTol, -kEqTol, u"a"); }},
      {"text of blanks", [](TJGdata& g) { g.A_Text(kGiven, 0, 0, 0, 1, 0, u" \u3000\t"); }},
      {"text at infinity", [](TJGdata& g) { g.A_Text(0, kInf, 0, 1, 0, u"a"); }},
      {"text of a size that is no number",
       [](TJGdata& g) {
         g.A_Mjs(0, kNaN, 1, 0, 1, 0);
         g.A_Text(0, 0, 0, 1, 0, u"a");
       }},
      {"dimension of no length", [](TJGdata& g) { g.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); }},
      {"dimension with zero text direction",
       [](TJGdata& g) { g.A_Dim(kGiven, 0, 0, 1, 0, 0, 0, 0, 0, u"x"); }},
      {"dimension with NaN", [](TJGdata& g) { g.A_Dim(0, 0, 1, 0, kNaN, 0, 1, 0, u"x"); }},
      {"two-point solid of no length", [](TJGdata& g) { g.A_Solid2(2, 2, 2, 2); }},
      {"three-point solid 1-2", [](TJGdata& g) { g.A_Solid3(0, 0, 0, 0, 1, 1); }},
      {"three-point solid 2-3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 1, 1); }},
      {"three-point solid 3-1", [](TJGdata& g) { g.A_Solid3(kGiven, 0, 0, 1, 1, 0, 0); }},
      {"three-point solid with NaN", [](TJGdata& g) { g.A_Solid3(0, 0, 1, kNaN, 0, 1); }},
      {"four-point solid 3-1", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }},
      {"four-point solid 4-2", [](TJGdata& g) { g.A_Solid4(kGiven, 0, 0, 1, 0, 1, 1, 1, 0); }},
      {"four-point solid with infinity", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, kInf, 1); }},
      {"sc solid of no radius", [](TJGdata& g) { g.A_SolidC(0, 0, kEqTol, 1, 0, 0, 360, 0); }},
      {"sc solid flat", [](TJGdata& g) { g.A_SolidC(0, 0, 1, kEqTol, 0, 0, 360, 0); }},
      {"sc solid code 1", [](TJGdata& g) { g.A_SolidC(kGiven, 0, 0, 1, 1, 0, 0, 360, 1); }},
      {"se solid code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 360, 5); }},
      {"se solid with NaN", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, kNaN, 0, 360, 0); }},
      {"so solid inner equals outer", [](TJGdata& g) { g.A_SolidO(0, 0, 1, 1, 0, 0, 360, 1); }},
      {"so solid no inner radius", [](TJGdata& g) { g.A_SolidO(0, 0, 1, 1, 0, 0, 360, 0); }},
      {"so solid flat", [](TJGdata& g) { g.A_SolidO(kGiven, 0, 0, 2, 0, 0, 0, 360, 1); }},
      {"sg solid inner beyond outer", [](TJGdata& g) { g.A_SolidG(0, 0, 1, 1, 0, 0, 360, 2); }},
      {"sg solid with infinite inner", [](TJGdata& g) { g.A_SolidG(0, 0, 1, 1, 0, 0, 360, kInf); }},
  };
  TJGdata fresh;
  const std::string before = test::ModelDump(fresh);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    c.add(g);
    EXPECT_EQ(g.EntN, 0);
    // A_Mjs of the one case that sets a size is the only permitted change.
    if (std::string(c.name).find("size") == std::string::npos) {
      EXPECT_EQ(test::ModelDump(g), before);
    }
  }
}

TEST(Append, EveryAdderAppendsOneEntryOfItsKind) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(TJGdata&)> add;
    std::function<int(const TJGdata&)> count;
  };
  const Case cases[] = {
      {"line", kEntLine, [](TJGdata& g) { g.A_Line(0, 0, 1, 0); },
       [](const TJGdata& g) { return g.EntLineN; }},
      {"circle", kEntCirc, [](TJGdata& g) { g.A_Circle(0, 0, kEqTol * 10); },
       [](const TJGdata& g) { return g.EntCircN; }},
      {"arc", kEntArc, [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, -1, 0); },
       [](const TJGdata& g) { return g.EntArcN; }},
      {"text", kEntText, [](TJGdata& g) { g.A_Text(0, 0, 0, 0, 1, u" a"); },
       [](const TJGdata& g) { return g.EntTextN; }},
      {"point", kEntPnt, [](TJGdata& g) { g.A_Ten(1, 2); },
       [](const TJGdata& g) { return g.EntPntN; }},
      {"mark", kEntMark, [](TJGdata& g) { g.A_Mark(1, 2, 0, 0, 20); },
       [](const TJGdata& g) { return g.EntMarkN; }},
      {"dimension", kEntDim, [](TJGdata& g) { g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u""); },
       [](const TJGdata& g) { return g.EntDimN; }},
      {"two-point solid", kEntSld2, [](TJGdata& g) { g.A_Solid2(0, 0, 1, 0); },
       [](const TJGdata& g) { return g.EntSld2N; }},
      {"three-point solid", kEntSld3, [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 1); },
       [](const TJGdata& g) { return g.EntSld3N; }},
      {"four-point solid", kEntSld4, [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
       [](const TJGdata& g) { return g.EntSld4N; }},
      {"sc solid code -1", kEntSldC, [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 360, -1); },
       [](const TJGdata& g) { return g.EntSldCN; }},
      {"se solid code 100", kEntSldE, [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 360, 100); },
       [](const TJGdata& g) { return g.EntSldEN; }},
      {"so solid", kEntSldO, [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 360, 1); },
       [](const TJGdata& g) { return g.EntSldON; }},
      {"sg solid", kEntSldG, [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1); },
       [](const TJGdata& g) { return g.EntSldGN; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.A_Line(5, 5, 6, 6);  // something before, so positions and kinds are told apart
    c.add(g);
    c.add(g);
    ASSERT_EQ(g.EntN, 3);
    const int n = c.count(g);
    ASSERT_EQ(n, c.kind == kEntLine ? 3 : 2);
    EXPECT_EQ(g.EntNo[2].yn, c.kind);
    EXPECT_EQ(g.EntNo[2].no, n - 1);
  }
}

TEST(Append, OutOfRangeArgumentsAreReplacedBeforeAdding) {
  TJGdata g;
  g.A_PCol(4, 0);
  g.A_Col(3, 0);
  g.A_Arc(1, 2, 3, 10, 20, 0, 5);
  ASSERT_EQ(g.EntArcN, 1);
  const TJwwEntArc& a = g.EntArc[0];
  EXPECT_EQ(a.he, 1);
  EXPECT_EQ(a.cx, 1);
  EXPECT_EQ(a.cy, 2);
  EXPECT_EQ(a.cr, 3);
  EXPECT_EQ(a.sa, 10);
  EXPECT_EQ(a.ea, 20);
  EXPECT_EQ(a.ka, 5);

  g.A_Mark(1, 2, 0, 45, 20);
  g.A_Mark(1, 2, -2, 45, 11);
  ASSERT_EQ(g.EntMarkN, 2);
  EXPECT_EQ(g.EntMark[0].cod, -3);
  EXPECT_EQ(g.EntMark[0].bai, 1);
  EXPECT_EQ(g.EntMark[0].ang, 45);
  EXPECT_EQ(g.EntMark[0].att.Col, 4);  // the point colour, not the line colour
  EXPECT_EQ(g.EntMark[1].cod, 11);
  EXPECT_EQ(g.EntMark[1].bai, -2);

  g.A_Ten(7, 8);
  ASSERT_EQ(g.EntPntN, 1);
  EXPECT_EQ(g.EntPnt[0].att.Col, 4);

  g.A_Text(12, 0, 0, 1, 0, u"a");
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].no, 0);
  g.A_Text(9, 0, 0, 1, 0, u"a");
  EXPECT_EQ(g.EntText[1].no, 9);
}

TEST(Append, TextTakesSizeAndColourFromItsTypeOrTheFreeSize) {
  TJGdata g;
  g.Mojisyu[3] = TJwwMojisyu{4, 5, 0.5, 6};
  g.A_Col(2, 0);
  g.A_Mbs(3);
  g.A_Font(u"F");
  g.A_Mjs(3, 1, 1, 1, 1, 0);
  g.A_Text(1, 10, 20, 0, 1, u"  a b");
  g.A_Mjs(0, 2.5, 3.5, 0.25, 7, 0);
  g.A_Text(1, 10, 20, 0, 1, u"c");
  ASSERT_EQ(g.EntTextN, 2);
  const TJwwEntText& t = g.EntText[0];
  EXPECT_EQ(t.cn, 3);
  EXPECT_EQ(t.mw, 4);
  EXPECT_EQ(t.mh, 5);
  EXPECT_EQ(t.md, 0.5);
  EXPECT_EQ(t.att.Col, 6);
  EXPECT_EQ(t.cc, 3);
  EXPECT_EQ(t.fo, u"F");
  EXPECT_EQ(t.st, u"  a b");  // exactly as passed
  EXPECT_EQ(t.x1, 10);
  EXPECT_EQ(t.y1, 20);
  EXPECT_EQ(t.x2, 0);
  EXPECT_EQ(t.y2, 1);
  const TJwwEntText& f = g.EntText[1];
  EXPECT_EQ(f.cn, 0);
  EXPECT_EQ(f.mw, 2.5);
  EXPECT_EQ(f.mh, 3.5);
  EXPECT_EQ(f.md, 0.25);
  EXPECT_EQ(f.att.Col, 7);
}

TEST(Append, DimensionFillsLineTextAndAllThreeAttributes) {
  TJGdata g;
  g.A_LGrp(2);
  g.A_Col(3, 0);
  g.A_Mjs(0, 2, 2, 0, 5, 0);
  g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" ");
  g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"L");
  ASSERT_EQ(g.EntN, 2);
  EXPECT_EQ(g.EntNo[0].yn, kEntDim);
  EXPECT_EQ(g.EntTextN, 0);
  EXPECT_EQ(g.EntLineN, 0);
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_EQ(d.txt.st, u"5");  // the measured length
  EXPECT_EQ(g.EntDim[1].txt.st, u"L");
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.txt.x1, 1);
  EXPECT_EQ(d.txt.x2, 1);
  EXPECT_EQ(d.lin.x2, 3);
  EXPECT_EQ(d.lin.y2, 4);
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_EQ(d.att.LGrp, 2);
  EXPECT_EQ(d.lin.att.LGrp, 2);
  EXPECT_EQ(d.lin.att.Col, 3);
  EXPECT_EQ(d.txt.att.LGrp, 2);
  EXPECT_EQ(d.txt.att.Col, 5);  // the text's colour is its free size's
}

TEST(Append, MeasuredTextIsTheOneTheWriterWouldWrite) {
  // The last length overflows: neither writes nor adds the dimension.
  const double ends[][2] = {{3, 4}, {1, 1}, {1e-9 / 3, 0}, {123456.789012345, 0.1}, {1e150, 1},
                            {1e300, 0}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e[0]);
    TJGdata g;
    g.A_Dim(0, 0, e[0], e[1], 0, 0, 1, 0, u"");
    g.S_Dim(0, 0, e[0], e[1], 0, 0, 1, 0, u"");
    ASSERT_EQ(g.EntDimN, g.t_MemN == 3 ? 1 : 0);
    if (g.EntDimN == 0) continue;
    const std::u16string written = g.t_Mem[2];
    EXPECT_EQ(g.EntDim[0].txt.st, written.substr(written.find(u'"') + 1));
  }
}

TEST(Append, GivenAttributesReplaceTheCurrentOnes) {
  TJGdata g;
  g.Mojisyu[3].mc = 6;
  g.A_Mjs(3, 0, 0, 0, 0, 0);
  g.A_PCol(2, 0);

  g.A_Line(kGiven, 0, 0, 1, 1);
  ExpectAtt(g.EntLine[0].att, kGiven);
  g.A_Ten(kGiven, 0, 0);
  EXPECT_EQ(g.EntPnt[0].att.Col, kGiven.Col);  // also the point colour
  g.A_Text(kGiven, 0, 0, 0, 1, 0, u"t");
  ExpectAtt(g.EntText[0].att, kGiven);  // also the colour of text type 3
  g.A_Dim(kGiven, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  const TJwwEntDim& d = g.EntDim[0];
  ExpectAtt(d.att, kGiven);
  ExpectAtt(d.lin.att, kGiven);
  EXPECT_EQ(d.txt.att.Col, 6);  // the dimension's text keeps the colour of text type 3
  EXPECT_EQ(d.txt.att.Attr, kGiven.Attr);

  g.A_Mjs(0, 1, 1, 0, 4, 0);
  g.A_Dim(kGiven, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  EXPECT_EQ(g.EntDim[1].txt.att.Col, kGiven.Col);  // free size: the given colour

  g.A_SolidO(kGiven, 0, 0, 2, 1, 0, 0, 360, 1);
  ExpectAtt(g.EntSldO[0].att, kGiven);
  EXPECT_EQ(g.EntN, 6);
}

TEST(Append, GivenAttributesSurviveTheArrayMovingInMemory) {
  TJGdata g;
  g.A_Attr(4);
  g.A_Col(7, 0);
  for (int k = 0; k < 1000; ++k) g.A_Line(0, 0, 1, k + 1);
  g.A_Col(1, 0);
  g.A_Line(g.EntLine[0].att, 0, 0, 2, 2);  // the 1001st line reallocates the array
  ASSERT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine[1000].att.Col, 7);
  EXPECT_EQ(g.EntLine[1000].att.Attr, 4);
}

TEST(Append, ArraysGrowInBlocksOfAThousand) {
  TJGdata g;
  for (int k = 0; k < 1000; ++k) g.A_Circle(k, 0, 1);
  EXPECT_EQ(g.EntCirc.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  g.A_Circle(0, 0, 1);
  EXPECT_EQ(g.EntCirc.size(), 2000u);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntCircN, 1001);
  EXPECT_EQ(g.EntN, 1001);
}

// A quadrilateral with coinciding corners reduces as the writer's four-point solid does; the
// given attributes reach the record that is added, triangle or quadrilateral.
TEST(Append, QuadrilateralWithCoincidingCornersReducesLikeTheWriter) {
  struct Case {
    const char* name;
    double p[8];
    int kind;         // 0: nothing added
    double want[8];   // corners of the record added
  };
  const Case cases[] = {
      {"1 = 2", {0, 0, 0, 0, 5, 0, 5, 5}, kEntSld3, {0, 0, 5, 0, 5, 5}},
      {"3 = 1", {0, 0, 5, 0, 0, 0, 5, 5}, 0, {}},
      {"4 = 1", {0, 0, 5, 0, 5, 5, 0, 0}, kEntSld3, {0, 0, 5, 0, 5, 5}},
      {"3 = 2", {0, 0, 5, 0, 5, 0, 5, 5}, kEntSld3, {0, 0, 5, 0, 5, 5}},
      {"4 = 2", {0, 0, 5, 0, 5, 5, 5, 0}, 0, {}},
      {"4 = 3", {0, 0, 5, 0, 5, 5, 5, 5}, kEntSld3, {0, 0, 5, 0, 5, 5}},
      {"1 = 2 and 3 = 4: the triangle is refused too", {0, 0, 0, 0, 5, 5, 5, 5}, 0, {}},
      {"four corners", {0, 0, 5, 0, 5, 5, 0, 5}, kEntSld4, {0, 0, 5, 0, 5, 5, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool given : {false, true}) {
      TJGdata g;
      g.A_SCol(123);
      g.A_Col(10, 0);
      const double* p = c.p;
      if (given)
        g.A_Solid4(kGiven, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
      else
        g.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
      if (c.kind == 0) {
        EXPECT_EQ(g.EntN, 0);
        continue;
      }
      ASSERT_EQ(g.EntN, 1);
      EXPECT_EQ(g.EntNo[0].yn, c.kind);
      const TJwwEntAttr want = given ? kGiven : Att(0, 0, 0, 10, 1, 0, 0);
      if (c.kind == kEntSld3) {
        const TJwwEntSld3& s = g.EntSld3[0];
        EXPECT_EQ(s.Color, 123);
        ExpectAtt(s.att, want);
        const double got[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.want[k]) << "coordinate " << k;
      } else {
        const TJwwEntSld4& s = g.EntSld4[0];
        EXPECT_EQ(s.Color, 123);
        ExpectAtt(s.att, want);
        const double got[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], c.want[k]) << "coordinate " << k;
      }
    }
  }
}

TEST(Append, ArcSolidsStoreTheirNumbersInRecordOrder) {
  TJGdata g;
  g.A_SColRGB(1, 2, 3);
  g.A_SolidC(1, 2, 3, 4, 5, 6, 7, 5);
  g.A_SolidG(1, 2, 3, 4, 5, 6, 7, 2.5);
  const TJwwEntSldC& c = g.EntSldC[0];
  EXPECT_EQ(c.Color, 1 + 2 * 256 + 3 * 65536);
  const double gotC[] = {c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(gotC[k], k + 1) << "field " << k;
  EXPECT_EQ(c.fl, 5);
  const TJwwEntSldD& d = g.EntSldG[0];
  const double gotD[] = {d.cx, d.cy, d.cr, d.he, d.ka, d.sa, d.da, d.ri};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(gotD[k], k + 1) << "field " << k;
  EXPECT_EQ(d.ri, 2.5);
}

// The appending operations reduce a quadrilateral by the same rules, in the same order.
TEST(Append, FourPointSolidRulesApplyInTheirOrder) {
  for (const test::FourCornerCase& c : test::kFourCornerCases) {
    SCOPED_TRACE(c.name);
    const auto& p = c.p;
    TJGdata g;
    g.A_Solid4(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
    EXPECT_EQ(g.EntN, c.count == 0 ? 0 : 1);
    EXPECT_EQ(g.EntSld4N, c.count == 4 ? 1 : 0);
    ASSERT_EQ(g.EntSld3N, c.count == 3 ? 1 : 0);
    if (c.count != 3) continue;
    const TJwwEntSld3& e = g.EntSld3[0];
    const auto [a, b, d] = c.keep;
    EXPECT_EQ((std::vector<double>{e.x1, e.y1, e.x2, e.y2, e.x3, e.y3}),
              (std::vector<double>{p[a].x, p[a].y, p[b].x, p[b].y, p[d].x, p[d].y}));
  }
}

}  // namespace
}  // namespace kq73
