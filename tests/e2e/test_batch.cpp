// kq73-batch end to end: the executable run on temporary program folders.
#include <algorithm>

#include "curves/cardinal_reference.hpp"
#include "e2e/test_batch_support.hpp"

namespace kq73::test {
namespace {

// Runs kq73-batch on prepared folders and checks what it leaves behind: the exit code, the lines
// on stderr, the exchange file JWC_TEMP.TXT and the settings file kq73.dat. Tests put their input
// in place before Run, and write the exchange file afresh between drawing runs, because a drawn
// curve replaces the points. To check a curve, SegmentLines feeds the output lines after the
// attribute head to a new TJGdata and returns the segments it parsed, which are compared with
// CardinalReference. The settings file is kept from one run to the next within a test, and some
// tests depend on that.
std::vector<Seg> SegmentLines(const std::vector<std::string>& lines, std::size_t from) {
  TJGdata parsed;
  for (std::size_t i = from; i < lines.size(); ++i) parsed.SendMem(Utf8ToU16(lines[i]));
  return WrittenSegments(parsed);
}

TEST_F(Batch, CardinalKindDrawsTheOpenFigureAfterTheAttributes) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  const Result r = Run({"--kind", "1", "--n", "5", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.errLines.empty());
  const auto lines = Lines("JWC_TEMP.TXT");
  const std::vector<std::string> head = {"hd", "lg0", "ly2", "lc2", "lt1", "lw3"};
  // Stops a shorter output here, since the range begin() + head.size() below would run past its
  // end.
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  const std::vector<TPoint> pts = {{-1500, 0}, {-750, 1200}, {0, 0}, {750, -1200}, {1500, 0}};
  // The run is given no a, so the reference uses the default 0.5.
  ExpectSegmentsNear(SegmentLines(lines, head.size()), CardinalReference(pts, 0.5, 5), kCurveCheckTol);
  // Five points give four spans of five divisions: 20 segment lines after the 6 of the head, and
  // nothing else.
  EXPECT_EQ(lines.size(), head.size() + 4 * 5);
}

// A run of points in the shape a public capture shows Jw_cad writing for a BAT that asks for
// a run ("REM #99#"): "hpN-", two spaces, numbers of 15 significant digits, the points before
// the current attributes. The curve passes through all eleven.
TEST_F(Batch, ARunInTheShapeJwcadWritesGivesTheCurveThroughEveryPoint) {
  WriteExchange(FixtureBytes("run-cp932.txt"));
  const Result r = Run({"--kind", "1", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.errLines.empty());
  const auto lines = Lines("JWC_TEMP.TXT");
  const std::vector<std::string> head = {"hd", "lg0", "ly0", "lc1", "lt1", "lw1"};
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  std::vector<TPoint> pts;
  for (const std::string& l : CrLfLines(FixtureBytes("run-cp932.txt")))
    if (l.rfind("hp", 0) == 0) {
      // x is read from the first double space on: stod skips the leading blanks and stops at the
      // blank before y. The last blank in the line then marks where y begins.
      const std::size_t at = l.find("  ");
      pts.push_back({std::stod(l.substr(at)), std::stod(l.substr(l.rfind(' ')))});
    }
  ASSERT_EQ(pts.size(), 11u);
  // Neither a nor the division count is given, so the defaults 0.5 and 7 apply.
  ExpectSegmentsNear(SegmentLines(lines, head.size()), CardinalReference(pts, 0.5, 7), kCurveCheckTol);
  // Eleven points make ten spans, so 70 segment lines follow the 6 of the head.
  EXPECT_EQ(lines.size(), head.size() + 10 * 7);
}

TEST_F(Batch, CardinalKindClosesAClosedFigureInUtf8WithBz) {
  const std::vector<TPoint> pts = {{0, 0}, {400, 0}, {400, 300}, {0, 300}, {0, 0}};
  std::vector<HP> hp;
  for (std::size_t k = 0; k < pts.size(); ++k) hp.push_back({static_cast<int>(k + 1), pts[k].x, pts[k].y});
  // The byte order mark in front makes the input UTF-8, and the output is expected to begin with
  // the same three bytes.
  WriteExchange("\xEF\xBB\xBF" + ExchangeFile(hp, "bz\r\n"));
  const Result r = Run({"--kind", "1", "--a", "0.75", "--n", "6", Dir()});
  EXPECT_EQ(r.code, 0);
  const std::string bytes = ReadBytes(dir.File("JWC_TEMP.TXT"));
  // With start position 0, rfind can match only at the beginning, so this is a test for a prefix.
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF" "hd\r\nbz\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n", 0), 0u);
  // Seven lines come before the segments here, one more than in the other heads, because bz is
  // kept after hd.
  const auto segs = SegmentLines(CrLfLines(bytes), 7);
  ExpectSegmentsNear(segs, CardinalReference(pts, 0.75, 6), kCurveCheckTol);
  // The fifth point repeats the first, so there are four spans of six divisions, and the last must
  // come back to (0, 0).
  ASSERT_EQ(segs.size(), 4u * 6);
  EXPECT_NEAR(segs.back().x2, 0, kCurveCheckTol);
  EXPECT_NEAR(segs.back().y2, 0, kCurveCheckTol);
}

TEST_F(Batch, CancelKeepsTheExchangeFileAndRewritesTheSettings) {
  const std::string exchange = FixtureBytes("points-cp932.txt");
  WriteExchange(exchange);
  // Bare line feeds and only five lines: the rewritten file must have CR LF endings and the
  // remaining five lines filled in.
  WriteSettings("10\n20\n3\n0.25\n12\n");
  const Result r = Run({"--cancel", "--kind", "1", "--a", "0.9", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), exchange);
  // Kind 3 and a 0.25 are the stored values: the 1 and 0.9 on the command line are dropped by
  // Cancel. The literal is split after the byte order mark because a hex escape takes in every hex
  // digit that follows, and would swallow the 1 and the 0.
  EXPECT_EQ(ReadBytes(dir.File("kq73.dat")), "\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n1\r\n0\r\n0\r\n1\r\n0\r\n");
}

// What the settings file holds after a run: the behaviours of the stored values and of OK.
struct SettingsCase {
  const char* name;
  std::string stored;  // empty: no settings file
  // The folder is added by the test, after these.
  std::vector<std::string> args;
  // The first five lines only, of which the third is the kind, the fourth a and the fifth the
  // division count. The other five are the same for all rows and are checked in the test itself.
  std::vector<std::string> expected;
};

// Each row runs as a test of its own with a new Batch fixture, so no row sees the settings another
// one stored.
class BatchSettings : public Batch, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(BatchSettings, StoresTheValuesTheRunUsed) {
  const SettingsCase& c = GetParam();
  WriteExchange(FixtureBytes("points-cp932.txt"));
  if (!c.stored.empty()) WriteSettings(c.stored);
  std::vector<std::string> args = c.args;
  args.push_back(Dir());
  EXPECT_EQ(Run(args).code, 0);
  std::vector<std::string> lines = Lines("kq73.dat");
  // The lines are indexed up to the tenth below, so a shorter file has to end the test here.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[5], "1") << "preview shown";
  EXPECT_EQ(lines[6], "0") << "no curve attribute";
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()), (std::vector<std::string>{"0", "1", "0"}))
      << "the tolerance off, its box at 1 mm, no arcs";
  // The last five lines have been checked, so the list is cut to the part the rows describe.
  lines.resize(5);
  EXPECT_EQ(lines, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchSettings,
    ::testing::Values(
        SettingsCase{"NoSettingsFile", "", {"--cancel"}, {"50", "50", "0", "0.5", "7"}},
        SettingsCase{"StoredKindFourteenBecomesZero", "1\r\n2\r\n14\r\n0.5\r\n7\r\n", {}, {"1", "2", "0", "0.5", "7"}},
        SettingsCase{"StoredKindMinusOneBecomesZero", "1\r\n2\r\n-1\r\n0.5\r\n7\r\n", {}, {"1", "2", "0", "0.5", "7"}},
        SettingsCase{"StoredKindKeptWithoutChoice", "1\r\n2\r\n1\r\n0.5\r\n7\r\n", {}, {"1", "2", "1", "0.5", "7"}},
        SettingsCase{"ANotANumber", "", {"--a", "abc"}, {"50", "50", "0", "0", "7"}},
        SettingsCase{"AAboveOne", "", {"--a", "1.5"}, {"50", "50", "0", "0.5", "7"}},
        SettingsCase{"ANegative", "", {"--a", "-0.1"}, {"50", "50", "0", "0.5", "7"}},
        SettingsCase{"ACutToEightCharacters", "", {"--a", "0.1234567891"}, {"50", "50", "0", "0.123456", "7"}},
        SettingsCase{"AQuarterTwelve", "", {"--kind", "1", "--a", "0.25", "--n", "12"}, {"50", "50", "1", "0.25", "12"}},
        SettingsCase{"NZero", "", {"--n", "0"}, {"50", "50", "0", "0.5", "7"}},
        SettingsCase{"NAboveLimit", "", {"--n", "10001"}, {"50", "50", "0", "0.5", "7"}},
        SettingsCase{"NEmpty", "", {"--n", ""}, {"50", "50", "0", "0.5", "7"}},
        SettingsCase{"NAtLimit", "", {"--kind", "1", "--n", "10000"}, {"50", "50", "1", "0.5", "10000"}},
        SettingsCase{"ThreeLineFile", "10\r\n20\r\n3\r\n", {"--cancel"}, {"10", "20", "3", "0.5", "7"}},
        SettingsCase{"LineNotANumber", "10\r\nx\r\n3\r\n0.25\r\n12\r\n", {"--cancel"}, {"10", "0", "3", "0.25", "12"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Points 1, 2, 3 and 5: N = 3, so the knot grid has columns 0..6 and the weight grid 0..2.
TEST_F(Batch, GridsAreSizedByTheConsecutivePoints) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"last knot", {"--knot", "6=6"}, 0},
      {"knot past the grid", {"--knot", "7=7"}, 1},
      {"last weight", {"--weight", "2=1"}, 0},
      {"weight past the grid", {"--weight", "3=1"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {5, 40, 0}}));
    std::vector<std::string> args = c.args;
    // The cell index is checked even though the run cancels: --knot 7=7 still ends with exit code
    // 1.
    args.push_back("--cancel");
    args.push_back(Dir());
    EXPECT_EQ(Run(args).code, c.code);
  }
}

// The texts typed into the knot and weight cells are what the NURBS kind draws with.
TEST_F(Batch, KnotAndWeightCellsReachTheNurbs) {
  // Draws the same five points with the given cells and returns the whole output. The exchange
  // file is written on each call because the call before replaced its points with a curve.
  auto drawn = [&](std::vector<std::string> cells) {
    WriteExchange(FixtureBytes("points-cp932.txt"));
    std::vector<std::string> args = {"--kind", "13"};
    args.insert(args.end(), cells.begin(), cells.end());
    args.push_back(Dir());
    EXPECT_EQ(Run(args).code, 0);
    return ReadBytes(dir.File("JWC_TEMP.TXT"));
  };
  // Drawn without any cells, as the baseline for the comparisons below.
  const std::string defaults = drawn({});
  EXPECT_NE(drawn({"--weight", "2=3"}), defaults);
  // Knot 5 is 5 by default, so 4.5 moves one knot and still keeps the sequence increasing.
  EXPECT_NE(drawn({"--knot", "5=4.5"}), defaults);
  // The default values typed again change nothing.
  EXPECT_EQ(drawn({"--weight", "2=1", "--knot", "5=5"}), defaults);
}

TEST_F(Batch, UnwritableExchangeFileIsReported) {
  // A file that can be read but never written, even by an administrator.
  const std::filesystem::path readOnly = "/proc/version";
  // Without a /proc file system there is no such file to point at, so the test is skipped rather
  // than failed.
  if (!std::filesystem::exists(readOnly)) GTEST_SKIP() << "no " << readOnly;
  std::filesystem::create_symlink(readOnly, dir.File("JWC_TEMP.TXT"));
  // The link's text is not an exchange file; --force makes the run go on regardless, so that it
  // gets as far as writing.
  const Result r = Run({"--kind", "1", "--force", Dir()});
  EXPECT_EQ(r.code, 1);
  // The text holds no points: a warning says so before the failure.
  ASSERT_FALSE(r.errLines.empty());
  // The failure must be the last line. The loop after it requires every earlier line to be a
  // warning, so a second error would be noticed.
  EXPECT_NE(r.errLines.back().find("could not write"), std::string::npos);
  for (std::size_t k = 0; k + 1 < r.errLines.size(); ++k)
    EXPECT_EQ(r.errLines[k].rfind("kq73-batch: warning: ", 0), 0u) << r.errLines[k];
}

TEST_F(Batch, SvgShowsThePointsAndTheWrittenCurve) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    // Whether the curve's stroke must appear. Cancel writes no curve, so its picture shows the
    // points alone.
    bool curve;
  } cases[] = {{"OK", {"--kind", "1"}, true}, {"Cancel", {"--cancel"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(FixtureBytes("points-cp932.txt"));
    std::vector<std::string> args = c.args;
    // The picture goes to the auxiliary folder, apart from the program folder given as DIR.
    const std::string svg = aux.File("picture.svg").string();
    args.insert(args.end(), {"--svg", svg, Dir()});
    EXPECT_EQ(Run(args).code, 0);
    const std::string doc = ReadBytes(svg);
    EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
    EXPECT_NE(doc.find("</svg>"), std::string::npos);
    std::size_t dots = 0;
    // Each search starts one past the last match, so every circle is counted once. Five points
    // must give exactly five, which also means that nothing else in the picture may be drawn as a
    // circle.
    for (std::size_t p = doc.find("<circle"); p != std::string::npos; p = doc.find("<circle", p + 1)) ++dots;
    EXPECT_EQ(dots, 5u);
    for (const char* label : {">1<", ">2<", ">3<", ">4<", ">5<"}) EXPECT_NE(doc.find(label), std::string::npos) << label;
    EXPECT_EQ(doc.find("stroke=\"#1f4e9c\"") != std::string::npos, c.curve);  // the curve's colour
    // A coordinate that is not finite would be printed as one of these. The whole document is
    // searched, so no caption or attribute may contain these letters either.
    for (const char* bad : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(doc.find(bad), std::string::npos) << bad;
  }
}

// The warnings on stderr: one line each, the exit status unchanged.
struct WarningCase {
  const char* name;
  std::string exchange;           // the exchange file
  std::vector<std::string> args;  // before DIR
  std::vector<std::string> expected;  // stderr, without the "kq73-batch: warning: " prefix
};

// Shared by two suites: one for the option checks, one for the checks that look at points, number
// formats and grids.
class BatchWarnings : public Batch, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(BatchWarnings, PrintsOneLineEach) {
  const WarningCase& c = GetParam();
  WriteExchange(c.exchange);
  std::vector<std::string> args = c.args;
  // Expand replaces the words DIR and AUX with the test's folders, in the arguments and in the
  // expected lines alike, so the rows can name paths that exist only at run time.
  args.push_back("DIR");
  const Result r = Run(Expand(args));
  EXPECT_EQ(r.code, 0);
  std::vector<std::string> expected;
  for (const std::string& e : c.expected) expected.push_back("kq73-batch: warning: " + Expand(e));
  // Comparing the whole list makes an extra, missing or reordered line fail, not just a wrong
  // text.
  EXPECT_EQ(r.errLines, expected);
}

// An open figure with enough points for kinds 0, 1 and 13, the ones the rows use it with, so any
// warning there comes from the options and not from the points.
const std::string kFivePoints = ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}, {5, 40, 0}});
const char* const kNoPoints = "no indicated points (\"hp\" lines) in the exchange file: nothing is drawn";

// Rows the run's check already answers on its own.
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchWarnings,
    ::testing::Values(
        WarningCase{"NothingToSay", kFivePoints, {"--kind", "1"}, {}},
        WarningCase{"NoPoints", "hq\r\nlg0\r\nly0\r\n", {"--kind", "1"}, {kNoPoints}},
        // Its own lines, read as a selection: they join into one chain, which is drawn.
        WarningCase{"ItsOwnOutputForced", "hd\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n0 0 10 10\r\n10 10 20 0\r\n",
                    {"--kind", "1", "--force"}, {}},
        WarningCase{"JunkForced", std::string("\x01\x7f\xff junk\r\nnot an exchange file\n"), {"--force"}, {kNoPoints}},
        WarningCase{"NoPointOne", ExchangeFile({{2, 0, 0}, {3, 10, 10}, {4, 20, 0}}), {"--kind", "1"},
                    {"the indicated points do not begin with point 1: nothing is drawn"}},
        WarningCase{"AAboveOne", kFivePoints, {"--kind", "1", "--a", "2"}, {"a \"2\" is outside 0 to 1: 0.5 is used"}},
        WarningCase{"ANegative", kFivePoints, {"--kind", "1", "--a=-0.1"}, {"a \"-0.1\" is outside 0 to 1: 0.5 is used"}},
        WarningCase{"NZero", kFivePoints, {"--kind", "1", "--n", "0"}, {"the division count \"0\" is outside 1 to 10000: 7 is used"}},
        WarningCase{"NAboveLimit", kFivePoints, {"--kind", "1", "--n", "10001"},
                    {"the division count \"10001\" is outside 1 to 10000: 7 is used"}},
        WarningCase{"BothCorrected", kFivePoints, {"--kind", "1", "--a", "1.5", "--n", "-3"},
                    {"a \"1.5\" is outside 0 to 1: 0.5 is used",
                     "the division count \"-3\" is outside 1 to 10000: 7 is used"}},
        WarningCase{"ValuesTheArcKindDoesNotRead", kFivePoints, {"--kind", "0", "--a", "2", "--n", "0"},
                    {"kind 0 does not read a: --a has no effect", "kind 0 does not read the divisions: --n has no effect"}},
        WarningCase{"ACutToTheBox", kFivePoints, {"--kind", "1", "--a", "0.1234567891"},
                    {"a \"0.1234567891\" (cut to the box's 8 characters: \"0.123456\"): 0.123456 is used"}},
        WarningCase{"CancelSaysNothing", kFivePoints, {"--cancel", "--a", "2"}, {}},
        WarningCase{"PreviewSaysTheSame", kFivePoints, {"--kind", "1", "--preview", "AUX/p.svg", "--n", "0"},
                    {"the division count \"0\" is outside 1 to 10000: 7 is used"}},
        WarningCase{"CurveAttributeOnArcs", kFivePoints, {"--kind", "0", "--curve-attribute"},
                    {"kind 0 draws arcs, which cannot form a polyline block: --curve-attribute has no effect"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows that need the run's check to count the points each kind needs and leaves out, to
// compare the points, to tell an unreadable value from one out of range, and to read the
// NURBS grids.
INSTANTIATE_TEST_SUITE_P(
    BatchRunCheck, BatchWarnings,
    ::testing::Values(
        WarningCase{"ANotANumber", kFivePoints, {"--kind", "1", "--a", "abc"}, {"a \"abc\" is not a number: 0 is used"}},
        WarningCase{"NNotAWholeNumber", kFivePoints, {"--kind", "1", "--n", "12.5"},
                    {"the division count \"12.5\" is not a whole number: 7 is used"}},
        WarningCase{"TooFewForKind7", ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}}), {"--kind", "7"},
                    {"kind 7 needs at least 4 points, the exchange file has 3: nothing is drawn"}},
        WarningCase{"TooFewForKind13", ExchangeFile({{1, 0, 0}, {2, 10, 10}}), {"--kind", "13"},
                    {"kind 13 needs at least 3 points, the exchange file has 2: nothing is drawn"}},
        WarningCase{"TooFewClosedForKind9", ExchangeFile({{1, 5, 5}, {2, 5, 5}}), {"--kind", "9"},
                    {"kind 9 needs at least 3 points for a closed figure, the exchange file has 2: nothing is drawn"}},
        WarningCase{"OnePointForKind1", ExchangeFile({{1, 5, 5}}), {"--kind", "1"},
                    {"kind 1 needs at least 2 points, the exchange file has 1: nothing is drawn"}},
        WarningCase{"Kind3LeavesOutOne", ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}}), {"--kind", "3"},
                    {"kind 3 draws pieces of 3 points (2N+1 in all): the last 1 of the 4 points is left out"}},
        WarningCase{"Kind4LeavesOutTwo",
                    ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}, {5, 40, 0}, {6, 50, 10}}),
                    {"--kind", "4"},
                    {"kind 4 draws pieces of 4 points (3N+1 in all): the last 2 of the 6 points are left out"}},
        WarningCase{"Kind4LeavesOutNone", ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}}), {"--kind", "4"}, {}},
        WarningCase{"AllPointsEqual", ExchangeFile({{1, 7, 7}, {2, 7, 7}, {3, 7, 7}}), {"--kind", "1"},
                    {"all 3 points are the same point: nothing is drawn"}},
        WarningCase{"KnotsDecrease", kFivePoints, {"--kind", "13", "--knot", "3=1"},
                    {"knot t3 is smaller than knot t2: the knots decrease there"}},
        WarningCase{"WeightZero", kFivePoints, {"--kind", "13", "--weight", "1=0"}, {"weight w1 is 0 or less"}},
        // The grid of a kind that does not read it: not checked, only said to have no effect.
        WarningCase{"GridsOfAnotherKindOnlyHaveNoEffect", kFivePoints, {"--kind", "1", "--weight", "1=0"},
                    {"kind 1 does not read the weight grid: --weight has no effect"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file that cannot be written is reported after the run (here a folder stands
// where the file would be).
TEST_F(Batch, UnwritableSettingsFileIsReported) {
  std::filesystem::create_directory(dir.File("kq73.dat"));
  // Both OK and Cancel save the settings, so both have to report the failure. The form with the
  // equals sign keeps the choice of kind in a single argument.
  for (const char* press : {"--kind=1", "--cancel"}) {
    SCOPED_TRACE(press);
    // The first pass draws and replaces the points, so the second needs them again.
    WriteExchange(kFivePoints);
    const Result r = Run({press, Dir()});
    // Losing the settings does not fail the run, whereas an exchange file that cannot be written
    // gives exit code 1.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errLines, std::vector<std::string>{"kq73-batch: warning: could not write the settings file " + Dir() +
                                                   "/kq73.dat: not a regular file; the next run starts from the defaults"});
  }
}

// The edit boxes hold what the dialog puts in them whole: a stored a of more than 8
// characters is the a that both the dialog and kq73-batch draw with.
TEST_F(Batch, StoredLongAIsUsedAsTheDialogUsesIt) {
  // The stored a has 12 characters. Cut to the eight a typed value may have, it would read
  // 1.234567, which is above 1 and would be replaced by 0.5; kept whole, it is 0.000012345678 and
  // valid.
  const std::string settings = "\xEF\xBB\xBF" "10\r\n20\r\n1\r\n1.2345678E-5\r\n7\r\n";
  // The dialog gets a folder of its own with the same two files, so that both programs start from
  // equal input and their output can be compared.
  TempDir dialogDir;
  WriteBytes(dialogDir.File("JWC_TEMP.TXT"), kFivePoints);
  WriteBytes(dialogDir.File("kq73.dat"), settings);
  {
    FakeView view;
    TForm1 form(view, dialogDir.U16("kq73.exe"));
    // The form is built on the view, so the link back can be set only once both exist; it is in
    // place before FormShow runs.
    view.form = &form;
    form.FormShow();
    // All 12 characters must be in the box, not just the first eight.
    EXPECT_EQ(U16ToUtf8(view.edits[0]).size(), 12u);
    // Stands for pressing OK: the dialog's folder then holds the curve and settings that
    // kq73-batch has to match.
    form.Button1Click();
  }
  WriteExchange(kFivePoints);
  WriteSettings(settings);
  const Result r = Run({Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.errLines.empty());
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), ReadBytes(dialogDir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(Lines("kq73.dat"), CrLfLines(ReadBytes(dialogDir.File("kq73.dat"))));
  // Guards the index below: comparing the two files would also pass if both were too short.
  ASSERT_EQ(Lines("kq73.dat").size(), 10u);
  EXPECT_NE(Lines("kq73.dat")[3], "0.5") << "the stored a was replaced";
  // Compared as a number, so the text may be written in another form as long as the value
  // survives.
  EXPECT_NEAR(TxtToFlt(Utf8ToU16(Lines("kq73.dat")[3])), 1.2345678E-5, 1e-20);
}

// --curve-attribute writes the curve as one "pl" ... "#" block and is remembered; without
// the option the stored choice stays.
TEST_F(Batch, CurveAttributeWritesOnePolylineBlock) {
  // The order of the rows matters: each one without an option relies on the choice stored by the
  // row before it, so they cannot be shuffled or run alone.
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool block;
  } runs[] = {
      {"on", {"--kind", "1", "--curve-attribute"}, true},
      {"stored", {"--kind", "1"}, true},
      {"off", {"--kind", "1", "--no-curve-attribute"}, false},
      {"stored off", {"--kind", "1"}, false},
  };
  for (const auto& c : runs) {
    SCOPED_TRACE(c.name);
    // Only the exchange file is renewed; kq73.dat has to stay as the last run left it.
    WriteExchange(kFivePoints);
    std::vector<std::string> args = c.args;
    args.push_back(Dir());
    EXPECT_EQ(Run(args).code, 0);
    const auto lines = Lines("JWC_TEMP.TXT");
    const auto pl = std::find(lines.begin(), lines.end(), "pl");
    EXPECT_EQ(pl != lines.end(), c.block);
    if (c.block) {
      EXPECT_EQ(lines.back(), "#");
      // 30 lines in all: pl, the 28 lines for four spans of seven divisions, and the closing #.
      EXPECT_EQ(lines.end() - pl, 2 + 4 * 7) << "the block holds the curve's points";
    }
    // The seventh settings line remembers the choice. at() throws on a file that is too short,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(Lines("kq73.dat").at(6), c.block ? "1" : "0");
  }
}

// --preview draws the preview and presses nothing: neither file is written.
TEST_F(Batch, PreviewWritesNoExchangeOrSettingsFile) {
  for (const bool withSettings : {false, true}) {
    SCOPED_TRACE(withSettings ? "with settings" : "without settings");
    WriteExchange(FixtureBytes("points-cp932.txt"));
    // Makes sure the folder has no settings file unless this pass writes one; removing a file that
    // is not there is no error.
    std::filesystem::remove(dir.File("kq73.dat"));
    // The sixth line, 0, hides the dialog's preview, yet --preview must still draw it. With only
    // six lines, a rewrite to the usual ten would show up in the snapshot.
    if (withSettings) WriteSettings("10\r\n20\r\n3\r\n0.25\r\n12\r\n0\r\n");  // preview hidden
    // Taken once the input is complete, so any file the run adds, removes or changes makes the
    // second snapshot differ.
    const auto before = Snapshot(dir.Path());
    // The picture is sent to AUX because a new file in DIR would itself change the snapshot.
    const Result r = Run(Expand({"--kind", "1", "--a", "0.75", "--preview", "AUX/p.svg", "DIR"}));
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.errLines.empty());
    EXPECT_EQ(Snapshot(dir.Path()), before);
    const std::string doc = ReadBytes(aux.File("p.svg"));
    EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
    EXPECT_NE(doc.find("<polyline"), std::string::npos) << "the curve OK would write";
    EXPECT_NE(doc.find("指示点 5 点"), std::string::npos) << "the status line is the caption";
  }
}

}  // namespace
}  // namespace kq73::test
