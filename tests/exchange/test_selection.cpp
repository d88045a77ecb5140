// A range selection: which files are one, writing back the selected entities that did not
// become part of a curve (every kind, with its attributes, read back the same), and the
// findings that refuse OK when an entity would not come back as Jw_cad drew it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/jgdata.hpp"
#include "exchange/model_dump.hpp"
#include "exchange/selection.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

using Lines = std::vector<std::string>;

// What Jw_cad writes before the selected entities: the header, the selection range, the
// current attributes and the line "#".
const Lines kHead = {"hq",  "hk 0", "hs 50 50 50 50 50 50 50 50 50 50 50 50 50 50 50 50",
                     "hcw 2 2.5 3 4 5 6 7 8 9 10", "hch 2 2.5 3 4 5 6 7 8 9 10",
                     "hcd 0 0 0 0 0 0 0 0 0 0", "hcc 1 1 1 2 2 2 2 5 5 5",
                     "hn -6000 -3000 6000 3000", "lg0", "ly0", "lc1", "lt1", "lw0", "#"};

// The lines as a file in UTF-8 with its byte-order mark (the texts here are UTF-8).
std::string FileOf(const Lines& body, const Lines& head = kHead) {
  std::string s = "\xEF\xBB\xBF";
  for (const auto& l : head) s += l + "\r\n";
  for (const auto& l : body) s += l + "\r\n";
  return s;
}

void Load(TJGdata& g, const std::string& bytes) { g.LoadBytes(bytes); }

// The answer OK writes for a selection: "hd", then the entities written back.
std::string Answer(TJGdata& g, const TSelectionUse& use) {
  g.S_Init();
  g.SendMem(u"hd");
  WriteBackUnused(g, use);
  return g.OutputBytes();
}

// Reads an answer as Jw_cad does, knowing the drawing's text types.
void ReadBack(const TJGdata& original, const std::string& answer, TJGdata& back) {
  back.Mojisyu = original.Mojisyu;
  back.LoadBytes(answer);
}

std::string Fixture(const char* name) {
  std::ifstream in(std::string(KQ73_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The end of a file Jw_cad wrote for one selected line: "#", then the line as four numbers
// after one leading space, drawn with the current attributes.
TEST(Selection, OneSelectedLineAfterTheHeaderIsOneLineWithTheCurrentAttributes) {
  TJGdata g;
  Load(g, FileOf({" -5000 0 5000 0"}, {"hq", "hn -6000 -100 6000 100", "lg2", "ly5", "lc3", "lt2", "lw4", "#"}));
  ASSERT_EQ(g.EntN, 1);
  ASSERT_EQ(g.EntNo[0].yn, kEntLine);
  const TJwwEntLine& l = g.EntLine[0];
  EXPECT_EQ(l.x1, -5000);
  EXPECT_EQ(l.x2, 5000);
  EXPECT_EQ(l.CrvNo, 0);
  EXPECT_EQ((std::vector<int>{l.att.LGrp, l.att.Lay, l.att.Col, l.att.Ltp, l.att.Wid}),
            (std::vector<int>{2, 5, 3, 2, 4}));
  EXPECT_TRUE(IsSelectionFile(g));
}

// Every kind the reader knows, each after the attribute lines that change for it, comes back
// from the answer as the same entity with the same attributes.
TEST(Selection, EveryKindWrittenBackReadsBackTheSame) {
  struct Case {
    const char* name;
    Lines body;
  } cases[] = {
      {"line", {" -5000 0 5000 0"}},
      {"line on another layer with flags and width", {"lgA", "lyF", "lc5", "lt2", "lw7", "z1", "z3", " 0 0 10 20"}},
      {"lines of several colours", {"lc2", " 0 0 10 0", "lc6", " 10 0 20 0", "lc2", " 20 0 30 0"}},
      {"circle", {"lc3", "ci 500 500 250"}},
      {"arc", {"ci 75.3373227219136 115.997758790544 100 180 270 1 180"}},
      {"ellipse arc", {"ci 0 0 100 30 300 0.5 15"}},
      {"text of a type with a code and a font", {"cn3", "cc1", "cn\"$ＭＳ 明朝", "ch 0 -100 1 0 \"文字 列 1"}},
      {"free-size text", {"cn0 2.5 4 0.5 6", "ch 10 10 0.8 0.6 \"自由"}},
      {"vertical text", {"cn2", "cv 100 -100 0 1 \"縦書き"}},
      {"dimension", {"lc4", "cn1", "msg", " 0 -300 1000 -300", "cs 450 -290 1 0 \"1000"}},
      {"curve group", {"pl", " 0 0 100 50", " 100 50 200 0", " 200 0 300 50", "#"}},
      {"point", {"pn5", "pt 10 10"}},
      {"mark", {"pn3", "pt 20 20 1.5 45 3"}},
      {"solid line", {"lc10 255", "sl 0 0 100 0"}},
      {"solid triangle", {"lc10 65280", "sl 0 0 100 0 50 80"}},
      {"solid quadrilateral", {"lc4", "sl 0 0 100 0 100 100 0 100"}},
      {"circle solid", {"lc10 16711680", "sc 0 0 50 1 0 0 360 0"}},
      {"circle rim solid", {"lc10 255", "se 0 0 50 1 0 0 360 100"}},
      {"ring solid", {"lc2", "so 0 0 50 1 0 0 360 20"}},
      {"ring solid of constant width", {"lc10 128", "sg 0 0 50 0.5 30 0 270 20"}},
      {"fifteen digits", {" 0.123456789012345 1e-7 -2.5e12 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    Load(g, FileOf(c.body));
    ASSERT_GT(g.EntN, 0);
    EXPECT_TRUE(CheckWriteBack(g, TSelectionUse::None(g)).Ok());
    TJGdata back;
    ReadBack(g, Answer(g, TSelectionUse::None(g)), back);
    EXPECT_EQ(test::EntityDump(back, true), test::EntityDump(g, true));
  }
}

// The fixture of every kind: all of it comes back except the block reference, which the
// file describes only by its point and name and which refuses OK.
TEST(Selection, EveryKindOfTheEntitiesFixtureComesBackButTheBlock) {
  const std::string file = Fixture("entities-utf8bom.txt");
  TJGdata g;
  Load(g, file);
  const TWriteBackCheck c = CheckWriteBack(g, TSelectionUse::None(g));
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.kind, kEntBlk);
  EXPECT_EQ(c.problem, TWriteBackProblem::Block);
  EXPECT_EQ(c.ordinal, 1);
  ASSERT_GE(c.entity, 0);
  EXPECT_EQ(g.EntNo[static_cast<std::size_t>(c.entity)].yn, kEntBlk);
}

TEST(Selection, AnEntityThatWouldNotComeBackIsAFinding) {
  struct Case {
    const char* name;
    Lines body;
    int kind;
    TWriteBackProblem problem;
  } cases[] = {
      {"line of no length", {" 10 10 10 10"}, kEntLine, TWriteBackProblem::Left},
      {"block reference", {"BL 300 300 \"窓 W1"}, kEntBlk, TWriteBackProblem::Block},
      {"circle of no size", {"ci 0 0 0"}, kEntCirc, TWriteBackProblem::Left},
      {"flat ellipse", {"ci 0 0 10 0 90 0 0"}, kEntArc, TWriteBackProblem::Left},
      {"empty text", {"ch 0 0 1 0 \""}, kEntText, TWriteBackProblem::Left},
      {"text without direction", {"ch 0 0 0 0 \"abc"}, kEntText, TWriteBackProblem::Left},
      {"width beyond 30000", {"lw40000", " 0 0 1 0"}, kEntLine, TWriteBackProblem::Attributes},
      {"unknown mark code", {"pt 0 0 1 0 99"}, kEntMark, TWriteBackProblem::Shape},
      {"mark of scale 0", {"pt 0 0 0 0 3"}, kEntMark, TWriteBackProblem::Shape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata h;
    Lines body = {" -5000 0 5000 0"};
    body.insert(body.end(), c.body.begin(), c.body.end());
    Load(h, FileOf(body));
    const TWriteBackCheck check = CheckWriteBack(h, TSelectionUse::None(h));
    EXPECT_EQ(check.count, 1);
    EXPECT_EQ(check.entity, 1);
    EXPECT_EQ(check.kind, c.kind);
    EXPECT_EQ(check.ordinal, c.kind == kEntLine ? 2 : 1);
    EXPECT_EQ(check.problem, c.problem);
    // An entity that became part of a curve is not written back, so it is no finding.
    TSelectionUse use = TSelectionUse::None(h);
    use.MarkInCurve(1);
    EXPECT_TRUE(CheckWriteBack(h, use).Ok());
  }
}

// Numbers count as the same when they read the same as the file writes them: seventeen digits
// come back as fifteen, which is all the exchange file carries. A number that is not finite
// (only an entity added by the program can hold one) cannot be written at all.
TEST(Selection, NumbersAreComparedAsTheFileWritesThem) {
  TJGdata g;
  Load(g, FileOf({" 0.12345678901234567 0 1 0", " 0 0 1 0"}));
  EXPECT_TRUE(CheckWriteBack(g, TSelectionUse::None(g)).Ok());
  g.EntLine[1].x2 = std::numeric_limits<double>::infinity();
  const TWriteBackCheck c = CheckWriteBack(g, TSelectionUse::None(g));
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.entity, 1);
  EXPECT_EQ(c.problem, TWriteBackProblem::NotFinite);
}

// A line of four words that are not all numbers is read as a line, but Jw_cad never drew it:
// it is neither written back (that would add a line to the drawing) nor a reason to refuse OK.
TEST(Selection, FourWordsThatAreNotNumbersAreNoLineToWriteBack) {
  TJGdata g;
  Load(g, FileOf({"pt 1 2 3", "not an exchange file", " 5 5 6 6"}));
  ASSERT_EQ(g.EntLineN, 3);
  EXPECT_FALSE(IsDrawnEntity(g, 0));
  EXPECT_FALSE(IsDrawnEntity(g, 1));
  EXPECT_TRUE(IsDrawnEntity(g, 2));
  EXPECT_TRUE(CheckWriteBack(g, TSelectionUse::None(g)).Ok());
  TJGdata back;
  ReadBack(g, Answer(g, TSelectionUse::None(g)), back);
  ASSERT_EQ(back.EntLineN, 1);
  EXPECT_EQ(back.EntLine[0].x1, 5);
}

// A text is drawn without a line type or width, a point without a line type: whatever the file
// said last for those does not come back and need not.
TEST(Selection, AttributesAKindIsNotDrawnWithAreNotCompared) {
  TJGdata g;
  Load(g, FileOf({"lt3", "lw5", "cn2", "ch 0 0 1 0 \"abc", "pt 10 10", "lc10 255", "sl 0 0 10 0 5 5",
                  "msg", " 0 0 100 0", "cs 50 5 1 0 \"100"}));
  ASSERT_EQ(g.EntN, 4);
  EXPECT_TRUE(CheckWriteBack(g, TSelectionUse::None(g)).Ok());
}

// What is left of a curve group after some of its lines became a new curve stays one group.
TEST(Selection, TheRestOfACurveGroupStaysOneGroup) {
  TJGdata g;
  Load(g, FileOf({"pl", " 0 0 10 0", " 10 0 20 0", " 20 0 30 0", " 30 0 40 0", "#", "ci 0 0 5"}));
  TSelectionUse use = TSelectionUse::None(g);
  use.MarkInCurve(1);
  const std::string answer = Answer(g, use);
  TJGdata back;
  ReadBack(g, answer, back);
  ASSERT_EQ(back.EntLineN, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(back.EntLine[k].CrvNo, 1) << k;
  EXPECT_EQ(back.EntLine[1].x1, 20);
  EXPECT_EQ(back.EntCircN, 1);
  EXPECT_EQ(answer.substr(3, 4), "hd\r\n");  // after the byte-order mark
}

// The answer never holds "bz" twice: the head that writes "hd" writes it once.
TEST(Selection, WriteBackLeavesTheDrawingScaleLineToTheHead) {
  TJGdata g;
  Load(g, FileOf({"bz", " 0 0 10 0"}));
  ASSERT_TRUE(g.Zusun);
  const std::string answer = Answer(g, TSelectionUse::None(g));
  EXPECT_EQ(answer.find("bz"), std::string::npos) << answer;
}

// ---- Lines read one by one ----

void Read(TJGdata& g, std::initializer_list<std::u16string_view> lines) {
  for (const auto l : lines) g.ParseLine(l);
}

std::string Written(const TJGdata& g) {
  std::string s;
  for (int i = 0; i < g.t_MemN; ++i) s += U16ToUtf8(g.t_Mem[i]) + "\n";
  return s;
}

TEST(Selection, FileWithEntitiesAndNoPointsIsASelection) {
  struct Case {
    const char* name;
    std::initializer_list<std::u16string_view> lines;
    bool selection;
  } cases[] = {
      {"a line after #", {u"hq", u"#", u" 0 0 10 0"}, true},
      {"indicated points", {u"hq", u"hp1 0 0", u"hp2 5 5"}, false},
      {"points and a line", {u"hq", u"hp1 0 0", u" 0 0 10 0"}, false},
      {"nothing", {u"hq"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    Read(g, c.lines);
    EXPECT_EQ(IsSelectionFile(g), c.selection);
  }
}

TEST(Selection, WritesBackOnlyWhatIsNotInACurve) {
  TJGdata g;
  Read(g, {u"hq", u"lc3", u" 0 0 10 0", u"ci 5 5 2", u" 10 0 20 0", u"ch 1 1 3 0 \"note"});
  TSelectionUse use = TSelectionUse::None(g);
  use.MarkInCurve(0);
  use.MarkInCurve(2);
  ASSERT_TRUE(CheckWriteBack(g, use).Ok());
  g.S_Init();
  WriteBackUnused(g, use);
  const std::string out = Written(g);
  EXPECT_NE(out.find("ci 5 5 2"), std::string::npos) << out;
  EXPECT_NE(out.find("note"), std::string::npos) << out;
  EXPECT_NE(out.find("lc3"), std::string::npos) << out;
  EXPECT_EQ(out.find(" 0 0 10 0"), std::string::npos) << out;
  EXPECT_EQ(out.find(" 10 0 20 0"), std::string::npos) << out;
  EXPECT_EQ(g.EntN, 4);  // the model's entity list is whole again
}

TEST(Selection, BlockReferenceNotInACurveRefusesOk) {
  TJGdata g;
  Read(g, {u"hq", u" 0 0 10 0", u"BL 5 5 \"door"});
  const TWriteBackCheck c = CheckWriteBack(g, TSelectionUse::None(g));
  EXPECT_FALSE(c.Ok());
  EXPECT_EQ(c.entity, 1);
  EXPECT_EQ(c.kind, kEntBlk);
}

}  // namespace
}  // namespace kq73
