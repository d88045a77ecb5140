// kq73-batch with a tolerance, arcs and --stats on the wave example (six points, 40 m wide,
// kind 1): what --stats prints, what is written, what is said on stderr for a value that is
// corrected or an option without effect, what the settings keep, and the usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "e2e/test_batch_support.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73::test {
namespace {

class BatchAccuracy : public Batch {
 protected:
  void SetUp() override { Reset(); }
  void Reset() {
    WriteExchange(ReadBytes(std::filesystem::path(KQ73_EXAMPLES) / "wave" / "JWC_TEMP.TXT"));
    std::filesystem::remove(dir.File("kq73.dat"));
  }
  // Settings lines 8 to 10.
  std::vector<std::string> ToleranceLines() const {
    const std::vector<std::string> lines = Lines("kq73.dat");
    return lines.size() < 7 ? lines : std::vector<std::string>(lines.begin() + 7, lines.end());
  }
  // Lines of the exchange file that are straight segments (four numbers) and arcs ("ci").
  std::pair<long long, long long> Written() const {
    long long lines = 0, arcs = 0;
    for (const std::string& l : Lines("JWC_TEMP.TXT")) {
      if (l.rfind("ci ", 0) == 0) ++arcs;
      double v[5];
      if (std::sscanf(l.c_str(), "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]) == 4) ++lines;
    }
    return {lines, arcs};
  }
};

struct StatsCase {
  const char* name;
  std::vector<std::string> args;
  long long segments, arcs;
  double deviationBelow;           // the deviation printed is below this
  const char* tolerance;           // the last line's value
  std::vector<std::string> warnings;  // stderr, without the program's prefix
};

// --stats prints four lines: segments, arcs, deviation, tolerance; the file holds those counts.
TEST_F(BatchAccuracy, StatsSayWhatWasWrittenAndWarningsSayWhatWasCorrected) {
  const std::string w = "kq73-batch: warning: ";
  const StatsCase cases[] = {
      {"fixed", {"--kind", "1"}, 35, 0, 146, "off", {}},
      {"segments", {"--kind", "1", "--tolerance", "1"}, 229, 0, 1, "1", {}},
      {"arcs", {"--kind", "1", "--tolerance=1", "--arcs"}, 0, 82, 1, "1", {}},
      {"finer", {"--kind", "1", "--tolerance", "0.01", "--arcs"}, -1, -1, 0.01, "0.01", {}},
      {"lastWins", {"--kind", "1", "--tolerance", "1", "--no-tolerance", "--arcs", "--no-arcs"}, 35, 0, 146, "off", {}},
      {"notANumber", {"--kind", "1", "--tolerance", "abc"}, 229, 0, 1, "1",
       {w + "the tolerance \"abc\" is not a number: 1 is used"}},
      {"zero", {"--kind", "1", "--tolerance", "0"}, 229, 0, 1, "1", {w + "the tolerance \"0\" is not above 0: 1 is used"}},
      {"negative", {"--kind", "1", "--tolerance", "-5"}, 229, 0, 1, "1",
       {w + "the tolerance \"-5\" is not above 0: 1 is used"}},
      {"cut", {"--kind", "1", "--tolerance", "1.0000000001"}, 229, 0, 1, "1",
       {w + "the tolerance \"1.0000000001\" (cut to the box's 8 characters: \"1.000000\"): 1 is used"}},
      {"tooFine", {"--kind", "1", "--tolerance", "1e-12"}, 35549, 0, 4.1e-5, "4.1E-5",
       {w + "the tolerance \"1e-12\" is finer than fifteen digits of the points' coordinates can hold: 4.1E-5 is used"}},
      {"arcsWithoutTolerance", {"--kind", "1", "--arcs"}, 35, 0, 146, "off",
       {w + "--arcs needs the tolerance (--tolerance MM): the divisions per span divide the curve into segments"}},
      {"arcsAndBlock", {"--kind", "1", "--tolerance", "1", "--arcs", "--curve-attribute"}, 0, 82, 1, "1",
       {w + "arcs cannot form a polyline block: --curve-attribute has no effect with --arcs"}},
      {"arcKind", {"--kind", "0", "--tolerance", "1"}, 0, 4, 1e-6, "off", {w + "kind 0 draws its own arcs: --tolerance has no effect"}},
  };
  for (const StatsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    std::vector<std::string> args = c.args;
    args.push_back("--stats");
    args.push_back(Dir());
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.errLines, c.warnings);
    const std::vector<std::string> out = SplitLines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;
    long long segments = -1, arcs = -1;
    ASSERT_EQ(std::sscanf(out[0].c_str(), "segments %lld", &segments), 1) << out[0];
    ASSERT_EQ(std::sscanf(out[1].c_str(), "arcs %lld", &arcs), 1) << out[1];
    ASSERT_EQ(out[2].rfind("deviation ", 0), 0u) << out[2];
    const double deviation = TxtToFlt(Utf8ToU16(out[2].substr(10)));
    EXPECT_EQ(out[3], std::string("tolerance ") + c.tolerance);
    if (c.segments >= 0) {
      EXPECT_EQ(segments, c.segments);
    }
    if (c.arcs >= 0) {
      EXPECT_EQ(arcs, c.arcs);
    }
    EXPECT_GE(deviation, 0);
    EXPECT_LT(deviation, c.deviationBelow);
    EXPECT_EQ(Written(), (std::pair<long long, long long>{segments, arcs}));
  }
}

// Without any tolerance option the settings' choice stays; the run stores what it used.
TEST_F(BatchAccuracy, SettingsKeepTheToleranceAndTheArcs) {
  WriteSettings("50\r\n50\r\n1\r\n0.5\r\n7\r\n1\r\n0\r\n1\r\n2\r\n1\r\n");
  Result r = Run({"--stats", Dir()});
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(SplitLines(r.out).back(), "tolerance 2");
  EXPECT_EQ(Written().first, 0);
  EXPECT_GT(Written().second, 0);
  EXPECT_EQ(ToleranceLines(), (std::vector<std::string>{"1", "2", "1"}));
  Reset();
  WriteSettings("50\r\n50\r\n1\r\n0.5\r\n7\r\n1\r\n0\r\n1\r\n2\r\n1\r\n");
  r = Run({"--no-tolerance", "--tolerance", "xyz", Dir()});
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(ToleranceLines(), (std::vector<std::string>{"1", "1", "1"}))
      << "the text that is no number is stored as the 1 mm used";
}

// The preview's status and --stats of --preview are what OK would write; the picture of OK
// names the deviation.
TEST_F(BatchAccuracy, PicturesAndPreviewNameTheDeviation) {
  Result r = Run({"--kind", "1", "--tolerance", "1", "--arcs", "--stats", "--preview", Aux("p.svg"), Dir()});
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(SplitLines(r.out)[1], "arcs 82");
  // The status line, wrapped onto the picture's lines.
  EXPECT_NE(ReadBytes(aux.File("p.svg")).find("円弧 82 個（許容差 1 mm）"), std::string::npos);
  EXPECT_NE(ReadBytes(aux.File("p.svg")).find("約 1 mm"), std::string::npos);
  r = Run({"--kind", "1", "--svg", Aux("ok.svg"), Dir()});
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(ReadBytes(aux.File("ok.svg")).find("divisions = 7 \u00B7 max deviation \u2248 146 mm"), std::string::npos);
}

TEST_F(BatchAccuracy, UsageErrorsTouchNothing) {
  const std::string before = ReadBytes(dir.File("JWC_TEMP.TXT"));
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--tolerance"}, "kq73-batch: --tolerance needs a value (see --help)"},
      {{"--arcs=1", "DIR"}, "kq73-batch: --arcs takes no value (see --help)"},
      {{"--stats", "--cancel", "DIR"}, "kq73-batch: --stats reports what OK writes: it does not go with --cancel (see --help)"},
      {{"--stats", "--svg", "-", "DIR"}, "kq73-batch: --stats prints on standard output, which already carries a file (see --help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const Result r = Run(Expand(c.args));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.errLines, std::vector<std::string>{c.error});
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("kq73.dat")));
}

}  // namespace
}  // namespace kq73::test
