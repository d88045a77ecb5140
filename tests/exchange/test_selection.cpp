// A selection's entities: telling a selection file apart, the write-back check, and writing back
// only the entities that did not become part of a curve.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "exchange/selection.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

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
