// The run's findings said twice: kq73-batch's English warnings and the dialog's Japanese status
// line (as --preview draws it under the pane) name the same findings for every row, each in
// its own words, and the front-end that cannot show a finding leaves it out.
#include <cmath>
#include <regex>

#include "app/run_findings.hpp"
#include "e2e/test_batch_support.hpp"
#include "tools/batch_warnings.hpp"

namespace kq73::test {
namespace {

using enum TFindingId;

struct FindingsCase {
  const char* name;
  std::string exchange;
  std::vector<std::string> args;     // before --preview and DIR
  std::vector<TFinding> expected;    // every finding of the run, in order
};

// The status line as the picture draws it: its wrapped lines joined, without the spaces a
// wrap may drop, and with the XML entities read back.
std::u16string StatusLine(const std::string& svg) {
  static const std::regex kLine(R"(<text [^>]*font-size="12\.00" fill="black">([^<]*)</text>)");
  std::string joined;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kLine); it != std::sregex_iterator(); ++it)
    joined += (*it)[1];
  for (const auto& [entity, c] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
    for (std::size_t p; (p = joined.find(entity)) != std::string::npos;) joined.replace(p, std::strlen(entity), c);
  std::erase(joined, ' ');
  return Utf8ToU16(joined);
}

std::u16string WithoutSpaces(std::u16string s) {
  std::erase(s, u' ');
  return s;
}

class BatchFindings : public Batch, public ::testing::WithParamInterface<FindingsCase> {};

TEST_P(BatchFindings, WarningsAndStatusLineNameTheSameFindings) {
  const FindingsCase& c = GetParam();
  WriteExchange(c.exchange);
  std::vector<std::string> args = c.args;
  for (const char* a : {"--preview", "AUX/p.svg", "DIR"}) args.push_back(a);
  const Result r = Run(Expand(args));
  ASSERT_EQ(r.code, 0);

  std::vector<TFinding> batch, dialog;
  for (const TFinding& f : c.expected) {
    if (FindingRow(f.id).shown != TFindingShown::Dialog) batch.push_back(f);
    if (FindingRow(f.id).shown != TFindingShown::Batch) dialog.push_back(f);
  }
  std::vector<std::string> warnings;
  for (const std::string& w : WarningLines(batch, {})) warnings.push_back("kq73-batch: warning: " + w);
  EXPECT_EQ(r.errLines, warnings);

  // The status line: the first sentence, then one note per finding. Why nothing is drawn
  // takes the first sentence's place.
  std::u16string expected;
  for (const TFinding& f : dialog) {
    if (FindingRow(f.id).nothingDrawn) expected = WithoutSpaces(FindingText(f, TFindingLanguage::Japanese));
  }
  const std::u16string status = StatusLine(ReadBytes(aux.File("p.svg")));
  std::u16string notes;
  for (const TFinding& f : dialog)
    if (!FindingRow(f.id).nothingDrawn) notes.append(u"　").append(WithoutSpaces(FindingText(f, TFindingLanguage::Japanese)));
  if (expected.empty()) {
    // A drawing run: the sentence of the counts, then the notes.
    const std::size_t sep = status.find(u'　');
    EXPECT_EQ(sep == std::u16string::npos ? std::u16string() : status.substr(sep), notes) << U16ToUtf8(status);
  } else {
    EXPECT_EQ(status, expected + notes) << U16ToUtf8(status);
  }
}

// A zigzag of n points; closed, its last point is its first (so the dialog has no hint how to
// close it, and the rows fit the status line whole).
std::string Points(int n, bool closed) {
  std::vector<HP> pts;
  for (int k = 1; k <= n; ++k) pts.push_back({k, 10.0 * k, k % 2 == 0 ? 10.0 : 0.0});
  if (closed) pts.back() = {n, pts[0].x, pts[0].y};
  return ExchangeFile(pts);
}
const std::string kFivePoints = Points(5, false), kClosed = Points(5, true);

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchFindings,
    ::testing::Values(
        // Options of the boxes the kind leaves disabled: only the command line can give them.
        FindingsCase{"ValuesTheKindDoesNotRead", kFivePoints, {"--kind", "5", "--a", "2", "--n", "0", "--tolerance", "1"},
                     {{ANoEffect, {u"5"}, {}}, {NNoEffectTolerance, {}, {}}}},
        FindingsCase{"CorrectedValues", kClosed, {"--kind", "1", "--a", "2", "--n", "0"},
                     {{AOutOfRange, {u"0.5", u"0", u"1"}, u"2"}, {NOutOfRange, {u"7", u"1", u"10000"}, u"0"}}},
        FindingsCase{"DivisionsNotAWholeNumber", kClosed, {"--kind", "2", "--n", "12.5"},
                     {{NUnreadable, {u"7", u"1", u"10000"}, u"12.5"}}},
        FindingsCase{"ToleranceNotAboveZero", kClosed, {"--kind", "9", "--tolerance", "0"},
                     {{ToleranceOutOfRange, {u"1"}, u"0"}}},
        FindingsCase{"HowToCloseIsTheDialogsHint", kFivePoints, {"--kind", "1"}, {{HowToClose, {}, {}}}},
        FindingsCase{"TooFewForAClosedFigure", ExchangeFile({{1, 5, 5}, {2, 5, 5}}), {"--kind", "9"},
                     {{TooFewPointsClosed, {u"9", u"3", u"2", u"指示点 2 点", u"the exchange file"}, {}}}},
        FindingsCase{"NoPointOne", ExchangeFile({{2, 0, 0}, {3, 10, 10}, {4, 20, 0}}), {"--kind", "1"},
                     {{NoPointOne, {}, {}}}},
        FindingsCase{"AllPointsTheSame", ExchangeFile({{1, 7, 7}, {2, 7, 7}, {3, 7, 7}}), {"--kind", "1"},
                     {{AllPointsEqual, {u"3", u"指示点 3 点"}, {}}}},
        // Points one step of rounding apart: the curve is no piece of any length within the tolerance.
        FindingsCase{"CurveNoLargerThanRounding",
                     ExchangeFile({{1, 1e8, 1e8}, {2, std::nextafter(1e8, 2e8), 1e8}, {3, 1e8, std::nextafter(1e8, 2e8)}}),
                     {"--kind", "1", "--tolerance", "1"},
                     {{CurveBelowRounding, {}, {}}}},
        FindingsCase{"PointsAfterAGapAndLeftOut",
                     ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}, {6, 50, 10}}), {"--kind", "3"},
                     {{PointsAfterGap, {u"5", u"6", u"1"}, {}}, {PointsLeftOut, {u"3", u"3", u"2", u"1", u"4"}, {}}}},
        // Point edits are counted; the file's own points after a gap stay as the file had them.
        FindingsCase{"PointEditsCounted", kClosed,
                     {"--kind", "1", "--move-point", "2=10,5", "--insert-point", "3=15,5", "--delete-point", "4"},
                     {{PointsEdited, {u"1", u"1", u"1"}, {}}}},
        FindingsCase{"PointEditsAndTheFilesGap",
                     ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 0, 0}, {6, 50, 10}}),
                     {"--kind", "1", "--insert-point", "2=5,5"},
                     {{PointsEdited, {u"0", u"1", u"0"}, {}}, {PointsAfterGap, {u"5", u"6", u"1"}, {}}}},
        FindingsCase{"UnreadCoordinate", ExchangeFile({{1, 0, 0}, {3, 20, 0}}, "hp2- abc 10\r\n"), {"--kind", "7"},
                     {{TooFewPoints, {u"7", u"4", u"3", u"指示点 3 点", u"the exchange file"}, {}}, {CoordinateUnread, {u"2", u"0", u"10"}, {}}}},
        FindingsCase{"KnotNotANumber", kClosed, {"--kind", "13", "--knot", "3=x"},
                     {{KnotUnreadable, {u"3", u"x"}, {}}, {KnotDecreasing, {u"3", u"2"}, {}}}},
        FindingsCase{"WeightZero", kClosed, {"--kind", "13", "--weight", "1=0"}, {{WeightNotPositive, {u"1"}, {}}}},
        FindingsCase{"ClosingWeightFromTheFirst", kClosed, {"--kind", "13", "--weight", "4=2"},
                     {{ClosingWeight, {u"4"}, {}}}},
        FindingsCase{"GridsTheKindDoesNotRead", kFivePoints, {"--kind", "12", "--knot", "2=1", "--weight", "1=2"},
                     {{KnotNoEffect, {u"12"}, {}}, {WeightNoEffect, {u"12"}, {}}, {HowToClose, {}, {}}}},
        FindingsCase{"ArcKindOptions", kFivePoints, {"--kind", "0", "--curve-attribute", "--tolerance", "1"},
                     {{ToleranceNoEffect, {u"0"}, {}}, {CurveAttributeArcKind, {u"0"}, {}}}},
        FindingsCase{"TooManyShapes", Points(12, true), {"--kind", "1", "--n", "10000"}, {{LargeRun, {u"110000"}, {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kq73::test
