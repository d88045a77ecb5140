// kq73-batch on files outside a program folder (--input, --output, --settings, pictures on
// standard output), the refusal of a file that is not a fresh exchange file or of named files
// that meet, the staging folder's life, and what a failed write leaves and says.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "e2e/test_batch_support.hpp"
#include "platform/platform.hpp"

namespace kq73::test {
namespace {

const std::string kSettings = "\xEF\xBB\xBF" "10\r\n20\r\n3\r\n0.25\r\n12\r\n1\r\n0\r\n";

// One run in each form: the bytes of the exchange file (and settings file) after it.
struct RunBytes {
  int code = -1;
  std::string exchange, settings, err;
};

class BatchStreams : public Batch {
 protected:
  // The run on DIR.
  RunBytes InPlace(const std::string& exchange, const std::string* settings, std::vector<std::string> args) {
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    WriteExchange(exchange);
    if (settings) WriteSettings(*settings);
    args.push_back(Dir());
    const Result r = Run(args);
    return {r.code, ReadBytes(dir.File("JWC_TEMP.TXT")), ReadBytes(dir.File("kq73.dat")), Joined(r)};
  }
  // The run through a pipe: --input - --output -, with --settings when settings are given.
  RunBytes Piped(const std::string& exchange, const std::string* settings, std::vector<std::string> args) {
    Clear();
    WriteBytes(aux.File("in.txt"), exchange);
    if (settings) {
      WriteBytes(aux.File("s.dat"), *settings);
      args.insert(args.end(), {"--settings", Aux("s.dat")});
    }
    args.insert(args.end(), {"--input", "-", "--output", "-"});
    const Result r = Run(args, "", Aux("in.txt"));
    return {r.code, r.out, settings ? ReadBytes(aux.File("s.dat")) : std::string(), Joined(r)};
  }
  // The run from one file into another.
  RunBytes Files(const std::string& exchange, std::vector<std::string> args, bool sameFile) {
    Clear();
    WriteBytes(aux.File("in.txt"), exchange);
    const std::string output = sameFile ? Aux("in.txt") : Aux("out.txt");
    args.insert(args.end(), {"--input", Aux("in.txt"), "--output", output});
    const Result r = Run(args);
    return {r.code, ReadBytes(output), {}, Joined(r)};
  }
  void Clear() {
    for (const auto& e : std::filesystem::directory_iterator(aux.Path())) std::filesystem::remove_all(e.path());
  }
  static std::string Joined(const Result& r) {
    std::string all;
    for (const std::string& l : r.errLines) all += l + "\n";
    return all;
  }
};

// The pipe writes the bytes the run on a folder writes, for OK and Cancel, each kind of
// setting and a file of another encoding; the settings file given with --settings ends as
// DIR/kq73.dat does.
TEST_F(BatchStreams, PipeAndFilesWriteTheBytesOfTheRunOnAFolder) {
  const struct {
    const char* name;
    std::string fixture;
    std::vector<std::string> args;
    std::size_t lines = 0;  // line entities added, so that the file spans several pieces of reading
  } cases[] = {
      {"cardinal", "points-cp932.txt", {"--kind", "1"}},
      {"several pieces", "points-cp932.txt", {"--kind", "1"}, 150000},
      {"several pieces, cancel", "points-cp932.txt", {"--cancel"}, 150000},
      {"arcs", "points-cp932.txt", {"--kind", "0", "--n", "3"}},
      {"nurbs with cells", "points-cp932.txt", {"--kind", "13", "--knot", "5=4.5", "--weight", "2=3"}},
      {"polyline block", "points-cp932.txt", {"--kind", "6", "--curve-attribute"}},
      {"stored kind", "points-cp932.txt", {}},
      {"cancel", "points-cp932.txt", {"--cancel", "--kind", "2"}},
      {"utf-16", "entities-utf16le.txt", {"--kind", "9"}},
  };
  for (const auto& c : cases) {
    for (const bool withSettings : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withSettings ? " with settings" : " without settings"));
      std::string exchange = FixtureBytes(c.fixture);
      for (std::size_t k = 0; k < c.lines; ++k) exchange += " 1000.25 -2000.5 3000.75 4000.125\r\n";
      const std::string* settings = withSettings ? &kSettings : nullptr;
      const RunBytes folder = InPlace(exchange, settings, c.args);
      ASSERT_EQ(folder.code, 0) << folder.err;
      const RunBytes pipe = Piped(exchange, settings, c.args);
      EXPECT_EQ(pipe.code, 0) << pipe.err;
      EXPECT_EQ(pipe.err, folder.err);
      EXPECT_EQ(pipe.exchange, folder.exchange);
      if (withSettings) {
        EXPECT_EQ(pipe.settings, folder.settings);
      } else {
        // Nothing but the input is left in AUX: no settings file was written anywhere here.
        EXPECT_EQ(Snapshot(aux.Path()), (std::map<std::string, std::string>{{"in.txt", exchange}}));
      }
      if (!withSettings) {
        for (const bool same : {false, true}) {
          const RunBytes files = Files(exchange, c.args, same);
          EXPECT_EQ(files.code, 0) << files.err;
          EXPECT_EQ(files.exchange, folder.exchange) << (same ? "output onto the input" : "output beside the input");
        }
      }
    }
  }
}

// --svg - and --preview - put the picture on standard output when the curve goes elsewhere:
// the same picture the run on a folder draws into a file.
TEST_F(BatchStreams, PictureOnStandardOutput) {
  const std::string exchange = FixtureBytes("points-cp932.txt");
  for (const char* option : {"--svg", "--preview"}) {
    SCOPED_TRACE(option);
    WriteExchange(exchange);
    std::filesystem::remove(dir.File("kq73.dat"));
    ASSERT_EQ(Run({"--kind", "1", option, Aux("p.svg"), Dir()}).code, 0);
    const std::string picture = ReadBytes(aux.File("p.svg"));
    WriteExchange(exchange);
    std::filesystem::remove(dir.File("kq73.dat"));
    const Result inDir = Run({"--kind", "1", option, "-", Dir()});
    EXPECT_EQ(inDir.code, 0);
    EXPECT_EQ(inDir.out, picture);
    WriteBytes(aux.File("in.txt"), exchange);
    std::vector<std::string> args = {"--kind", "1", option, "-", "--input", Aux("in.txt")};
    if (std::string(option) == "--svg") args.insert(args.end(), {"--output", Aux("out.txt")});
    const Result piped = Run(args);
    EXPECT_EQ(piped.code, 0);
    EXPECT_EQ(piped.out, picture);
    EXPECT_FALSE(std::filesystem::exists(aux.Path() / "-"));
  }
}

// Only a file that begins with "hq" (after a byte-order mark) is run on; anything else is
// refused with status 1 and left as it was, unless --force is given. An empty file is refused
// even with --force: it holds nothing to run on.
TEST_F(BatchStreams, RefusesWhatIsNotAFreshExchangeFile) {
  const std::string points = FixtureBytes("points-cp932.txt");
  const struct {
    const char* name;
    std::string bytes;
    bool fresh;
    const char* says = "\"hq\"";
  } cases[] = {
      {"Jw_cad's file", points, true},
      {"UTF-8 mark", "\xEF\xBB\xBF" + points, true},
      {"UTF-16 LE mark", FixtureBytes("entities-utf16le.txt"), true},
      {"UTF-16 BE mark", FixtureBytes("entities-utf16be.txt"), true},
      {"only hq", "hq", true},
      {"kq73's own output", "hd\r\nlg0\r\n0 0 10 10\r\n", false},
      {"a text", "# README\n\nhq\n", false},
      {"hq not alone", "hqx\r\nhp1 0 0\r\n", false},
      {"hq after a space", " hq\r\n", false},
      {"empty", "", false, "is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(aux.File("p.svg"));
    WriteExchange(c.bytes);
    WriteSettings(kSettings);
    const auto before = Snapshot(dir.Path());
    const Result r = Run({"--kind", "1", "--svg", Aux("p.svg"), Dir()});
    if (c.fresh) {
      EXPECT_EQ(r.code, 0);
      continue;
    }
    const bool empty = c.bytes.empty();
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.errLines.size(), 1u);
    EXPECT_NE(r.errLines[0].find(c.says), std::string::npos) << r.errLines[0];
    EXPECT_EQ(r.errLines[0].find("--force") != std::string::npos, !empty) << r.errLines[0];
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_FALSE(std::filesystem::exists(aux.File("p.svg")));
    // The same through a pipe: nothing on standard output, no output file.
    WriteBytes(aux.File("in.txt"), c.bytes);
    const Result piped = Run({"--kind", "1", "--input", "-", "--output", Aux("out.txt")}, "", Aux("in.txt"));
    EXPECT_EQ(piped.code, 1);
    EXPECT_NE(Joined(piped).find(c.says), std::string::npos) << Joined(piped);
    EXPECT_FALSE(std::filesystem::exists(aux.File("out.txt")));
    // --force runs on it, unless there is nothing to run on.
    const Result forced = Run({"--kind", "1", "--force", Dir()});
    if (empty) {
      EXPECT_EQ(forced.code, 1);
      EXPECT_EQ(Snapshot(dir.Path()), before);
      continue;
    }
    EXPECT_EQ(forced.code, 0);
    EXPECT_EQ(Lines("JWC_TEMP.TXT").at(0), "hd");
  }
}

// A second run on the same folder finds the first run's curve and leaves it.
TEST_F(BatchStreams, SecondRunKeepsTheFirstCurve) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  ASSERT_EQ(Run({"--kind", "1", Dir()}).code, 0);
  const std::string curve = ReadBytes(dir.File("JWC_TEMP.TXT"));
  EXPECT_EQ(Run({"--kind", "1", Dir()}).code, 1);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), curve);
}

// Files that cannot be read or written end the run with status 1 and a line naming them.
TEST_F(BatchStreams, MissingInputAndUnwritableOutput) {
  WriteBytes(aux.File("in.txt"), FixtureBytes("points-cp932.txt"));
  std::filesystem::create_directory(aux.File("folder"));
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {"missing input", {"--input", "AUX/missing.txt", "--output", "AUX/out.txt"}, "AUX/missing.txt"},
      {"input is a folder", {"--input", "AUX/folder", "--output", "AUX/out.txt"}, "AUX/folder"},
      {"output in a missing folder", {"--input", "AUX/in.txt", "--output", "AUX/none/out.txt"}, "AUX/none/out.txt"},
      {"output is a folder", {"--input", "AUX/in.txt", "--output", "AUX/folder"}, "AUX/folder"},
      {"settings in a missing folder", {"--input", "AUX/in.txt", "--output", "AUX/out.txt", "--settings", "AUX/none/s.dat"},
       "AUX/none/s.dat"},
      {"settings is a folder", {"--input", "AUX/in.txt", "--output", "AUX/out.txt", "--settings", "AUX/folder"},
       "AUX/folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot(aux.Path());
    const Result r = Run(Expand(c.args));
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.errLines.size(), 1u);
    EXPECT_NE(r.errLines[0].find(Expand(c.named)), std::string::npos) << r.errLines[0];
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Snapshot(aux.Path()), before);
  }
}

// Two of --input, --output, --settings and the picture that reach the same file through a link
// (or a second name) are refused before anything is written: one would be written over the
// other. The --input and --output files alone may be one file.
TEST_F(BatchStreams, NamedFilesThatMeetAreRefused) {
  namespace fs = std::filesystem;
  const std::string input = FixtureBytes("points-cp932.txt");
  const struct {
    const char* name;
    std::function<void()> make;  // links made in AUX besides in.txt, out.txt and s.dat
    std::vector<std::string> args;
    std::string names;  // the message names these two
  } cases[] = {
      {"settings a link to the output", [&] { fs::create_symlink("out.txt", aux.File("s-link.dat")); },
       {"--settings", "AUX/s-link.dat"}, "--output AUX/out.txt and --settings AUX/s-link.dat"},
      {"settings a link to the input", [&] { fs::create_symlink(aux.File("in.txt"), aux.File("s-link.dat")); },
       {"--settings", "AUX/s-link.dat"}, "--input AUX/in.txt and --settings AUX/s-link.dat"},
      {"output a link to the settings", [&] { fs::create_symlink("s.dat", aux.File("o-link.txt")); },
       {"--settings", "AUX/s.dat", "--output", "AUX/o-link.txt"}, "--output AUX/o-link.txt and --settings AUX/s.dat"},
      {"settings a second name of the input", [&] { fs::create_hard_link(aux.File("in.txt"), aux.File("s-hard.dat")); },
       {"--settings", "AUX/s-hard.dat"}, "--input AUX/in.txt and --settings AUX/s-hard.dat"},
      {"a new settings file where a dangling output link points",
       [&] { fs::create_symlink(aux.File("new.dat"), aux.File("o-dangling.txt")); },
       {"--settings", "AUX/new.dat", "--output", "AUX/o-dangling.txt"}, "--output AUX/o-dangling.txt and --settings AUX/new.dat"},
      {"the picture a link to the input", [&] { fs::create_symlink("in.txt", aux.File("p-link.svg")); },
       {"--svg", "AUX/p-link.svg"}, "--input AUX/in.txt and --svg AUX/p-link.svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    WriteBytes(aux.File("in.txt"), input);
    WriteBytes(aux.File("out.txt"), "the old output");
    WriteBytes(aux.File("s.dat"), kSettings);
    c.make();
    const auto before = Snapshot(aux.Path());
    std::vector<std::string> args = {"--kind", "1", "--input", "AUX/in.txt"};
    if (std::find(c.args.begin(), c.args.end(), "--output") == c.args.end()) args.insert(args.end(), {"--output", "AUX/out.txt"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(Expand(args));
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.errLines.size(), 1u);
    EXPECT_NE(r.errLines[0].find(Expand(c.names)), std::string::npos) << r.errLines[0];
    EXPECT_NE(r.errLines[0].find("nothing was written"), std::string::npos) << r.errLines[0];
    EXPECT_EQ(Snapshot(aux.Path()), before);
  }
  // The output onto the input itself (also through a link) is the exchange file replaced.
  Clear();
  WriteBytes(aux.File("in.txt"), input);
  fs::create_symlink("in.txt", aux.File("in-link.txt"));
  EXPECT_EQ(Run({"--kind", "1", "--input", Aux("in.txt"), "--output", Aux("in-link.txt")}).code, 0);
  EXPECT_EQ(CrLfLines(ReadBytes(aux.File("in.txt"))).at(0), "hd");
}

// kq73-batch started with a temporary folder of the test's and standard input a pipe the test
// holds open: what it has staged so far waits for the rest of the input.
struct HeldRun {
  pid_t pid = -1;
  int input = -1;  // the pipe's end the test writes
};
HeldRun StartHeld(const std::vector<std::string>& args, const std::filesystem::path& tmp, const std::filesystem::path& err) {
  int p[2];
  if (::pipe(p) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[0], 0);
    ::close(p[0]);
    ::close(p[1]);
    if (FILE* f = std::freopen("/dev/null", "w", stdout)) (void)f;
    if (FILE* f = std::freopen(err.c_str(), "w", stderr)) (void)f;
    ::setenv("TMPDIR", tmp.c_str(), 1);
    std::vector<std::string> copies(args);
    std::string program = KQ73_BATCH;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(p[0]);
  return {pid, p[1]};
}

// The staging folders in tmp (each holds the run's files).
std::vector<std::filesystem::path> StagingFolders(const std::filesystem::path& tmp) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(tmp)) found.push_back(e.path());
  return found;
}

// A stream run ended by interrupt, terminate or hang-up while it stages its input removes its
// staging folder (the copy of the input) and still ends by that signal; one killed outright
// leaves it, and the next run removes it. Every failed run removes its folder too.
TEST_F(BatchStreams, StagingFolderGoesWithTheRun) {
  namespace fs = std::filesystem;
  const fs::path tmp = aux.File("tmp");
  fs::create_directory(tmp);
  // More than a piece of reading, so that the run stages the first piece and waits for more.
  std::string head = FixtureBytes("points-cp932.txt");
  while (head.size() < platform::kReadPieceBytes + 4096) head += " 1000.25 -2000.5 3000.75 4000.125\r\n";
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(sig);
    const HeldRun run = StartHeld({"--kind", "1", "--input", "-", "--output", Aux("out.txt")}, tmp, aux.File("err.txt"));
    ASSERT_GT(run.pid, 0);
    ASSERT_EQ(::write(run.input, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // Wait until the staging folder holds the first piece.
    bool staged = false;
    for (int i = 0; i < 2000 && !staged; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::error_code ec;
      for (const fs::path& f : StagingFolders(tmp))
        for (const auto& e : fs::directory_iterator(f, ec))
          staged = staged || (e.path().filename().string().rfind(".kq73-", 0) == 0 && e.is_regular_file() &&
                              e.file_size() >= platform::kReadPieceBytes);
    }
    EXPECT_TRUE(staged) << "the run staged nothing";
    ::kill(run.pid, sig);
    ::close(run.input);
    int status = 0;
    ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    EXPECT_FALSE(fs::exists(aux.File("out.txt")));
    if (sig != SIGKILL) {
      EXPECT_TRUE(StagingFolders(tmp).empty());
    }
  }
  ASSERT_EQ(StagingFolders(tmp).size(), 1u) << "the killed run's folder";
  // The next run removes the killed run's folder; a failed run (not an exchange file) and a
  // successful one leave none of their own.
  WriteBytes(aux.File("in.txt"), "not an exchange file");
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const Result failed = Run({"--kind", "1", "--input", Aux("in.txt"), "--output", Aux("out.txt")});
  WriteBytes(aux.File("in.txt"), FixtureBytes("points-cp932.txt"));
  const Result worked = Run({"--kind", "1", "--input", Aux("in.txt"), "--output", Aux("out.txt")});
  ::unsetenv("TMPDIR");
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(worked.code, 0);
  EXPECT_TRUE(StagingFolders(tmp).empty());
}

// --output -: standard output receives the finished exchange file or, when writing to it fails
// (a full disk, a file size limit, a reader that went away), the message says what it holds:
// a regular file is cut back to where it stood, so it receives nothing of a cut file.
TEST_F(BatchStreams, StandardOutputHoldsTheWholeFileOrTheMessageSaysWhat) {
  namespace fs = std::filesystem;
  WriteBytes(aux.File("in.txt"), FixtureBytes("points-cp932.txt"));
  const std::vector<std::string> args = {"--kind", "1", "--n", "2000", "--input", Aux("in.txt"), "--output", "-"};
  const Result whole = Run(args);
  ASSERT_EQ(whole.code, 0);
  ASSERT_GT(whole.out.size(), 200000u);
  const std::string cmd = "timeout 60 " + Quote(KQ73_BATCH) + [&] {
    std::string a;
    for (const std::string& x : args) a += " " + Quote(x);
    return a;
  }();
  const std::string err = Aux("err.txt"), stdoutFile = Aux("stdout.txt");
  const auto errText = [&] { return ReadBytes(err); };

  // A full disk at standard output: nothing reached it.
  if (fs::exists("/dev/full")) {
    EXPECT_NE(std::system((cmd + " >/dev/full 2>" + Quote(err)).c_str()), 0);
    EXPECT_NE(errText().find("could not write the exchange file to standard output: disk full; standard output received "
                             "nothing of it"),
              std::string::npos)
        << errText();
  }
  // A regular file that reaches its size limit part-way: cut back to what it held before. (A
  // small curve, which fits under the limit in the staging folder.)
  const Result small = Run({"--kind", "1", "--input", Aux("in.txt"), "--output", "-"});
  ASSERT_EQ(small.code, 0);
  ASSERT_GT(small.out.size(), 1000u);
  const std::string before(64 * 1024 - small.out.size() / 2, '.');
  WriteBytes(stdoutFile, before);
  const std::string smallCmd = "timeout 60 " + Quote(KQ73_BATCH) + " --kind 1 --input " + Quote(Aux("in.txt")) + " --output -";
  const int rc = std::system(("ulimit -f 64 && " + smallCmd + " >>" + Quote(stdoutFile) + " 2>" + Quote(err)).c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << errText();
  EXPECT_TRUE(ReadBytes(stdoutFile) == before) << ReadBytes(stdoutFile).size() << " bytes";
  EXPECT_NE(errText().find("standard output received nothing of it"), std::string::npos) << errText();
  // A pipe whose reader goes away after a part: the message says how much reached it.
  const std::string head = "head -c 1000 >" + Quote(Aux("head.txt"));
  std::system(("bash -c " + Quote("set -o pipefail; " + cmd + " 2>" + Quote(err) + " | " + head)).c_str());
  EXPECT_EQ(ReadBytes(aux.File("head.txt")), whole.out.substr(0, 1000));
  EXPECT_NE(errText().find(" of its " + std::to_string(whole.out.size()) + " bytes reached standard output"),
            std::string::npos)
      << errText();
}

// A failed write names the file it was writing: the staging folder when the run's own copies
// could not be written there (here a file size limit smaller than the input or the curve), the
// --input file never. --stats prints nothing after a failure.
TEST_F(BatchStreams, FailedWriteNamesTheFileAndStatsStaySilent) {
  namespace fs = std::filesystem;
  const fs::path tmp = aux.File("tmp");
  fs::create_directory(tmp);
  std::string big = FixtureBytes("points-cp932.txt");
  while (big.size() < 200 * 1024) big += " 1000.25 -2000.5 3000.75 4000.125\r\n";
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> args;
  } cases[] = {
      {"the input does not fit", big, {"--kind", "1"}},
      {"the curve does not fit", FixtureBytes("points-cp932.txt"), {"--kind", "1", "--n", "5000", "--stats"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(aux.File("in.txt"), c.input);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--input", Aux("in.txt"), "--output", Aux("out.txt"), "--settings", Aux("s.dat")});
    const Result r = Run(args, "", "", "export TMPDIR=" + Quote(tmp.string()) + " && ulimit -f 100 && ");
    EXPECT_EQ(r.code, 1);
    ASSERT_FALSE(r.errLines.empty());
    const std::string& last = r.errLines.back();
    EXPECT_NE(last.find("the staging folder " + tmp.string() + "/kq73-batch-"), std::string::npos) << last;
    EXPECT_EQ(last.find("could not write " + Aux("in.txt")), std::string::npos) << last;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(aux.File("out.txt")));
    EXPECT_FALSE(fs::exists(aux.File("s.dat"))) << "nothing was written, the settings neither";
    EXPECT_TRUE(StagingFolders(tmp).empty());
  }
}

// On DIR the dialog saves the settings when it closes, also after the exchange file could not
// be written: the message says so.
TEST_F(BatchStreams, FailedSaveInTheFolderSaysTheSettingsWereSaved) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  const std::string before = ReadBytes(dir.File("JWC_TEMP.TXT"));
  const Result r = Run({"--kind", "1", "--n", "5000", Dir()}, "", "", "ulimit -f 100 && ");
  EXPECT_EQ(r.code, 1);
  ASSERT_FALSE(r.errLines.empty());
  EXPECT_NE(r.errLines.back().find("the settings were saved in " + dir.File("kq73.dat").string()), std::string::npos)
      << r.errLines.back();
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), before);
  EXPECT_TRUE(std::filesystem::exists(dir.File("kq73.dat")));
}

// --dry-run computes what OK would write and writes no file: --stats reports the same lines
// as the run that presses OK, on DIR and with --input.
TEST_F(BatchStreams, DryRunReportsWhatOkWritesAndWritesNothing) {
  const std::string points = FixtureBytes("points-cp932.txt");
  const std::vector<std::string> options = {"--kind", "11", "--tolerance", "0.5", "--arcs", "--stats"};
  WriteExchange(points);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--dry-run", Dir()});
  const auto before = Snapshot(dir.Path());
  const Result dry = Run(args);
  EXPECT_EQ(dry.code, 0) << Joined(dry);
  EXPECT_EQ(Snapshot(dir.Path()), before);
  WriteBytes(aux.File("in.txt"), points);
  args = options;
  args.insert(args.end(), {"--dry-run", "--input", Aux("in.txt"), "--settings", Aux("s.dat")});
  const auto auxBefore = Snapshot(aux.Path());
  const Result dryStream = Run(args);
  EXPECT_EQ(dryStream.code, 0) << Joined(dryStream);
  EXPECT_EQ(Snapshot(aux.Path()), auxBefore);
  args = options;
  args.push_back(Dir());
  const Result ok = Run(args);
  ASSERT_EQ(ok.code, 0);
  EXPECT_NE(ok.out.find("segments "), std::string::npos) << ok.out;
  EXPECT_EQ(dry.out, ok.out);
  EXPECT_EQ(dryStream.out, ok.out);
}

}  // namespace
}  // namespace kq73::test
