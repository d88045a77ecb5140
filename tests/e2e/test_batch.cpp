// kq73-batch end to end: the executable run on temporary program folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/form_fixture.hpp"
#include "curves/cardinal_reference.hpp"

namespace kq73::test {
namespace {

// The text as one shell word.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  q += '\'';
  return q;
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files[e.path().filename().string()] = ReadBytes(e.path());
  return files;
}

std::string FixtureBytes(const std::string& name) {
  const std::filesystem::path p = std::filesystem::path(KQ73_FIXTURES) / name;
  EXPECT_TRUE(std::filesystem::exists(p)) << "missing fixture " << p;
  return ReadBytes(p);
}

std::vector<Seg> SegmentLines(const std::vector<std::string>& lines, std::size_t from) {
  TJGdata parsed;
  for (std::size_t i = from; i < lines.size(); ++i) parsed.SendMem(Utf8ToU16(lines[i]));
  return WrittenSegments(parsed);
}

// One program folder and a place for what the tool prints.
class Batch : public ::testing::Test {
 protected:
  struct Result {
    int code = -1;
    std::vector<std::string> errLines;
  };

  Result Run(const std::vector<std::string>& args) {
    std::string cmd = Quote(KQ73_BATCH);
    for (const std::string& a : args) {
      cmd += ' ';
      cmd += Quote(a);
    }
    const std::string errFile = aux.File("stderr.txt").string();
    cmd += " >/dev/null 2>";
    cmd += Quote(errFile);
    const int rc = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::string err = ReadBytes(errFile);
    std::size_t start = 0, pos;
    while ((pos = err.find('\n', start)) != std::string::npos) {
      r.errLines.push_back(err.substr(start, pos - start));
      start = pos + 1;
    }
    if (start < err.size()) r.errLines.push_back(err.substr(start));
    return r;
  }
  std::string Dir() const { return dir.Path().string(); }
  void WriteExchange(const std::string& bytes) { WriteBytes(dir.File("JWC_TEMP.TXT"), bytes); }
  void WriteSettings(const std::string& bytes) { WriteBytes(dir.File("kq73.dat"), bytes); }
  std::vector<std::string> Lines(const std::string& name) const { return CrLfLines(ReadBytes(dir.File(name))); }

  TempDir dir, aux;
};

// A usage error says so in one line, touches no file and exits 2.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;  // "DIR" stands for the program folder
};

class BatchUsage : public Batch, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BatchUsage, ExitsTwoWithOneLineAndTouchesNoFile) {
  WriteExchange(FixtureBytes("points-cp932.txt"));  // five points: knots 0..8, weights 0..4
  WriteSettings("\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n");
  const auto before = Snapshot(dir.Path());
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) args.push_back(a == "DIR" ? Dir() : a == "DIR/missing" ? Dir() + "/missing" : a);
  const Result r = Run(args);
  EXPECT_EQ(r.code, 2);
  ASSERT_EQ(r.errLines.size(), 1u);
  EXPECT_EQ(r.errLines[0].rfind("kq73-batch: ", 0), 0u) << r.errLines[0];
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchUsage,
    ::testing::Values(UsageCase{"UnknownOption", {"--colour", "3", "DIR"}},
                      UsageCase{"KindFourteen", {"--kind", "14", "DIR"}},
                      UsageCase{"KindNegative", {"--kind", "-1", "DIR"}},
                      UsageCase{"KindNotANumber", {"--kind", "one", "DIR"}},
                      UsageCase{"KindWithoutValue", {"DIR", "--kind"}},
                      UsageCase{"NoDir", {"--kind", "1"}},
                      UsageCase{"TwoDirs", {"DIR", "DIR"}},
                      UsageCase{"DirMissing", {"DIR/missing"}},
                      UsageCase{"KnotPastTheGrid", {"--knot", "9=1", "--svg", "DIR/p.svg", "DIR"}},
                      UsageCase{"WeightPastTheGrid", {"--weight", "5=2", "DIR"}},
                      UsageCase{"WeightNegativeColumn", {"--weight", "-1=2", "DIR"}},
                      UsageCase{"KnotWithoutEquals", {"--knot", "3", "DIR"}},
                      UsageCase{"SvgWithoutFile", {"DIR", "--svg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Batch, CardinalKindDrawsTheOpenFigureAfterTheAttributes) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  const Result r = Run({"--kind", "1", "--n", "5", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.errLines.empty());
  const auto lines = Lines("JWC_TEMP.TXT");
  const std::vector<std::string> head = {"hd", "lg0", "ly2", "lc2", "lt1", "lw3"};
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  const std::vector<TPoint> pts = {{-1500, 0}, {-750, 1200}, {0, 0}, {750, -1200}, {1500, 0}};
  ExpectSegmentsNear(SegmentLines(lines, head.size()), CardinalReference(pts, 0.5, 5), kCurveCheckTol);
  EXPECT_EQ(lines.size(), head.size() + 4 * 5);
}

TEST_F(Batch, CardinalKindClosesAClosedFigureInUtf8WithBz) {
  const std::vector<TPoint> pts = {{0, 0}, {400, 0}, {400, 300}, {0, 300}, {0, 0}};
  std::vector<HP> hp;
  for (std::size_t k = 0; k < pts.size(); ++k) hp.push_back({static_cast<int>(k + 1), pts[k].x, pts[k].y});
  WriteExchange("\xEF\xBB\xBF" + ExchangeFile(hp, "bz\r\n"));
  const Result r = Run({"--kind", "1", "--a", "0.75", "--n", "6", Dir()});
  EXPECT_EQ(r.code, 0);
  const std::string bytes = ReadBytes(dir.File("JWC_TEMP.TXT"));
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF" "hd\r\nbz\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n", 0), 0u);
  const auto segs = SegmentLines(CrLfLines(bytes), 7);
  ExpectSegmentsNear(segs, CardinalReference(pts, 0.75, 6), kCurveCheckTol);
  ASSERT_EQ(segs.size(), 4u * 6);
  EXPECT_NEAR(segs.back().x2, 0, kCurveCheckTol);
  EXPECT_NEAR(segs.back().y2, 0, kCurveCheckTol);
}

TEST_F(Batch, CancelKeepsTheExchangeFileAndRewritesTheSettings) {
  const std::string exchange = FixtureBytes("points-cp932.txt");
  WriteExchange(exchange);
  WriteSettings("10\n20\n3\n0.25\n12\n");
  const Result r = Run({"--cancel", "--kind", "1", "--a", "0.9", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), exchange);
  EXPECT_EQ(ReadBytes(dir.File("kq73.dat")), "\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n1\r\n0\r\n");
}

// What the settings file holds after a run: the behaviours of the stored values and of OK.
struct SettingsCase {
  const char* name;
  std::string stored;  // empty: no settings file
  std::vector<std::string> args;
  std::vector<std::string> expected;
};

class BatchSettings : public Batch, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(BatchSettings, StoresTheValuesTheRunUsed) {
  const SettingsCase& c = GetParam();
  WriteExchange(FixtureBytes("points-cp932.txt"));
  if (!c.stored.empty()) WriteSettings(c.stored);
  std::vector<std::string> args = c.args;
  args.push_back(Dir());
  EXPECT_EQ(Run(args).code, 0);
  std::vector<std::string> lines = Lines("kq73.dat");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "1") << "preview shown";
  EXPECT_EQ(lines[6], "0") << "no curve attribute";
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
      {"knot past the grid", {"--knot", "7=7"}, 2},
      {"last weight", {"--weight", "2=1"}, 0},
      {"weight past the grid", {"--weight", "3=1"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {5, 40, 0}}));
    std::vector<std::string> args = c.args;
    args.push_back("--cancel");
    args.push_back(Dir());
    EXPECT_EQ(Run(args).code, c.code);
  }
}

// The texts typed into the knot and weight cells are what the NURBS kind draws with.
TEST_F(Batch, KnotAndWeightCellsReachTheNurbs) {
  auto drawn = [&](std::vector<std::string> cells) {
    WriteExchange(FixtureBytes("points-cp932.txt"));
    std::vector<std::string> args = {"--kind", "13"};
    args.insert(args.end(), cells.begin(), cells.end());
    args.push_back(Dir());
    EXPECT_EQ(Run(args).code, 0);
    return ReadBytes(dir.File("JWC_TEMP.TXT"));
  };
  const std::string defaults = drawn({});
  EXPECT_NE(drawn({"--weight", "2=3"}), defaults);
  EXPECT_NE(drawn({"--knot", "5=4.5"}), defaults);
  // The default values typed again change nothing.
  EXPECT_EQ(drawn({"--weight", "2=1", "--knot", "5=5"}), defaults);
}

TEST_F(Batch, MissingExchangeFileIsReportedAfterTheRun) {
  const Result r = Run({"--kind", "1", Dir()});
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.errLines.size(), 1u);
  EXPECT_NE(r.errLines[0].find("JWC_TEMP.TXT"), std::string::npos);
  EXPECT_EQ(Lines("JWC_TEMP.TXT"), (std::vector<std::string>{"hd", "lg0", "ly0", "lc1", "lt1"}));
  EXPECT_EQ(Lines("kq73.dat").size(), 7u);
}

TEST_F(Batch, UnwritableExchangeFileIsReported) {
  // A file that can be read but never written, even by an administrator.
  const std::filesystem::path readOnly = "/proc/version";
  if (!std::filesystem::exists(readOnly)) GTEST_SKIP() << "no " << readOnly;
  std::filesystem::create_symlink(readOnly, dir.File("JWC_TEMP.TXT"));
  const Result r = Run({"--kind", "1", Dir()});
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.errLines.size(), 1u);
  EXPECT_NE(r.errLines[0].find("could not write"), std::string::npos);
}

TEST_F(Batch, SvgShowsThePointsAndTheWrittenCurve) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool curve;
  } cases[] = {{"OK", {"--kind", "1"}, true}, {"Cancel", {"--cancel"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(FixtureBytes("points-cp932.txt"));
    std::vector<std::string> args = c.args;
    const std::string svg = aux.File("picture.svg").string();
    args.insert(args.end(), {"--svg", svg, Dir()});
    EXPECT_EQ(Run(args).code, 0);
    const std::string doc = ReadBytes(svg);
    EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
    EXPECT_NE(doc.find("</svg>"), std::string::npos);
    std::size_t dots = 0;
    for (std::size_t p = doc.find("<circle"); p != std::string::npos; p = doc.find("<circle", p + 1)) ++dots;
    EXPECT_EQ(dots, 5u);
    for (const char* label : {">1<", ">2<", ">3<", ">4<", ">5<"}) EXPECT_NE(doc.find(label), std::string::npos) << label;
    EXPECT_EQ(doc.find("<path") != std::string::npos, c.curve);
    for (const char* bad : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(doc.find(bad), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace kq73::test
