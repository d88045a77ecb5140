// kq73-batch's help, man page and option table against what the program does: every option
// row is parsed as --help lists it, the man page is the program's own, and the kinds table
// gives the points each kind really needs (the fewest with which it draws anything).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "app/curve_kinds.hpp"
#include "app/form_fixture.hpp"
#include "app/preview.hpp"
#include "app/run_check.hpp"
#include "tools/batch_help.hpp"
#include "tools/batch_options.hpp"
#include "util/numfmt.hpp"

namespace kq73::test {
namespace {

TBatchCommand Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "kq73-batch");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseBatchArgs(static_cast<int>(argv.size()), argv.data());
}

// Every row of the option table is listed by --help and the man page and accepted by the
// parser in both forms of its value; a name that is no row is refused.
TEST(BatchHelp, EveryOptionRowIsListedAndParsed) {
  const std::string help = BatchHelpText(), man = BatchManPage();
  for (const TBatchOptionRow& row : BatchOptionTable()) {
    SCOPED_TRACE(std::string(row.name));
    std::string label = "  ";
    if (!row.alias.empty()) label.append(row.alias).append(", ");
    label.append(row.name);
    if (!row.value.empty()) label.append(1, ' ').append(row.value);
    EXPECT_NE(help.find(label), std::string::npos) << label;
    std::string manName;
    for (char c : std::string(row.name)) manName += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(manName), std::string::npos);
    // A value that each option takes, and the run it goes with.
    const std::string value = row.value == "K"       ? "3"
                              : row.value == "J=TEXT" ? "1=2"
                              : row.value == "K=X,Y"  ? "3=1.5,-2"
                                                      : "x.svg";
    std::vector<std::string> tail = {"DIR"};
    if (row.name == "--input") tail = {"--output", "out.txt"};
    if (row.name == "--output" || row.name == "--settings") tail = {"--input", "in.txt", "--output", "o.txt"};
    if (row.name == "--output") tail = {"--input", "in.txt"};
    std::vector<std::string> spaced = {std::string(row.name)}, joined = spaced;
    if (!row.value.empty()) {
      spaced.push_back(value);
      joined[0].append(1, '=').append(value);
    }
    spaced.insert(spaced.end(), tail.begin(), tail.end());
    joined.insert(joined.end(), tail.begin(), tail.end());
    const TBatchCommand a = Parse(spaced), b = Parse(joined);
    EXPECT_NE(a.action, TBatchCommand::TAction::UsageError) << a.problem;
    EXPECT_NE(b.action, TBatchCommand::TAction::UsageError) << b.problem;
  }
  EXPECT_EQ(Parse({"--no-such-option", "DIR"}).action, TBatchCommand::TAction::UsageError);
}

// docs/kq73-batch.1 is the page the program writes (scripts/man.sh renews it).
TEST(BatchHelp, ManPageFileIsTheProgramsOwn) {
  const std::filesystem::path file = std::filesystem::path(KQ73_DOCS) / "kq73-batch.1";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(ReadBytes(file), BatchManPage()) << "run scripts/man.sh";
  // Every line of --help's text is in the page (roff-escaped).
  const std::string man = BatchManPage();
  std::istringstream help(BatchKindsTable());
  for (std::string line; std::getline(help, line);) {
    std::string escaped;
    for (char c : line) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(escaped), std::string::npos) << line;
  }
}

// A figure of m points for the kinds table: distinct points along a wave, the last equal to
// the first for a closed figure (whose m counts that repeated point).
void Figure(int m, bool closed, TJGdata& JG) {
  JG.IPoints.assign(100, TJwwIndPoint{});
  for (int k = 1; k <= m; ++k) {
    const int i = closed && k == m && m > 1 ? 1 : k;
    TJwwIndPoint& p = JG.IPoints[k];
    p.flg = true;
    p.x = 100.0 * i;
    p.y = 60.0 * std::sin(1.3 * i) + 25.0 * i * (i % 2);
  }
}

// Whether OK draws anything for the kind on a figure of m points.
bool Draws(int kind, int m, bool closed) {
  TJGdata JG;
  Figure(m, closed, JG);
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = kind;
  in.aText = u"0.5";
  in.nText = u"7";
  for (int c = 0; c < m + 4; ++c) in.knots.push_back(IntToTxt(c));
  for (int c = 0; c < std::max(m, 1); ++c) in.weights.push_back(u"1.0");
  TPreview p;
  BuildPreview(in, 352, 326, p);
  return p.segmentCount + p.arcCount > 0;
}

// The points needed as --help lists them are the fewest with which each kind draws, open and
// closed: one point fewer draws nothing.
TEST(BatchHelp, KindsTableGivesThePointsEachKindNeeds) {
  const std::regex row(R"re(^ +([0-9]+)  .*?  +([0-9]+) +([0-9]+)$)re");
  std::istringstream table(BatchKindsTable());
  std::string line;
  std::getline(table, line);  // the heading
  int rows = 0;
  for (; std::getline(table, line); ++rows) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, row)) << line;
    const int kind = std::stoi(m[1]);
    ASSERT_EQ(kind, rows);
    for (const bool closed : {false, true}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (closed ? " closed" : " open"));
      const int need = std::stoi(m[closed ? 3 : 2]);
      EXPECT_TRUE(Draws(kind, need, closed)) << "draws nothing with " << need;
      EXPECT_FALSE(Draws(kind, need - 1, closed)) << "draws with " << need - 1;
    }
  }
  EXPECT_EQ(rows, kCurveKindCount);
}

}  // namespace
}  // namespace kq73::test
