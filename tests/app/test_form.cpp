#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_fixture.hpp"
#include "curves/cardinal_reference.hpp"
#include "util/numfmt.hpp"

namespace kq73::test {
namespace {

using Form = FormTest;

TEST_F(Form, ShowDerivesTheFoldersFromTheProgramPath) {
  Show();
  EXPECT_EQ(form.ExeDir, Utf8ToU16(dir.Path().string() + "/"));
  EXPECT_EQ(form.DatFile, dir.U16("kq73.dat"));
}

TEST_F(Form, SettingsFileReplacesOnlyTheProgramNamesExtension) {
  struct Case {
    const char* name;
    std::u16string program, dat, exeDir;
  } cases[] = {
      {"exe", u"/opt/jw/kq73.exe", u"/opt/jw/kq73.dat", u"/opt/jw/"},
      {"no extension", u"/opt/jw/kq73", u"/opt/jw/kq73.dat", u"/opt/jw/"},
      {"point in the folder name", u"/opt/jw.v2/kq73", u"/opt/jw.v2/kq73.dat", u"/opt/jw.v2/"},
      {"two extensions", u"/opt/kq73.tool.exe", u"/opt/kq73.tool.dat", u"/opt/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView view;
    TForm1 form(view, c.program);
    form.FormShow();
    EXPECT_EQ(form.DatFile, c.dat);
    EXPECT_EQ(form.ExeDir, c.exeDir);
  }
}

// Each form reads and saves the exchange file of its own folder, whichever was shown last.
TEST(FormFolders, TwoFormsSaveEachIntoItsOwnFolder) {
  DialogRun first, second;
  first.WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 0}, {3, 20, 10}}));
  second.WriteExchange(ExchangeFile({{1, 5, 5}, {2, 15, 5}}));
  first.form.FormShow();
  second.form.FormShow();
  first.view.radio = 1;
  first.form.Button1Click();
  const std::vector<std::string> firstLines = first.ExchangeLines();
  EXPECT_TRUE(first.form.TempFileSaved);
  ASSERT_FALSE(firstLines.empty());
  EXPECT_EQ(firstLines[0], "hd");
  EXPECT_EQ(second.ExchangeLines()[0], "hq") << "the first form wrote into the second one's folder";
  second.view.radio = 1;
  second.form.Button1Click();
  EXPECT_EQ(second.ExchangeLines()[0], "hd");
  EXPECT_EQ(first.ExchangeLines(), firstLines) << "the second form wrote into the first one's folder";
  EXPECT_NE(second.ExchangeLines(), firstLines);
}

TEST_F(Form, ShowFillsTheDialogFromDefaultsWithoutSettings) {
  WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 0}}));
  Show();
  EXPECT_EQ(view.left, 50);
  EXPECT_EQ(view.top, 50);
  EXPECT_EQ(view.radio, 0);
  EXPECT_EQ(view.edits[0], u"0.5");
  EXPECT_EQ(view.edits[1], u"7");
  ASSERT_FALSE(view.statuses.empty());
  EXPECT_EQ(view.statuses.back().text, u"");
  EXPECT_FALSE(form.OKflag);
  EXPECT_TRUE(form.TempFileRead);
  ASSERT_NE(form.JG, nullptr);
}

// The point count and the two grids it sizes.
struct GridCase {
  const char* name;
  std::vector<int> present;  // indicated point numbers; empty with exchange = false: no file
  bool exchange;
  int N;
};

class FormGrids : public FormTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(FormGrids, KnotAndWeightGridsFollowTheConsecutivePointCount) {
  const GridCase& c = GetParam();
  if (c.exchange) {
    std::vector<HP> pts;
    for (int no : c.present) pts.push_back({no, no * 10.0, no * 5.0});
    WriteExchange(ExchangeFile(pts));
  }
  Show();
  const auto& knots = view.grids[0];
  const auto& weights = view.grids[1];
  ASSERT_EQ(knots.cols, c.N + 4);
  for (int col = 0; col < knots.cols; ++col) {
    EXPECT_EQ(knots.header[col], u"t" + IntToTxt(col));
    EXPECT_EQ(knots.cells[col], IntToTxt(col));
  }
  ASSERT_EQ(weights.cols, std::max(c.N, 1));
  for (int col = 0; col < weights.cols; ++col) {
    EXPECT_EQ(weights.header[col], u"w" + IntToTxt(col));
    EXPECT_EQ(weights.cells[col], u"1.0");
  }
  EXPECT_EQ(knots.row1Height, 24);
  EXPECT_EQ(weights.row1Height, 24);
  EXPECT_EQ(form.TempFileRead, c.exchange);
}

std::vector<int> Numbers(int from, int to) {
  std::vector<int> v;
  for (int k = from; k <= to; ++k) v.push_back(k);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Form, FormGrids,
    ::testing::Values(GridCase{"GapAfterThree", {1, 2, 3, 5}, true, 3},
                      GridCase{"NinetyNinePoints", Numbers(1, 99), true, 99},
                      GridCase{"NoPointOne", {2, 3, 4}, true, 0},
                      GridCase{"NoExchangeFile", {}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form, StoredKindSelectsItsRadioButtonOrNone) {
  struct Case {
    const char* kind;
    int radio;
    int okKind;  // the kind OK takes without another choice
  } cases[] = {{"14", -1, 0}, {"-1", -1, 0}, {"13", 13, 13}, {"0", 0, 0}, {"5", 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    WriteSettings(std::string("\xEF\xBB\xBF") + "50\r\n50\r\n" + c.kind + "\r\n0.5\r\n7\r\n");
    FakeView v;
    TForm1 f(v, dir.U16("kq73.exe"));
    v.form = &f;
    f.FormShow();
    EXPECT_EQ(v.radio, c.radio);
    f.Button1Click();
    EXPECT_EQ(f.CrvMode, c.okKind);
  }
}

// OK: the kind from the radio buttons, the two texts read and corrected, then stored.
struct OkCase {
  const char* name;
  int radio;
  std::u16string a, n;
  int kind;
  double aUsed;
  int nUsed;
  const char* aStored;
  const char* nStored;
};

class FormOk : public FormTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(FormOk, ReadsCorrectsAndStoresTheChoices) {
  const OkCase& c = GetParam();
  Show();
  view.radio = c.radio;
  view.edits[0] = c.a;
  view.edits[1] = c.n;
  form.Button1Click();
  EXPECT_TRUE(form.OKflag);
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(form.CrvMode, c.kind);
  EXPECT_EQ(form.Crv1_a, c.aUsed);
  EXPECT_EQ(form.Crv_n, c.nUsed);
  EXPECT_EQ(view.edits[0], c.a) << "the corrected values are not shown back";
  const auto lines = SettingsLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], std::to_string(c.kind));
  EXPECT_EQ(lines[3], c.aStored);
  EXPECT_EQ(lines[4], c.nStored);
}

INSTANTIATE_TEST_SUITE_P(
    Form, FormOk,
    ::testing::Values(OkCase{"AAboveOne", 1, u"1.5", u"7", 1, 0.5, 7, "0.5", "7"},
                      OkCase{"ANegative", 1, u"-0.1", u"7", 1, 0.5, 7, "0.5", "7"},
                      OkCase{"ANotANumber", 1, u"abc", u"7", 1, 0, 7, "0", "7"},
                      OkCase{"AAtTheLimits", 2, u"1", u"1", 2, 1, 1, "1", "1"},
                      OkCase{"AQuarterTwelveDivisions", 5, u"0.25", u"12", 5, 0.25, 12, "0.25", "12"},
                      OkCase{"ATenthStaysShort", 1, u"0.1", u"7", 1, 0.1, 7, "0.1", "7"},
                      OkCase{"NZero", 1, u"0.5", u"0", 1, 0.5, 7, "0.5", "7"},
                      OkCase{"NAboveLimit", 1, u"0.5", u"10001", 1, 0.5, 7, "0.5", "7"},
                      OkCase{"NEmpty", 1, u"0.5", u"", 1, 0.5, 7, "0.5", "7"},
                      OkCase{"NAtLimit", 1, u"0.5", u"10000", 1, 0.5, 10000, "0.5", "10000"},
                      OkCase{"NoRadioGivesKindZero", -1, u"0.5", u"7", 0, 0.5, 7, "0.5", "7"},
                      OkCase{"RadioOneIsKindZero", 0, u"0.5", u"7", 0, 0.5, 7, "0.5", "7"}),
    [](const auto& info) { return std::string(info.param.name); });

// What OK writes: "hd", "bz" when the input held it, the five attributes, then the curve.
TEST_F(Form, OkWritesLeadingLinesAttributesThenTheCurve) {
  struct Case {
    const char* name;
    std::string extra;
    std::vector<std::string> head;
  } cases[] = {
      {"without bz", "", {"hd", "lg1", "ly2", "lc3", "lt4", "lw5"}},
      {"with bz", "bz\r\n", {"hd", "bz", "lg1", "ly2", "lc3", "lt4", "lw5"}},
  };
  const std::vector<TPoint> pts = {{0, 0}, {100, 50}, {200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(ExchangeFile({{1, 0, 0}, {2, 100, 50}, {3, 200, 0}}, c.extra));
    FakeView v;
    TForm1 f(v, dir.U16("kq73.exe"));
    v.form = &f;
    f.FormShow();
    v.radio = 1;
    v.edits[1] = u"4";
    f.Button1Click();
    EXPECT_TRUE(f.TempFileSaved);
    EXPECT_EQ(f.JG, nullptr) << "JG is freed on close";
    const auto lines = ExchangeLines();
    ASSERT_GE(lines.size(), c.head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head);
    TJGdata written;
    for (std::size_t i = c.head.size(); i < lines.size(); ++i) written.SendMem(Utf8ToU16(lines[i]));
    const auto segs = WrittenSegments(written);
    EXPECT_EQ(segs.size(), lines.size() - c.head.size()) << "only segment lines follow";
    ExpectSegmentsNear(segs, CardinalReference(pts, 0.5, 4), kCurveCheckTol);
  }
}

TEST_F(Form, BusyLabelIsPaintedBeforeAnyCommandIsBuffered) {
  WriteExchange(ExchangeFile({{1, 0, 0}, {2, 100, 50}}));
  Show();
  form.Button1Click();
  ASSERT_FALSE(view.statuses.empty());
  const FakeView::Status& busy = view.statuses.back();
  EXPECT_EQ(busy.text, u"処理中です");
  EXPECT_TRUE(busy.repaintNow);
  EXPECT_EQ(busy.bufferedLines, 0);
}

TEST_F(Form, OkWithoutExchangeFileStillWritesTheLeadingLines) {
  Show();
  form.Button1Click();
  EXPECT_FALSE(form.TempFileRead);
  EXPECT_TRUE(form.TempFileSaved);
  EXPECT_EQ(ExchangeLines(), (std::vector<std::string>{"hd", "lg0", "ly0", "lc1", "lt1"}));
}

TEST_F(Form, NurbsSeesTheViewsGridsAndItsWeightChangeShowsThere) {
  // A closed figure (point 4 on point 1) with w0 = 2 and w3 = 1: the first weight wins and
  // the curve routine writes it into the view's last weight cell.
  WriteExchange(ExchangeFile({{1, 0, 0}, {2, 100, 0}, {3, 50, 80}, {4, 0, 0}}));
  Show();
  ASSERT_EQ(view.grids[1].cols, 4);
  view.grids[1].cells[0] = u"2";
  view.radio = 13;
  form.Button1Click();
  EXPECT_EQ(view.grids[1].cells[3], u"2");
  EXPECT_GT(ExchangeLines().size(), 5u) << "the curve was written";
}

// Cancel and the close box leave the exchange file as Jw_cad wrote it and still store the
// settings: the values loaded at start and the position at closing.
TEST_F(Form, CancelAndCloseBoxKeepTheExchangeFileAndStoreTheSettings) {
  const std::string exchange = ExchangeFile({{1, 0, 0}, {2, 100, 50}, {3, 200, 0}}, "bz\r\n");
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    WriteExchange(exchange);
    WriteSettings("\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n");
    FakeView v;
    TForm1 f(v, dir.U16("kq73.exe"));
    v.form = &f;
    f.FormShow();
    v.radio = 6;
    v.edits[0] = u"0.75";
    v.SetPosition(120, 130);
    if (closeBox)
      f.FormClose();
    else
      f.Button2Click();
    EXPECT_FALSE(f.OKflag);
    EXPECT_FALSE(f.TempFileSaved);
    EXPECT_EQ(f.JG, nullptr);
    EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), exchange);
    EXPECT_EQ(SettingsLines(), (std::vector<std::string>{"120", "130", "3", "0.25", "12", "1", "0", "0", "1", "0"}));
  }
}

}  // namespace
}  // namespace kq73::test
