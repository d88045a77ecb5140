// The curve attribute: with the check box on, OK writes the curve's segments as one polyline
// block that Jw_cad keeps together as one curve; the arc kind is written as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form_fixture.hpp"

namespace kq73::test {
namespace {

class CurveAttribute : public ::testing::Test, protected DialogRun {};

const std::vector<HP> kOpen = {{1, 0, 0}, {2, 30, 60}, {3, 80, 70}, {4, 110, 20}, {5, 160, 0}, {6, 200, 50}, {7, 170, 90}};
const std::vector<HP> kClosed = {{1, 0, 0}, {2, 100, 0}, {3, 120, 80}, {4, 30, 90}, {5, 0, 0}};

// Runs OK on the points with the kind and the check box; returns the written lines.
std::vector<std::string> RunOk(DialogRun& t, const std::vector<HP>& pts, int kind, bool curveAttribute) {
  t.WriteExchange(ExchangeFile(pts));
  t.form.FormShow();
  t.view.radio = kind;
  t.view.SetEditText(1, std::u16string(u"5"));
  t.view.checks[static_cast<int>(TCheckBox::CurveAttribute)] = curveAttribute;
  t.form.Button1Click();
  return t.ExchangeLines();
}

bool IsSegmentLine(const std::string& line) {
  return !line.empty() && (line[0] == '-' || (line[0] >= '0' && line[0] <= '9'));
}

TEST(CurveAttributeBlock, HoldsTheSameSegmentsInOneBlockAndReadsBackAsOneCurve) {
  for (const auto* pts : {&kOpen, &kClosed}) {
    for (int kind = 1; kind < kCurveKindCount; ++kind) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (pts == &kClosed ? " closed" : " open"));
      DialogRun plain, block;
      const std::vector<std::string> off = RunOk(plain, *pts, kind, false);
      const std::vector<std::string> on = RunOk(block, *pts, kind, true);

      // Off: no block. On: the same lines, the segments wrapped in "pl" ... "#".
      std::vector<std::string> unwrapped;
      int opens = 0, closes = 0;
      for (const std::string& l : on) {
        if (l == "pl") ++opens;
        else if (l == "#") ++closes;
        else unwrapped.push_back(l);
      }
      EXPECT_EQ(unwrapped, off);
      for (const std::string& l : off) EXPECT_NE(l, "pl");
      int segments = 0;
      for (const std::string& l : off) segments += IsSegmentLine(l);
      if (segments < 2) continue;  // a single segment is written as a plain line
      EXPECT_EQ(opens, 1);
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(on.back(), "#");

      // Read back, every segment carries the same curve group number.
      TJGdata JG;
      ASSERT_TRUE(JG.OpenTempFile(block.dir.U16("JWC_TEMP.TXT")));
      ASSERT_EQ(JG.EntLineN, segments);
      for (int i = 0; i < JG.EntLineN; ++i) EXPECT_EQ(JG.EntLine[i].CrvNo, JG.EntLine[0].CrvNo) << "line " << i;
      EXPECT_NE(JG.EntLine[0].CrvNo, 0);
    }
  }
}

TEST_F(CurveAttribute, ArcKindIsWrittenAsItIsAndTheCheckBoxGreyed) {
  WriteExchange(ExchangeFile(kOpen));
  form.FormShow();
  view.radio = kArcKind;
  form.InputChanged();
  EXPECT_FALSE(view.enabled[static_cast<int>(TInputGroup::CurveAttribute)]);
  view.radio = 1;
  form.InputChanged();
  EXPECT_TRUE(view.enabled[static_cast<int>(TInputGroup::CurveAttribute)]);

  view.radio = kArcKind;
  view.checks[static_cast<int>(TCheckBox::CurveAttribute)] = true;
  form.Button1Click();
  for (const std::string& l : ExchangeLines()) {
    EXPECT_NE(l, "pl");
    EXPECT_NE(l, "#");
  }
  EXPECT_EQ(SettingsLines().at(6), "1") << "the choice is remembered all the same";
}

TEST_F(CurveAttribute, ChoiceComesFromTheSettingsAndCancelKeepsTheStoredOne) {
  WriteSettings("\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n1\r\n1\r\n");
  WriteExchange(ExchangeFile(kOpen));
  form.FormShow();
  EXPECT_TRUE(view.checks[static_cast<int>(TCheckBox::CurveAttribute)]);
  view.checks[static_cast<int>(TCheckBox::CurveAttribute)] = false;
  view.checks[static_cast<int>(TCheckBox::Preview)] = false;
  form.Button2Click();
  // Cancel keeps the stored output choice; whether the preview is shown follows the window.
  EXPECT_EQ(SettingsLines(), (std::vector<std::string>{"10", "20", "3", "0.25", "12", "0", "1", "0", "1", "0"}));
}

}  // namespace
}  // namespace kq73::test
