// The words of a refused OK: which selected entity (kind, number among its kind, place) and why,
// in the status line and in kq73-batch's warning.
#include <gtest/gtest.h>

#include <string>

#include "app/write_back_text.hpp"
#include "exchange/selection.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

void Read(TJGdata& g, std::initializer_list<std::u16string_view> lines) {
  for (const auto l : lines) g.ParseLine(l);
}

TEST(WriteBackText, NamesTheEntityItsPlaceAndTheReason) {
  struct Case {
    const char* name;
    std::initializer_list<std::u16string_view> lines;
    std::u16string ja;    // must appear in the status line
    std::string en;       // must appear in the warning
  } cases[] = {
      {"block", {u"hq", u" 0 0 10 0", u"BL 300 -20.5 \"door"}, u"ブロックの 1 個目（300, -20.5）はブロックの中身",
       "the 1st block of the selection (at 300, -20.5) cannot be written back: the exchange file holds only"},
      {"second line of no length", {u"hq", u" 0 0 10 0", u" 7 7 7 7"}, u"線の 2 個目（7, 7）は長さ・大きさ",
       "the 2nd line of the selection (at 7, 7) cannot be written back: it has no length"},
      {"two marks", {u"hq", u"pt 1 2 1 0 99", u"pt 3 4 1 0 99"}, u"点マーカの 1 個目（1, 2）は形や位置が変わってしまうため書き戻せません（ほかに 1 個）",
       "its shape, place or code would change (and 1 more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    Read(g, c.lines);
    const TWriteBackCheck check = CheckWriteBack(g, TSelectionUse::None(g));
    ASSERT_FALSE(check.Ok());
    const std::u16string ja = WriteBackStatus(g, check);
    EXPECT_NE(ja.find(c.ja), std::u16string::npos) << U16ToUtf8(ja);
    EXPECT_EQ(ja.rfind(u"OK できません：", 0), 0u) << U16ToUtf8(ja);
    const std::string en = WriteBackWarning(g, check);
    EXPECT_NE(en.find(c.en), std::string::npos) << en;
  }
}

// Every problem has words of its own in both languages; a check that is Ok has none.
TEST(WriteBackText, EveryProblemHasItsOwnReason) {
  TJGdata g;
  Read(g, {u"hq", u" 0 0 10 0"});
  EXPECT_TRUE(WriteBackStatus(g, TWriteBackCheck{}).empty());
  EXPECT_TRUE(WriteBackWarning(g, TWriteBackCheck{}).empty());
  std::vector<std::u16string> ja;
  std::vector<std::string> en;
  for (auto p : {TWriteBackProblem::NotFinite, TWriteBackProblem::Left, TWriteBackProblem::Block,
                 TWriteBackProblem::Attributes, TWriteBackProblem::Shape, TWriteBackProblem::Text,
                 TWriteBackProblem::NoMemory}) {
    TWriteBackCheck c;
    c.problem = p;
    c.entity = 0;
    c.kind = kEntLine;
    c.ordinal = 1;
    c.count = 1;
    ja.push_back(WriteBackStatus(g, c));
    en.push_back(WriteBackWarning(g, c));
    EXPECT_EQ(ja.back().find(u"書き戻せません"), ja.back().size() - std::u16string_view(u"書き戻せません。キャンセルすると図面は元のままです").size()) << U16ToUtf8(ja.back());
  }
  for (std::size_t i = 0; i < ja.size(); ++i)
    for (std::size_t j = i + 1; j < ja.size(); ++j) {
      EXPECT_NE(ja[i], ja[j]);
      EXPECT_NE(en[i], en[j]);
    }
}

}  // namespace
}  // namespace kq73
