// Re-emission of the model's entities: attribute replacement, the order of the lines each
// entity writes, curve-group blocks, the Escape abort, and the round trip through the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "exchange/model_dump.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

using Lines = std::vector<std::u16string>;

// Reads as far as t_MemN, the writer's own line count, so a test compares just the lines that the
// writer regards as buffered.
Lines Buffered(const TJGdata& g) {
  Lines out;
  for (int i = 0; i < g.t_MemN; ++i) out.push_back(g.t_Mem[i]);
  return out;
}

// Gives one readable line for a failure message, because gtest has no UTF-8 rendering of its own
// for a vector of UTF-16 strings.
std::string Show(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += U16ToUtf8(l) + " | ";
  return s;
}

// Appends a record to the model without going through the reader or the adders.
template <class T>
T& Put(TJGdata& g, int kind, std::vector<T>& a, int& count, const T& rec) {
  // Grows the array only when the slot at count does not exist yet. The count, not the vector's
  // size, says how many entities are in use, so a spare slot is overwritten in place.
  if (static_cast<int>(a.size()) <= count) a.resize(static_cast<std::size_t>(count) + 1);
  a[static_cast<std::size_t>(count)] = rec;
  if (static_cast<int>(g.EntNo.size()) <= g.EntN) g.EntNo.resize(static_cast<std::size_t>(g.EntN) + 1);
  // The index entry holds the kind and the position inside that kind's array. It must be made
  // before count moves on: the first line put into an empty model gets {kEntLine, 0}.
  g.EntNo[static_cast<std::size_t>(g.EntN)] = TJwwEntNo{kind, count};
  ++g.EntN;
  // Returns the stored copy and raises the count in the same step. The reference lasts until the
  // next Put for the same array, which may resize it and move the elements.
  return a[static_cast<std::size_t>(count++)];
}

// Attr defaults to 0, for which the writer emits no "z" line, so tests that are not about the
// attribute flags can leave it out of their expected lists.
TJwwEntAttr Att(int lgrp, int lay, int col, int ltp, int wid, int attr = 0) {
  TJwwEntAttr a;
  a.LGrp = lgrp;
  a.Lay = lay;
  a.Col = col;
  a.Ltp = ltp;
  a.Wid = wid;
  a.Attr = attr;
  return a;
}

// A crv above 0 makes the line part of that curve. With 0 or a negative number it is a single
// line, which the block form writes in its first pass.
void PutLine(TJGdata& g, const TJwwEntAttr& att, int crv, double x1, double y1, double x2,
             double y2) {
  TJwwEntLine e;
  e.att = att;
  e.CrvNo = crv;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  Put(g, kEntLine, g.EntLine, g.EntLineN, e);
}

void PutCircle(TJGdata& g, const TJwwEntAttr& att, double cx, double cy, double cr) {
  TJwwEntCircle e;
  e.att = att;
  e.cx = cx;
  e.cy = cy;
  e.cr = cr;
  Put(g, kEntCirc, g.EntCirc, g.EntCircN, e);
}

// A text of type 3 with its stored size 4 x 5, spacing 0.5, colour 4 and text code 1.
void PutText(TJGdata& g) {
  TJwwEntText t;
  // Colour 4 stays out of the output while the text is written by its type, as "cn3". It matters
  // once the free-size form is used, where the last number of "cn0 4 5 0.5 5" is the colour that
  // replaced it.
  t.att = Att(0, 0, 4, 1, 0);
  t.no = 0;
  t.cc = 1;
  t.cn = 3;
  t.mw = 4;
  t.mh = 5;
  t.md = 0.5;
  t.x2 = 1;
  t.fo = u"F";
  t.st = u"abc";
  Put(g, kEntText, g.EntText, g.EntTextN, t);
}

void PutPoint(TJGdata& g) {
  TJwwEntPnt p;
  p.att = Att(0, 0, 7, 1, 3);
  p.px = 1;
  p.py = 2;
  Put(g, kEntPnt, g.EntPnt, g.EntPntN, p);
}

// The value in color reaches the output only together with colour code 10: code 10 with 255 gives
// "lc10 255", while code 5 with 255 gives plain "lc5".
void PutSolid(TJGdata& g, int col, int color) {
  TJwwEntSld2 s;
  s.att = Att(0, 0, col, 1, 0);
  s.Color = color;
  s.x2 = 1;
  s.y2 = 1;
  Put(g, kEntSld2, g.EntSld2, g.EntSld2N, s);
}

// A fresh writer on a model whose file carried widths.
class Reemit : public ::testing::Test {
 protected:
  void SetUp() override {
    g.WidF = true;
    g.S_Init();
  }
  // The key hook is set through a free function and outlives the fixture. Without this reset, a
  // test that simulates a held Escape key would abort the output of the tests that run after it.
  void TearDown() override { SetEscPressedHook({}); }

  TJGdata g;
};

enum class Model { Line, Text, Point, OwnSolid, PlainSolid };

void Build(TJGdata& g, Model m) {
  switch (m) {
    // The attributes 1, 2, 3, 4, 5 differ from each other, so a mix-up of two of them shows in the
    // output as, say, "lc4" instead of "lc3".
    case Model::Line: PutLine(g, Att(1, 2, 3, 4, 5, 1), 0, 0, 0, 10, 5); break;
    case Model::Text: PutText(g); break;
    case Model::Point: PutPoint(g); break;
    case Model::OwnSolid: PutSolid(g, 10, 255); break;
    case Model::PlainSolid: PutSolid(g, 5, 255); break;
  }
}

// Each row starts from one small model, passes eight arguments to S_EntAll and compares the
// complete output. Comparing everything proves both that the intended line changed and that its
// neighbours did not. The layer is written as a hex digit, so 15 appears as "lyF".
TEST_F(Reemit, EachArgumentReplacesItsAttributeOnly) {
  struct Case {
    const char* name;
    Model model;
    // Holds a1 to a8 in call order: layer group, layer, colour, line type, width, text colour,
    // text code, and the RGB value that goes with colour 10.
    int a[8];
    Lines expected;
  };
  // Stands for "keep the entity's own value". Other values out of range act the same way for the
  // layer group and layer, as the rows with 16 and -5 show.
  const int K = -1;
  const Case cases[] = {
      {"line keeps all", Model::Line, {K, K, K, K, K, K, K, K},
       {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a1 layer group", Model::Line, {7, K, K, K, K, K, K, K},
       {u"lg7", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a1 out of range keeps", Model::Line, {16, K, K, K, K, K, K, K},
       {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a2 layer", Model::Line, {K, 15, K, K, K, K, K, K},
       {u"lg1", u"lyF", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a2 negative keeps", Model::Line, {K, -5, K, K, K, K, K, K},
       {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a3 colour as a code", Model::Line, {K, K, 12, K, K, K, K, K},
       {u"lg1", u"ly2", u"lc12", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a4 line type as a code", Model::Line, {K, K, K, 19, K, K, K, K},
       {u"lg1", u"ly2", u"lc3", u"lt19", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a5 width", Model::Line, {K, K, K, K, 8, K, K, K},
       {u"lg1", u"ly2", u"lc3", u"lt4", u"lw8", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"a6 a7 do not touch a line", Model::Line, {K, K, K, K, K, 6, 2, K},
       {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 5", u"lg0", u"ly0"}},
      {"text keeps its type", Model::Text, {K, K, K, K, K, K, K, K},
       {u"lg0", u"ly0", u"cn3", u"cc1", u"cn\"$F", u"ch 0 0 1 0 \"abc"}},
      {"a6 makes a text of type 3 free-size", Model::Text, {K, K, K, K, K, 5, K, K},
       {u"lg0", u"ly0", u"cn0 4 5 0.5 5", u"cc1", u"cn\"$F", u"ch 0 0 1 0 \"abc"}},
      {"a7 text code", Model::Text, {K, K, K, K, K, K, 2, K},
       {u"lg0", u"ly0", u"cn3", u"cc2", u"cn\"$F", u"ch 0 0 1 0 \"abc"}},
      {"a3 a4 a5 do not touch a text", Model::Text, {K, K, 9, 9, 9, K, K, K},
       {u"lg0", u"ly0", u"cn3", u"cc1", u"cn\"$F", u"ch 0 0 1 0 \"abc"}},
      {"point keeps all", Model::Point, {K, K, K, K, K, K, K, K},
       {u"lg0", u"ly0", u"pn7", u"lw3", u"pt 1 2"}},
      {"a3 point colour", Model::Point, {K, K, 6, 2, K, K, K, K},
       {u"lg0", u"ly0", u"pn6", u"lw3", u"pt 1 2"}},
      {"a5 point width", Model::Point, {K, K, K, K, 8, K, K, K},
       {u"lg0", u"ly0", u"pn7", u"lw8", u"pt 1 2"}},
      {"solid keeps its RGB colour", Model::OwnSolid, {K, K, K, K, K, K, K, K},
       {u"lg0", u"ly0", u"lc10 255", u"lw0", u"sl 0 0 1 1"}},
      {"solid keeps its colour code", Model::PlainSolid, {K, K, K, K, K, K, K, K},
       {u"lg0", u"ly0", u"lc5", u"lw0", u"sl 0 0 1 1"}},
      {"a3 colour code for a solid", Model::OwnSolid, {K, K, 3, K, K, K, K, 99},
       {u"lg0", u"ly0", u"lc3", u"lw0", u"sl 0 0 1 1"}},
      {"a3 = 10 takes a8", Model::PlainSolid, {K, K, 10, K, K, K, K, 65280},
       {u"lg0", u"ly0", u"lc10 65280", u"lw0", u"sl 0 0 1 1"}},
      {"a8 alone changes nothing", Model::OwnSolid, {K, K, K, K, K, K, K, 65280},
       {u"lg0", u"ly0", u"lc10 255", u"lw0", u"sl 0 0 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for every row is needed because the writer remembers the attributes it last
    // wrote. With a shared one, a line equal to the previous row's would be suppressed and the
    // expected list would not match.
    TJGdata m;
    m.WidF = true;
    m.S_Init();
    Build(m, c.model);
    m.S_EntAll(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7]);
    EXPECT_EQ(Buffered(m), c.expected) << Show(Buffered(m));
  }
}

// Both entities end up with colour code 10, and a repeated attribute is normally left out. The
// solid must still get its own "lc10 255", since the line's bare "lc10" carried no RGB value.
TEST_F(Reemit, SolidColourTenAfterLineColourTenWritesTheRGBValue) {
  PutLine(g, Att(0, 0, 1, 1, 0), 0, 0, 0, 1, 0);
  PutSolid(g, 1, 0);
  // With WidF off no "lw" line is written, which keeps the expected list down to the colour lines
  // of interest.
  g.WidF = false;
  g.S_EntAll(-1, -1, 10, -1, -1, -1, -1, 255);
  EXPECT_EQ(Buffered(g),
            (Lines{u"lg0", u"ly0", u"lc10", u"lt1", u"0 0 1 0", u"lc10 255", u"sl 0 0 1 1"}));
}

// The second and third line add just their coordinates, because their attributes equal the last
// ones written. The closing "lg0" and "ly0" do appear, since the current layer group and layer are
// 0 and the entities used 1 and 2.
TEST_F(Reemit, UnchangedAttributesAreWrittenOnce) {
  for (int k = 0; k < 3; ++k) PutLine(g, Att(1, 2, 3, 4, 5), 0, k, 0, k + 1, 0);
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(Buffered(g), (Lines{u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"0 0 1 0", u"1 0 2 0",
                                u"2 0 3 0", u"lg0", u"ly0"}));
}

// After S_Init no layer group or layer counts as written yet, so the closing "lg0" and "ly0"
// appear even for an empty model.
TEST_F(Reemit, ModelWithoutWritableEntitiesWritesOnlyBzAndTheClosingLayerLines) {
  TJwwEntBlk b;
  b.px = 1;
  b.nam = u"B";
  struct Case {
    const char* name;
    bool block;
    bool zusun;
    Lines expected;
  };
  const Case cases[] = {
      {"empty model", false, false, {u"x", u"lg0", u"ly0"}},
      {"a block reference writes nothing", true, false, {u"x", u"lg0", u"ly0"}},
      {"bz repeated even after an earlier bz", true, true, {u"x", u"bz", u"lg0", u"ly0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs both the plain form and the block form, which must agree when there is no curve line to
    // group.
    for (bool paths : {false, true}) {
      TJGdata m;
      m.S_Init();
      m.Zusun = c.zusun;
      if (c.block) Put(m, kEntBlk, m.EntBlk, m.EntBlkN, b);
      // Puts a line in the buffer before the call, to show that emission appends to what is there.
      // In the Zusun row that line is itself "bz", and a second one must still follow.
      m.SendMem(c.zusun ? u"bz" : u"x");
      if (paths)
        m.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
      else
        m.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
      Lines expected = c.expected;
      // The table has "x" as first line in every row, but the Zusun model was given "bz" there, so
      // the copy is adjusted before comparing.
      if (c.zusun) expected[0] = u"bz";
      EXPECT_EQ(Buffered(m), expected) << Show(Buffered(m));
    }
  }
}

TEST_F(Reemit, ClosingLayerLinesAreSuppressedWhenUnchanged) {
  // The current layer group and layer are set to those of the one entity. The closing lines would
  // then repeat "lg2" and "ly3", so neither is written a second time.
  g.CurLGrp = 2;
  g.CurLay = 3;
  PutLine(g, Att(2, 3, 1, 1, 0), 0, 0, 0, 1, 0);
  g.WidF = false;
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(Buffered(g), (Lines{u"lg2", u"ly3", u"lc1", u"lt1", u"0 0 1 0"}));
}

// Every kind writes its attribute lines in its own order; the dimension takes its colour,
// type and width from its line and its text attributes from its text.
TEST_F(Reemit, EveryKindWritesItsCommandsInOrder) {
  // Shared by the arc and the mark. The mark therefore repeats no layer lines, yet "z2" appears
  // for both, because the flags are written for each shape and not suppressed as unchanged.
  const TJwwEntAttr a = Att(1, 1, 2, 3, 4, 2);
  TJwwEntArc arc;
  arc.att = a;
  arc.cx = 1;
  arc.cr = 2;
  arc.sa = 10;
  arc.ea = 20;
  arc.he = 1;
  Put(g, kEntArc, g.EntArc, g.EntArcN, arc);
  TJwwEntMark mk;
  mk.att = a;
  mk.px = 1;
  mk.bai = 2;
  mk.ang = 45;
  mk.cod = 3;
  Put(g, kEntMark, g.EntMark, g.EntMarkN, mk);
  TJwwEntDim d;
  // The three 7s are decoys: they must not show up in the output, as only the layer group, layer
  // and flags of the dimension itself are used. The colour, type and width come from the line
  // below as 8, 9 and 10.
  d.att = Att(5, 6, 7, 7, 7, 1);
  d.lin.att = Att(0, 0, 8, 9, 10);
  d.lin.x2 = 100;
  d.txt.att.Col = 3;
  // Type 0 makes the text free-size, so its size, spacing and colour are spelled out as "cn0 2 2.5
  // 0 3".
  d.txt.cn = 0;
  d.txt.mw = 2;
  d.txt.mh = 2.5;
  d.txt.cc = 2;
  d.txt.fo = u"G";
  d.txt.x2 = 1;
  d.txt.st = u"100";
  Put(g, kEntDim, g.EntDim, g.EntDimN, d);
  TJwwEntSld3 s3;
  s3.att = Att(0, 0, 10, 1, 6);
  s3.Color = 7;
  s3.x2 = 1;
  s3.y3 = 1;
  Put(g, kEntSld3, g.EntSld3, g.EntSld3N, s3);
  TJwwEntSld4 s4;
  // Same colour code and RGB value as the solid before it, so no second "lc10 7" is expected
  // between the two "sl" lines.
  s4.att = Att(0, 0, 10, 1, 6);
  s4.Color = 7;
  s4.x2 = 1;
  s4.x3 = 1;
  s4.y3 = 1;
  s4.y4 = 1;
  Put(g, kEntSld4, g.EntSld4, g.EntSld4N, s4);
  TJwwEntSldC sc;
  sc.att = Att(0, 0, 4, 1, 9);
  sc.cr = 5;
  sc.he = 1;
  sc.da = 360;
  sc.fl = 5;
  Put(g, kEntSldC, g.EntSldC, g.EntSldCN, sc);
  // The change goes to the stored copy through the returned reference. The local sc keeps fl at 5,
  // and the entity put before it is untouched, hence "360 5" for "sc" and "360 100" for "se".
  Put(g, kEntSldE, g.EntSldE, g.EntSldEN, sc).fl = 100;
  TJwwEntSldD so;
  so.att = Att(0, 0, 4, 1, 9);
  so.cr = 5;
  so.he = 1;
  so.da = 360;
  so.ri = 2;
  Put(g, kEntSldO, g.EntSldO, g.EntSldON, so);
  Put(g, kEntSldG, g.EntSldG, g.EntSldGN, so);
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(Buffered(g),
            (Lines{u"lg1", u"ly1", u"lc2", u"lt3", u"lw4", u"z2", u"ci 1 0 2 10 20 1 0",
                   u"pn2", u"z2", u"pt 1 0 2 45 3",
                   u"lg5", u"ly6", u"lc8", u"lt9", u"lw10", u"cn0 2 2.5 0 3", u"cc2", u"cn\"$G",
                   u"z1", u"msg", u"0 0 100 0", u"cs 0 0 1 0 \"100",
                   u"lg0", u"ly0", u"lc10 7", u"sl 0 0 1 0 0 1",     // no width for kind 10
                   u"sl 0 0 1 0 1 1 0 1",                           // nor for kind 11
                   u"lc4", u"sc 0 0 5 1 0 0 360 5",
                   u"lw9", u"se 0 0 5 1 0 0 360 100",               // kind 13 writes a width
                   u"so 0 0 5 1 0 0 360 2", u"sg 0 0 5 1 0 0 360 2"}))
      << Show(Buffered(g));
}

// The circle sits between two lines of curve 1. The plain form keeps the list order, while the
// block form writes the circle first and then joins the two lines between "pl" and "#".
TEST_F(Reemit, CurveLinesAroundACircleBecomeOneBlockOnlyInTheBlockForm) {
  PutLine(g, Att(0, 0, 2, 1, 0), 1, 0, 0, 1, 0);
  PutCircle(g, Att(0, 0, 1, 1, 0), 0, 0, 5);
  PutLine(g, Att(0, 0, 3, 1, 0), 1, 1, 0, 2, 0);
  g.WidF = false;
  TJGdata& plain = g;
  plain.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(Buffered(plain), (Lines{u"lg0", u"ly0", u"lc2", u"lt1", u"0 0 1 0", u"lc1",
                                    u"ci 0 0 5", u"lc3", u"1 0 2 0"}));
  // Both calls are needed before the second run, so that it starts with an empty buffer and no
  // remembered attributes. The entities stay in the model and are written again.
  plain.StopJwwGaibu();
  plain.S_Init();
  plain.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  // The first line's attribute lines stand before "pl", the second's inside the block.
  EXPECT_EQ(Buffered(plain), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"ci 0 0 5", u"lc2", u"pl",
                                    u"0 0 1 0", u"lc3", u"1 0 2 0", u"#"}));
}

// Curve 2 has no lines and must not leave an empty "pl" and "#" pair. Blocks come in order of
// curve number, so curve 1 precedes curve 3 although curve 3 is first in the list. The x values,
// in the tens and thirties, tell which curve a line came from.
TEST_F(Reemit, MissingCurveNumberWritesNoBlockAndInterleavedCurvesStaySeparate) {
  PutLine(g, Att(0, 0, 1, 1, 0), 3, 30, 0, 31, 0);
  PutLine(g, Att(0, 0, 1, 1, 0), 1, 10, 0, 11, 0);
  PutLine(g, Att(0, 0, 1, 1, 0), 0, 0, 0, 1, 0);
  PutLine(g, Att(0, 0, 1, 1, 0), 3, 32, 0, 33, 0);
  PutLine(g, Att(0, 0, 1, 1, 0), 1, 12, 0, 13, 0);
  g.WidF = false;
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(Buffered(g), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"pl", u"10 0 11 0",
                                u"12 0 13 0", u"#", u"pl", u"30 0 31 0", u"32 0 33 0", u"#"}));
}

// The block form as it is defined: for every curve number, scan the whole list, open the
// block before the first line's attribute flags, and close it after the line when no later
// entry holds a line of the same curve. Written through the public commands, for lines.
Lines ReferenceBlocks(TJGdata& g) {
  // Leaves out the flags on purpose: S_Attr is called separately, after S_PLineStart, so that a
  // "z" line falls inside the block while these lines stand before it.
  auto attrs = [&](const TJwwEntLine& e) {
    g.S_LGrp(e.att.LGrp);
    g.S_Lay(e.att.Lay);
    g.S_Col(e.att.Col, 0);
    g.S_Ltp(e.att.Ltp, 0);
    g.S_Wid(e.att.Wid);
  };
  int highest = 0;
  for (int i = 0; i < g.EntN; ++i) {
    // Uses the index straight on EntLine without looking at the kind, so this function may be
    // given only models that consist of lines.
    const TJwwEntLine& e = g.EntLine[g.EntNo[i].no];
    if (e.CrvNo > 0) {
      highest = std::max(highest, e.CrvNo);
      continue;
    }
    attrs(e);
    g.S_Attr(e.att.Attr);
    g.S_Line(e.x1, e.y1, e.x2, e.y2);
  }
  for (int c = 1; c <= highest; ++c) {
    // Holds the number of the curve whose block is open, or 0 for none. With lines of curve 1 at
    // entries 2 and 5, the block opens at entry 2, stays open because entry 5 is still to come,
    // and closes after entry 5.
    int open = 0;
    for (int i = 0; i < g.EntN; ++i) {
      const TJwwEntLine& e = g.EntLine[g.EntNo[i].no];
      if (e.CrvNo != c) continue;
      attrs(e);
      if (open != c) g.S_PLineStart();
      open = c;
      g.S_Attr(e.att.Attr);
      g.S_Line(e.x1, e.y1, e.x2, e.y2);
      bool later = false;
      // Looks ahead through the rest of the list for each line. That is slow on a large model but
      // easy to check by eye, which is what a reference needs.
      for (int j = i + 1; j < g.EntN && !later; ++j) later = g.EntLine[g.EntNo[j].no].CrvNo == c;
      if (!later) {
        g.S_PLineEnd();
        open = 0;
      }
    }
  }
  g.S_LGrp(g.CurLGrp);
  g.S_Lay(g.CurLay);
  return Buffered(g);
}

TEST_F(Reemit, BlockFormMatchesThePerCurveScanOnShuffledCurves) {
  // The fixed seed makes every run draw the same sequence, so a failing round can be repeated.
  std::mt19937 rng(73);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TJGdata a, b;
    for (TJGdata* m : {&a, &b}) m->WidF = true;
    // Both -1 and 0 occur as curve numbers that mean "no curve". The narrow ranges for colour and
    // width make equal neighbours frequent, so the suppression of repeated attributes is exercised
    // too.
    std::uniform_int_distribution<int> crv(-1, 7), col(1, 3), attr(0, 31), wid(0, 2);
    for (int k = 0; k < 60; ++k) {
      // Drawn once and then stored in both models. They stay identical whatever order the compiler
      // evaluates the random arguments in.
      const TJwwEntAttr at = Att(col(rng) - 1, 0, col(rng), 1, wid(rng), attr(rng));
      const int c = crv(rng);
      const double x = k;
      // Every fifth line has no length: it writes its attribute lines but no line.
      const double x2 = k % 5 == 0 ? x : x + 0.5;
      for (TJGdata* m : {&a, &b}) PutLine(*m, at, c, x, 0, x2, 1);
    }
    a.S_Init();
    a.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    b.S_Init();
    // Compares complete line lists, so a block opened too early, closed too late or written in
    // another order shows up as well as a missing line.
    EXPECT_EQ(Buffered(a), ReferenceBlocks(b));
  }
}

// A number that is NaN or infinite cannot be written as a coordinate, so the shape that holds it
// is dropped. The last circle is sound and proves that emission carries on afterwards.
TEST_F(Reemit, ShapeWithANonFiniteNumberIsLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  PutLine(g, Att(0, 0, 1, 1, 0), 0, 0, nan, 1, 0);
  PutCircle(g, Att(0, 0, 1, 1, 0), 0, 0, inf);
  PutText(g);
  g.EntText[0].mw = inf;  // would reach the "cn0" line when the colour is replaced
  PutLine(g, Att(0, 0, 1, 1, 0), 1, 0, 0, -inf, 0);  // the only line of curve 1
  PutCircle(g, Att(0, 0, 1, 1, 0), 0, 0, 5);
  for (bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "S_EntAllp" : "S_EntAll");
    g.StopJwwGaibu();
    g.S_Init();
    if (blocks)
      g.S_EntAllp(-1, -1, -1, -1, -1, 5, -1, -1);
    else
      g.S_EntAll(-1, -1, -1, -1, -1, 5, -1, -1);
    std::string bytes = g.OutputBytes();
    // The C library may spell these values in either case, so the output is lowered before the
    // search. The unsigned char parameter keeps tolower defined for bytes above 127.
    std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    EXPECT_EQ(bytes.find("nan"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("inf"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("ci 0 0 5"), std::string::npos) << bytes;
    // The curve's block stays balanced without its line.
    EXPECT_EQ(bytes.find("pl") != std::string::npos, blocks) << bytes;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '#'), blocks ? 1 : 0) << bytes;
  }
}

TEST_F(Reemit, IndexEntryOutsideItsArrayIsSkipped) {
  PutLine(g, Att(0, 0, 1, 1, 0), 0, 0, 0, 1, 0);
  // Four kinds of bad entry follow: a position past the single stored line, a negative position,
  // kind 0 and kind 99.
  g.EntNo.push_back(TJwwEntNo{kEntLine, 5});
  g.EntNo.push_back(TJwwEntNo{kEntCirc, -1});
  g.EntNo.push_back(TJwwEntNo{0, 0});
  g.EntNo.push_back(TJwwEntNo{99, 0});
  // EntN bounds the index, not the vector's size, so the pushed entries would go unseen without
  // this.
  g.EntN += 4;
  g.WidF = false;
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(Buffered(g), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0"}));
}

// ---- Escape ---------------------------------------------------------------------------------

TEST_F(Reemit, EscapeHeldAtTheStartEmptiesTheWholeBuffer) {
  for (bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "S_EntAllp" : "S_EntAll");
    TJGdata m;
    m.S_Init();
    m.Zusun = true;
    m.CurLGrp = 1;
    m.SendMem(u"hd");
    m.S_LGrp(1);  // the closing line for layer group 1 is now suppressed
    m.S_Lay(0);
    PutLine(m, Att(0, 0, 1, 1, 0), 1, 0, 0, 1, 0);
    // Set after the model is filled, so the first query during emission already finds the key
    // down.
    SetEscPressedHook([] { return true; });
    if (blocks)
      m.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    else
      m.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    // The abort clears lines buffered before the call as well, here "hd", "lg1" and "ly0". The
    // writer still remembers that group 1 and layer 0 were written, so the closing lines add
    // nothing.
    EXPECT_EQ(Buffered(m), Lines{});
    EXPECT_EQ(m.t_Mem.Count(), 0);
    // With no lines buffered, the output still consists of the "hq" line.
    EXPECT_EQ(m.OutputBytes(), "hq\r\n");
  }
}

// A counting key state: held down from its n-th query on (never when n is 0).
struct KeyFrom {
  int n;
  // Points to a counter owned by the test, so the count stays readable even if the hook keeps a
  // copy of this object.
  int* calls;
  // The increment stands first in the condition, so a query is counted even when n is 0 and the
  // key is never down. With n = 2 the first query gives false and the second gives true.
  bool operator()() const { return ++*calls >= n && n > 0; }
};

// The model has 252 entries, so polling at every hundredth gives three queries. The highest curve
// number is 4, and numbers 2 and 3 are polled although no line carries them.
TEST_F(Reemit, EscapeIsPolledEveryHundredEntitiesAndOncePerCurveNumber) {
  for (int k = 0; k < 250; ++k) PutLine(g, Att(0, 0, 1, 1, 0), 0, k, 0, k + 1, 0);
  PutLine(g, Att(0, 0, 1, 1, 0), 1, 0, 1, 1, 1);
  PutLine(g, Att(0, 0, 1, 1, 0), 4, 0, 4, 1, 4);
  int calls = 0;
  SetEscPressedHook(KeyFrom{0, &calls});
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(calls, 3);  // entries 0, 100 and 200
  calls = 0;
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(calls, 3 + 4);  // the same, then curve numbers 1 to 4
}

// With 152 entries the first pass asks twice, at entries 0 and 100. In the block form the third
// query is therefore curve 1 and the fourth is curve 2, which has no lines.
TEST_F(Reemit, EscapeLaterInEitherPassDropsEverythingButTheClosingLines) {
  struct Case {
    const char* name;
    bool blocks;
    int heldFrom;  // query from which the key is down
  };
  const Case cases[] = {
      {"S_EntAll at entry 100", false, 2},
      {"first pass at entry 100", true, 2},
      {"second pass at curve 1", true, 3},
      {"second pass at a curve number no line carries", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata m;
    m.S_Init();
    // The current layer group and layer differ from the 0 and 0 of the entities, so the closing
    // lines are not suppressed and can be seen after the abort.
    m.CurLGrp = 3;
    m.CurLay = 4;
    for (int k = 0; k < 150; ++k) PutLine(m, Att(0, 0, 1, 1, 0), 0, k, 0, k + 1, 0);
    PutLine(m, Att(0, 0, 1, 1, 0), 1, 0, 1, 1, 1);
    PutLine(m, Att(0, 0, 1, 1, 0), 3, 0, 3, 1, 3);
    int calls = 0;
    SetEscPressedHook(KeyFrom{c.heldFrom, &calls});
    if (c.blocks)
      m.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    else
      m.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Buffered(m), (Lines{u"lg3", u"ly4"})) << Show(Buffered(m));
    // Equality also shows that an abort in the first pass keeps the second one from starting: held
    // from query 2, the count stays at 2 and no curve number is polled.
    EXPECT_EQ(calls, c.heldFrom);  // the abort ends the polling
  }
}

// ---- Round trip -----------------------------------------------------------------------------

std::string FixtureBytes() {
  // Binary mode hands the byte order mark and the line ends to the reader unchanged.
  std::ifstream in(std::string(KQ73_FIXTURES) + "/entities-utf8bom.txt", std::ios::binary);
  // An ASSERT macro returns without a value and would not compile in a function that returns a
  // string. A missing file is thus reported here and the test goes on with an empty string.
  EXPECT_TRUE(in.good()) << "missing fixture entities-utf8bom.txt";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Reemit, RoundTripKeepsEveryKindWithItsAttributes) {
  const std::string file = FixtureBytes();
  TJGdata first;
  first.LoadBytes(file);
  // Every kind the file can hold is there (kind 8, the block reference, is not written back).
  std::vector<int> kinds;
  // Collects the kinds first, because a fixture that lacked one would let the comparison below
  // succeed without testing it.
  for (int i = 0; i < first.EntN; ++i) kinds.push_back(first.EntNo[i].yn);
  for (int k = kEntLine; k <= kEntSldG; ++k)
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << "kind " << k;

  for (bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "S_EntAllp" : "S_EntAll");
    TJGdata g1;
    g1.LoadBytes(file);
    g1.S_Init();
    if (blocks)
      g1.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    else
      g1.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    TJGdata g2;
    // Must come before LoadBytes. A line such as "cn3" names a text type without its size, which
    // the reader has to know from elsewhere.
    g2.Mojisyu = g1.Mojisyu;  // the drawing's text types are known to the side that reads back
    g2.LoadBytes(g1.OutputBytes());
    if (blocks) {
      // Curve lines move behind everything else but keep their groups. A stable sort by kind
      // keeps the order inside each array, which is what must survive.
      auto byKind = [](const TJGdata& g) {
        std::vector<std::string> rows;
        std::istringstream in(test::EntityDump(g, true));
        for (std::string r; std::getline(in, r);) rows.push_back(r);
        // The key is the text before the first space, compared as a string. The order need not be
        // numeric, since both dumps are sorted by the same rule before they are compared.
        std::stable_sort(rows.begin(), rows.end(), [](const std::string& x, const std::string& y) {
          return x.substr(0, x.find(' ')) < y.substr(0, y.find(' '));
        });
        std::string out;
        for (const auto& r : rows) out += r + '\n';
        return out;
      };
      EXPECT_EQ(byKind(g2), byKind(g1));
    } else {
      // The plain form keeps the list order, so the dumps are compared as they are, without
      // sorting.
      EXPECT_EQ(test::EntityDump(g2, false), test::EntityDump(g1, false));
    }
  }
}

}  // namespace
}  // namespace kq73
