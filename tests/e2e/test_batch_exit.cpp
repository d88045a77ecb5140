// kq73-batch's exit status, one row per case, each pinned to the words of --help's "Exit
// status" list for its code: a change of either the program or the help shows here.
#include <map>
#include <optional>

#include "e2e/test_batch_support.hpp"

namespace kq73::test {
namespace {

// --help's "Exit status" entries: code -> its text with the lines joined by single spaces.
std::map<int, std::string> ExitEntries(const std::string& help) {
  std::map<int, std::string> entries;
  const std::size_t start = help.find("Exit status:\n");
  // EXPECT with a separate return, because ASSERT cannot be used in a function that returns a
  // value. Without the return, npos + 13 would wrap to 12 and the parsing would start inside
  // unrelated text. Callers get an empty map, which fails their own checks.
  EXPECT_NE(start, std::string::npos);
  if (start == std::string::npos) return entries;
  // -1 means that no entry has begun yet; text before the first code is skipped below.
  int code = -1;
  // 13 is the length of "Exit status:\n", so the loop starts on the first line of the list. The
  // first empty line ends it.
  for (const std::string& line : SplitLines(help.substr(start + 13))) {
    if (line.empty()) break;
    std::size_t i = line.find_first_not_of(' ');
    // An entry begins with exactly two spaces, one digit and a space. In "  1  DIR is" the digit
    // at index 2 gives code 1 and the text starts at index 5. Other lines continue the entry above
    // them, and the size test keeps line[3] within the line.
    if (i == 2 && line.size() > 4 && line[2] >= '0' && line[2] <= '9' && line[3] == ' ') {
      code = line[2] - '0';
      i = line.find_first_not_of(' ', 3);
    }
    if (code < 0 || i == std::string::npos) continue;
    // The first text line of a code creates its entry and later ones are added after one space, so
    // words that the help wraps over two lines can still be found as one phrase.
    std::string& text = entries[code];
    if (!text.empty()) text += ' ';
    text += line.substr(i);
  }
  return entries;
}

struct ExitCase {
  const char* name;
  std::optional<std::string> exchange;  // DIR/JWC_TEMP.TXT; none: no file
  std::vector<std::string> args;        // DIR and AUX stand for the two folders
  int code;
  const char* helpWords;                // what --help says of this case under its code
};

class BatchExit : public Batch, public ::testing::WithParamInterface<ExitCase> {};

// Checks the help's wording first and the program second, so a row fails if either of them moves
// away from the other.
TEST_P(BatchExit, CodeIsTheOneHelpGives) {
  const ExitCase& c = GetParam();
  const std::map<int, std::string> entries = ExitEntries(Run({"--help"}).out);
  // Must stop the test, since entries.at() below throws for a code that is not listed.
  ASSERT_TRUE(entries.count(c.code)) << "--help lists no exit status " << c.code;
  EXPECT_NE(entries.at(c.code).find(c.helpWords), std::string::npos)
      << "--help's entry for " << c.code << " does not say: " << c.helpWords << "\n" << entries.at(c.code);
  // Without a value DIR stays empty, which the rows on a missing exchange file and those using
  // --input rely on.
  if (c.exchange) WriteExchange(*c.exchange);
  WriteBytes(aux.File("in.txt"), FixtureBytes("points-cp932.txt"));
  WriteBytes(aux.File("settings.dat"), "10\r\n20\r\n3\r\n0.25\r\n12\r\n");
  // A second name for the same file, which comparing paths as text cannot reveal. The rows using
  // it expect 1, found by looking at the files, while a picture spelt as the exchange file's own
  // path is a usage error, 2.
  std::filesystem::create_hard_link(aux.File("settings.dat"), aux.File("hard.dat"));
  std::filesystem::create_directory(aux.File("folder"));
  const Result r = Run(Expand(c.args));
  EXPECT_EQ(r.code, c.code);
  for (const std::string& line : r.errLines) EXPECT_EQ(line.rfind("kq73-batch: ", 0), 0u) << line;
  // Standard error must be empty for every row with code 0 except WarningsLeaveZero, which must
  // print something, as must every failing row. The exception goes by the row's name, so renaming
  // that row breaks it. std::string makes the comparison one of text, not of pointers.
  EXPECT_EQ(r.errLines.empty(), c.code == 0 && std::string(c.name) != "WarningsLeaveZero");
}

// Four points make one knot and one weight column fewer than five, so knots 0..7 and weights 0..3.
// The rows with "--knot 8=1" and "--weight 4=1" thus name the first column beyond each grid; more
// points here would make those columns valid.
const std::string kPoints = ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}});

// The row name is also the test name. To place a new row, ask whether the command line alone shows
// the fault, which gives 2, or whether it takes a look at the files, which gives 1.
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchExit,
    ::testing::Values(
        ExitCase{"Ok", kPoints, {"--kind", "1", "DIR"}, 0, "the run ended: OK"},
        ExitCase{"Cancel", kPoints, {"--cancel", "DIR"}, 0, "Cancel"},
        ExitCase{"Preview", kPoints, {"--preview", "AUX/p.svg", "DIR"}, 0, "--preview"},
        ExitCase{"WarningsLeaveZero", kPoints, {"--kind", "7", "--n", "0", "DIR"}, 0, "with warnings or without"},
        ExitCase{"Streams", std::nullopt, {"--kind", "1", "--input", "AUX/in.txt", "--output", "AUX/out.txt"}, 0,
                 "the run ended"},
        ExitCase{"DirMissing", std::nullopt, {"DIR/missing"}, 1, "DIR, the exchange file or the --input file is missing"},
        ExitCase{"DirIsAFile", kPoints, {"DIR/JWC_TEMP.TXT"}, 1, "DIR, the exchange file or the --input file is missing"},
        ExitCase{"NoExchangeFile", std::nullopt, {"--kind", "1", "DIR"}, 1, "the exchange file"},
        ExitCase{"InputMissing", std::nullopt, {"--input", "AUX/none.txt", "--output", "-"}, 1, "the --input file is missing"},
        ExitCase{"NotHq", "hd\r\n0 0 1 1\r\n", {"--kind", "1", "DIR"}, 1, "does not begin with \"hq\" (without --force)"},
        ExitCase{"KnotBeyondTheGrid", kPoints, {"--kind", "13", "--knot", "8=1", "DIR"}, 1,
                 "a --knot or --weight column is beyond the grid the points make"},
        ExitCase{"PointThatDoesNotExist", kPoints, {"--kind", "1", "--move-point", "9=0,0", "DIR"}, 1,
                 "a point option names a point that does not exist"},
        ExitCase{"PointWithoutPlace", kPoints, {"--move-point", "3", "DIR"}, 2, "a value of the wrong form"},
        ExitCase{"WeightBeyondTheGrid", kPoints, {"--weight", "4=1", "DIR"}, 1, "--weight column is beyond the grid"},
        ExitCase{"PictureIsAFolder", kPoints, {"--svg", "AUX/folder", "DIR"}, 1, "a picture FILE cannot be written"},
        ExitCase{"PictureIsTheSettingsByAnotherName", std::nullopt,
                 {"--input", "AUX/in.txt", "--output", "AUX/out.txt", "--settings", "AUX/settings.dat", "--svg", "AUX/hard.dat"},
                 1, "is the exchange or settings file under another name"},
        ExitCase{"SettingsAnotherNameOfTheOutput", std::nullopt,
                 {"--input", "AUX/in.txt", "--output", "AUX/settings.dat", "--settings", "AUX/hard.dat"}, 1,
                 "two of --input, --output, --settings and the picture reach the same file"},
        ExitCase{"OutputCannotBeWritten", std::nullopt, {"--input", "AUX/in.txt", "--output", "AUX/none/out.txt"}, 1,
                 "the --output file"},
        ExitCase{"UnknownOption", kPoints, {"--colour", "3", "DIR"}, 2, "an unknown option"},
        ExitCase{"KindOutOfRange", kPoints, {"--kind", "14", "DIR"}, 2, "a value of the wrong form"},
        ExitCase{"KnotWithoutColumn", kPoints, {"--knot", "x", "DIR"}, 2, "a value of the wrong form"},
        ExitCase{"PreviewWithCancel", kPoints, {"--preview", "AUX/p.svg", "--cancel", "DIR"}, 2,
                 "options that do not go together"},
        ExitCase{"InputWithDir", kPoints, {"--input", "AUX/in.txt", "--output", "-", "DIR"}, 2,
                 "options that do not go together"},
        ExitCase{"InputWithoutOutput", kPoints, {"--input", "AUX/in.txt"}, 2, "options that do not go together"},
        ExitCase{"TwoPicturesOnStandardOutput", kPoints, {"--input", "AUX/in.txt", "--output", "-", "--svg", "-"}, 2,
                 "options that do not go together"},
        ExitCase{"PictureNamedAsTheExchangeFile", kPoints, {"--svg", "DIR/./JWC_TEMP.TXT", "DIR"}, 2,
                 "a picture named as the exchange or settings file"},
        // Whatever the files hold: a wrong command line on a folder that does not exist is 2.
        ExitCase{"WrongWhateverTheFiles", std::nullopt, {"--kind", "99", "DIR/missing"}, 2,
                 "the command line is wrong whatever the files hold"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every exit status --help lists is pinned by a row above.
TEST_F(Batch, EveryExitStatusInTheHelpHasACase) {
  const auto entries = ExitEntries(Run({"--help"}).out);
  // The map's keys are distinct, so three entries that all lie in 0 to 2 are exactly 0, 1 and 2.
  // The rows themselves are not read here: a fourth status in the help fails this count, and the
  // new code then needs its own row above.
  EXPECT_EQ(entries.size(), 3u);
  for (const auto& [code, text] : entries) EXPECT_TRUE(code >= 0 && code <= 2) << code << ": " << text;
}

}  // namespace
}  // namespace kq73::test
