// kq73-batch's command line: help, version, the two forms of an option's value, "--", and
// every usage error and unwritable picture, each leaving the files as they were.
#include <sys/stat.h>

#include "e2e/test_batch_support.hpp"

namespace kq73::test {
namespace {

// The cases put the flag alone, before DIR and after DIR with other options. Each must exit 0 with
// nothing on standard error, although a command line without a DIR is otherwise a usage error.
TEST_F(Batch, HelpAndVersionAnswerWithoutTouchingAnyFile) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  // Taken after the exchange file is written, so the setup does not count as a change, and once
  // for all cases, so a file touched by one case also fails the later ones.
  const auto before = Snapshot(dir.Path());
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string outStart;
  } cases[] = {
      {"--help", {"--help"}, "Usage: kq73-batch"},
      {"-h", {"-h"}, "Usage: kq73-batch"},
      {"help after DIR", {"DIR", "--kind", "1", "--help"}, "Usage: kq73-batch"},
      {"--version", {"--version"}, std::string("kq73-batch ") + KQ73_PROJECT_VERSION + " (MIT License)\n"},
      {"version before DIR", {"--version", "DIR"}, std::string("kq73-batch ") + KQ73_PROJECT_VERSION + " (MIT License)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(Expand(c.args));
    EXPECT_EQ(r.code, 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test. For
    // --version the prefix holds the whole line with its line end; for --help it is only the first
    // words.
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out.substr(0, 80);
    EXPECT_TRUE(r.errLines.empty());
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// What a scripting user looks for in --help: every option, the ranges, the exit codes.
TEST_F(Batch, HelpNamesEveryOptionRangeAndExitCode) {
  const std::string help = Run({"--help"}).out;
  // The spaces and punctuation in a needle belong to the search. "0 to 1," keeps its comma because
  // "0 to 13" would satisfy a bare "0 to 1", and the spaces around "--" keep it from matching the
  // start of an option name.
  for (const char* needle :
       {"--kind K", "--a TEXT", "--n TEXT", "--knot J=TEXT", "--weight J=TEXT", "--curve-attribute",
        "--no-curve-attribute", "--cancel", "--svg FILE", "--preview FILE", "--help", "--version", "  --  ",
        "0 to 13", "0 to 1,", "1 to 10000", "8 characters", "Exit status", "  0  ", "  1  ", "  2  ", "Example",
        "kq73-batch: warning: "})
    EXPECT_NE(help.find(needle), std::string::npos) << needle;
}

// "--opt=value" and "--opt value" are the same run.
TEST_F(Batch, EqualsFormGivesTheSameRun) {
  // The knot row shows that only the first "=" parts option from value: "--knot=5=4.5" must give
  // the value "5=4.5". The last row shows that an empty value is still a value in both forms.
  const struct {
    const char* name;
    std::vector<std::string> spaced, joined;
  } cases[] = {
      {"kind a n", {"--kind", "1", "--a", "0.75", "--n", "6"}, {"--kind=1", "--a=0.75", "--n=6"}},
      {"knot weight", {"--kind", "13", "--knot", "5=4.5", "--weight", "2=3"}, {"--kind=13", "--knot=5=4.5", "--weight=2=3"}},
      {"empty n", {"--n", ""}, {"--n="}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
      // Both runs need the same start. A run rewrites the exchange file, so it is put back, and
      // the settings file left by the run before is removed so that its values cannot reach the
      // next one. Removing a file that is not there is no error.
      WriteExchange(FixtureBytes("points-cp932.txt"));
      std::filesystem::remove(dir.File("kq73.dat"));
      std::vector<std::string> args = k == 0 ? c.spaced : c.joined;
      args.push_back(Dir());
      EXPECT_EQ(Run(args).code, 0);
      // Both files go into one string, so a difference in either the drawing or the saved settings
      // makes the two forms unequal.
      files[k] = ReadBytes(dir.File("JWC_TEMP.TXT")) + ReadBytes(dir.File("kq73.dat"));
    }
    EXPECT_EQ(files[0], files[1]);
  }
}

// After "--" a DIR may begin with '-'.
TEST_F(Batch, DoubleDashEndsTheOptions) {
  const std::filesystem::path odd = aux.File("-folder");
  std::filesystem::create_directory(odd);
  WriteBytes(odd / "JWC_TEMP.TXT", FixtureBytes("points-cp932.txt"));
  // The folder is given by its bare name, with AUX as the run's working directory, because only
  // then does the argument begin with "-". Without "--" it is taken for an option and refused.
  EXPECT_EQ(Run({"--kind", "1", "-folder"}, aux.Path().string()).code, 2);
  EXPECT_EQ(Run({"--kind", "1", "--", "-folder"}, aux.Path().string()).code, 0);
  // A first line of "hd" shows that the run really reached this folder and wrote its result there;
  // exit 0 alone would not show which folder was used.
  EXPECT_EQ(CrLfLines(ReadBytes(odd / "JWC_TEMP.TXT")).at(0), "hd");
  // After "--" even "--cancel" is a folder name, and a second one is one DIR too many.
  EXPECT_EQ(Run({"--", "-folder", "--cancel"}, aux.Path().string()).code, 2);
}

// A usage error says so in one line, touches no file and exits 2.
struct UsageCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique among the rows
  // and made of letters, digits or underscores only.
  const char* name;
  std::vector<std::string> args;  // DIR and AUX stand for the program folder and a second folder
};

class BatchUsage : public Batch, public ::testing::WithParamInterface<UsageCase> {};

// The folder holds a usable exchange file and settings, so a command line that slipped past the
// checks would go on to a real run and change them. Unchanged snapshots therefore show that the
// refusal came first.
TEST_P(BatchUsage, ExitsTwoWithOneLineAndTouchesNoFile) {
  WriteExchange(FixtureBytes("points-cp932.txt"));  // five points: knots 0..8, weights 0..4
  // The literal is split after \xBF because a hex escape takes every hex digit that follows;
  // joined to "10" it would be read as one escape too large for a char.
  WriteSettings("\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n");
  std::filesystem::create_symlink(dir.File("JWC_TEMP.TXT"), aux.File("link.txt"));
  std::filesystem::create_hard_link(dir.File("kq73.dat"), aux.File("hard.dat"));
  const auto before = Snapshot(dir.Path());
  // Several rows name pictures in AUX, so this folder is compared as well: a refused run may not
  // leave a p.svg behind.
  const auto auxBefore = Snapshot(aux.Path());
  const Result r = Run(Expand(GetParam().args));
  EXPECT_EQ(r.code, 2);
  // ASSERT, not EXPECT: the next line reads errLines[0], which does not exist if the run printed
  // nothing.
  ASSERT_EQ(r.errLines.size(), 1u);
  const std::string& line = r.errLines[0];
  EXPECT_EQ(line.rfind("kq73-batch: ", 0), 0u) << line;
  // 13 is the length of " (see --help)". A shorter line is compared whole, since size() - 13 would
  // wrap round to a huge position and substr would throw.
  EXPECT_EQ(line.size() >= 13 ? line.substr(line.size() - 13) : line, " (see --help)") << line;
  // The prefix checked above also begins every "kq73-batch: warning: " line, so a warning has to
  // be ruled out separately.
  EXPECT_EQ(line.find("warning"), std::string::npos) << line;
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(Snapshot(dir.Path()), before);
  EXPECT_EQ(Snapshot(aux.Path()), auxBefore);
}

// Each row is wrong by its command line alone, whatever the files hold. A column of -1 belongs
// here because no grid has it, while a column past the end of the grid depends on the points and
// exits 1 instead.
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchUsage,
    ::testing::Values(UsageCase{"UnknownOption", {"--colour", "3", "DIR"}},
                      UsageCase{"UnknownShortOption", {"-x", "DIR"}},
                      UsageCase{"UnknownOptionWithValue", {"--colour=3", "DIR"}},
                      UsageCase{"KindFourteen", {"--kind", "14", "DIR"}},
                      UsageCase{"KindFourteenJoined", {"--kind=14", "DIR"}},
                      UsageCase{"KindNegative", {"--kind", "-1", "DIR"}},
                      UsageCase{"KindNotANumber", {"--kind", "one", "DIR"}},
                      UsageCase{"KindEmpty", {"--kind=", "DIR"}},
                      UsageCase{"KindWithoutValue", {"DIR", "--kind"}},
                      UsageCase{"FlagWithValue", {"--cancel=yes", "DIR"}},
                      UsageCase{"HelpWithValue", {"--help=all", "DIR"}},
                      UsageCase{"NoDir", {"--kind", "1"}},
                      UsageCase{"OnlyDoubleDash", {"--"}},
                      UsageCase{"TwoDirs", {"DIR", "DIR"}},
                      UsageCase{"WeightNegativeColumn", {"--weight", "-1=2", "DIR"}},
                      UsageCase{"KnotWithoutEquals", {"--knot", "3", "DIR"}},
                      UsageCase{"SvgWithoutFile", {"DIR", "--svg"}},
                      UsageCase{"SvgEmpty", {"--svg=", "DIR"}},
                      UsageCase{"PreviewWithCancel", {"--preview", "AUX/p.svg", "--cancel", "DIR"}},
                      UsageCase{"PreviewWithSvg", {"--preview", "AUX/p.svg", "--svg", "AUX/q.svg", "DIR"}},
                      UsageCase{"SvgIsTheExchangeFile", {"--svg", "DIR/JWC_TEMP.TXT", "DIR"}},
                      UsageCase{"CancelSvgIsTheExchangeFile", {"--cancel", "--svg", "DIR/JWC_TEMP.TXT", "DIR"}},
                      UsageCase{"SvgIsTheExchangeFileSpeltOtherwise", {"--svg", "DIR/./JWC_TEMP.TXT", "DIR/"}},
                      UsageCase{"SvgIsTheSettingsFile", {"--svg=DIR/kq73.dat", "DIR"}},
                      UsageCase{"PreviewIsTheExchangeFile", {"--preview", "DIR/JWC_TEMP.TXT", "DIR"}},
                      UsageCase{"DryRunWithCancel", {"--dry-run", "--cancel", "DIR"}},
                      UsageCase{"DryRunWithSvg", {"--dry-run", "--svg", "AUX/p.svg", "DIR"}},
                      UsageCase{"DryRunWithPreview", {"--dry-run", "--preview", "AUX/p.svg", "DIR"}},
                      UsageCase{"DryRunWithOutput", {"--dry-run", "--input", "AUX/in.txt", "--output", "AUX/o.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing exchange file ends the run before anything is written: no file appears in DIR.
TEST_F(Batch, MissingExchangeFileExitsOneAndCreatesNothing) {
  const struct {
    const char* name;
    bool settings;
    std::vector<std::string> args;
  } cases[] = {
      {"empty folder", false, {"--kind", "1", "DIR"}},
      {"with settings", true, {"--cancel", "DIR"}},
      {"with a picture", false, {"--svg", "AUX/p.svg", "DIR"}},
      {"with a preview", true, {"--preview", "AUX/p.svg", "DIR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the settings a previous case wrote, so a row with settings set to false really starts
    // without the file.
    std::filesystem::remove(dir.File("kq73.dat"));
    if (c.settings) WriteSettings("10\r\n20\r\n3\r\n0.25\r\n12\r\n");
    // Taken anew in each case, because the folder's starting content depends on the row's settings
    // flag.
    const auto before = Snapshot(dir.Path());
    const Result r = Run(Expand(c.args));
    // 1 and not 2: the command line is in order, and it is the folder's content that stops the
    // run.
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.errLines.size(), 1u);
    EXPECT_NE(r.errLines[0].find("JWC_TEMP.TXT"), std::string::npos) << r.errLines[0];
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_FALSE(std::filesystem::exists(aux.File("p.svg")));
  }
}

// A picture that cannot be written is found before the exchange file is rewritten: the run
// ends at once (a pipe is never opened), exit 1, and both files stay as they were.
TEST_F(Batch, UnwritablePictureLeavesTheFilesAsTheyWere) {
  // Opening a pipe for writing waits until someone reads it, and nobody does here, so a run that
  // opened it would hang instead of failing.
  ASSERT_EQ(mkfifo(aux.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(aux.File("folder"));
  // The link itself exists but the folder "nowhere" does not, so following the link leads to no
  // file and to no place where one could be made.
  std::filesystem::create_symlink(aux.File("nowhere/p.svg"), aux.File("dangling.svg"));
  const struct {
    const char* name;
    std::string option, target;
  } cases[] = {
      {"a folder", "--svg", "AUX/folder"},
      {"a missing folder", "--svg", "AUX/missing/p.svg"},
      {"a pipe", "--svg", "AUX/fifo"},
      {"a pipe for the preview", "--preview", "AUX/fifo"},
      {"a device", "--svg", "/dev/null"},
      {"a link to nothing", "--svg", "AUX/dangling.svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string exchange = FixtureBytes("points-cp932.txt");
    WriteExchange(exchange);
    WriteSettings("10\r\n20\r\n3\r\n0.25\r\n12\r\n");
    const auto before = Snapshot(dir.Path());
    const auto auxBefore = Snapshot(aux.Path());
    const Result r = Run(Expand({"--kind", "1", c.option, c.target, "DIR"}));
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.errLines.size(), 1u);
    // The message must give the picture's path as it stood on the command line, with AUX already
    // replaced by the real folder.
    EXPECT_NE(r.errLines[0].find(Expand(c.target)), std::string::npos) << r.errLines[0];
    EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), exchange);
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(Snapshot(aux.Path()), auxBefore);
  }
  // The device lies outside both snapshots, so this checks on its own that no run replaced it with
  // a regular file.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// An existing picture is replaced; one in a new file is created.
TEST_F(Batch, PictureReplacesARegularFile) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  WriteBytes(aux.File("old.svg"), "old picture");
  EXPECT_EQ(Run(Expand({"--kind", "1", "--svg", "AUX/old.svg", "DIR"})).code, 0);
  // The old content does not begin with "<?xml", so this start can only come from the new picture.
  EXPECT_EQ(ReadBytes(aux.File("old.svg")).rfind("<?xml", 0), 0u);
}

}  // namespace
}  // namespace kq73::test
