// Faults around the exchange file seen from the dialog's logic: a reading that fails (an I/O
// error, or out of memory in a child process with a small address space) writes nothing and
// leaves Jw_cad's file as it was; a program folder whose name is not UTF-8 is the one used.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>
#include <filesystem>
#include <string>

#include "app/form_fixture.hpp"
#include "e2e/file_support.hpp"
#include "platform/platform.hpp"
#include "support/save_faults.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KQ73_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KQ73_ASAN 1
#endif
#endif

namespace kq73::test {
namespace {

namespace fs = std::filesystem;

class Faults : public FormTest {
 protected:
  void Ok(int kind) {
    view.radio = kind;
    form.Button1Click();
  }
};

// The exchange file is a regular file whose bytes cannot be read (the process's own memory,
// where the first page is not mapped): not "no file", but a failure that writes nothing.
TEST_F(Faults, ReadErrorWritesNothingAndKeepsTheFile) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  fs::create_symlink("/proc/self/mem", dir.File("JWC_TEMP.TXT"));
  Show();
  EXPECT_FALSE(form.TempFileRead);
  EXPECT_TRUE(form.TempFileReadFailed);
  Ok(1);
  EXPECT_FALSE(form.TempFileSaved);
  EXPECT_TRUE(fs::is_symlink(dir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(fs::read_symlink(dir.File("JWC_TEMP.TXT")), "/proc/self/mem");
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat"}));
}

// kq73-batch on the same file: the run fails and the file stays.
TEST_F(Faults, KqBatchFailsOnAReadErrorAndKeepsTheFile) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
  fs::create_symlink("/proc/self/mem", dir.File("JWC_TEMP.TXT"));
  EXPECT_EQ(RunBatch({"--kind", "1", dir.Path().string()}), 1);
  EXPECT_EQ(fs::read_symlink(dir.File("JWC_TEMP.TXT")), "/proc/self/mem");
  // The run ends as soon as the reading failed: no settings file either.
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"JWC_TEMP.TXT"}));
}

// With a file size limit smaller than the result, kq73-batch is not ended by the signal: the
// save fails, the run exits 1 and Jw_cad's file stays as it was. Its message goes to a log
// already past the limit, so that printing it fails too instead of ending the program.
TEST_F(Faults, KqBatchUnderAFileSizeLimitFailsAndKeepsTheFile) {
  constexpr std::size_t kLimit = 64 * 1024;
  WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}, {4, 30, 5}, {5, 40, 0}}));
  const std::string before = ReadBytes(dir.File("JWC_TEMP.TXT"));
  TempDir aux;
  const std::string log = aux.File("stderr.txt").string();
  WriteBytes(log, std::string(kLimit + 1, '.'));
  const int code = RunBatch({"--kind", "1", "--n", "10000", dir.Path().string()}, [&log] {
    struct rlimit lim {};
    lim.rlim_cur = lim.rlim_max = kLimit;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    if (FILE* f = std::freopen(log.c_str(), "a", stderr)) (void)f;
  });
  EXPECT_EQ(code, 1) << "-1: ended by a signal";
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), before);
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat"}));
}

// A settings save that fails at any step leaves the settings of the last run.
TEST_F(Faults, FailedSettingsSaveKeepsTheOldSettings) {
  WriteSettings("\xEF\xBB\xBF" "33\r\n44\r\n9\r\n0.25\r\n12\r\n1\r\n0\r\n");
  const std::string before = ReadBytes(dir.File("kq73.dat"));
  Show();
  view.left = 77;
  for (const TSaveFault& f : kSaveFaults) {
    SCOPED_TRACE(f.name);
    {
      SaveFault fault(f.step, 0);  // every turn: the settings are one write's worth
      form.SaveDatFile();
    }
    EXPECT_EQ(ReadBytes(dir.File("kq73.dat")), before);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"kq73.dat"});
  }
  form.SaveDatFile();
  EXPECT_EQ(SettingsLines()[0], "77");
}

// The exchange file changed or replaced by another file (renamed over its name) while it is
// read: the reading fails, OK writes nothing, and the file now at the path stays as it is.
TEST(FaultsRead, FileChangedOrReplacedWhileReadWritesNothing) {
  // Longer than a piece of reading, so that the change comes before the end.
  const std::string first = ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}}) + std::string(platform::kReadPieceBytes, ' ');
  const std::string second = ExchangeFile({{1, 5, 5}, {2, 15, 0}, {3, 25, 5}, {4, 35, 0}});
  const struct {
    const char* name;
    std::function<void(const TempDir&)> change;
  } cases[] = {
      {"replaced by a rename",
       [&](const TempDir& d) {
         WriteBytes(d.File("new.txt"), second);
         fs::rename(d.File("new.txt"), d.File("JWC_TEMP.TXT"));
       }},
      {"written to", [](const TempDir& d) { std::ofstream(d.File("JWC_TEMP.TXT"), std::ios::app) << "1 2 3 4\r\n"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRun run;
    run.WriteExchange(first);
    platform::SetReadHook([&, done = false](std::uint64_t offset) mutable {
      if (offset > 0 && !done) {
        done = true;
        c.change(run.dir);
      }
      return false;
    });
    run.form.FormShow();
    platform::SetReadHook({});
    const std::string now = ReadBytes(run.dir.File("JWC_TEMP.TXT"));
    EXPECT_FALSE(run.form.TempFileRead);
    EXPECT_TRUE(run.form.TempFileReadFailed);
    ASSERT_TRUE(run.form.JG);
    EXPECT_EQ(run.form.JG->ReadStatus, platform::FileStatus::ChangedWhileRead);
    run.view.radio = 1;
    run.form.Button1Click();
    EXPECT_FALSE(run.form.TempFileSaved);
    EXPECT_EQ(ReadBytes(run.dir.File("JWC_TEMP.TXT")), now);
  }
}

// A missing exchange file keeps its behaviour: OK writes the leading lines.
TEST_F(Faults, MissingFileIsNoFailedReading) {
  Show();
  EXPECT_FALSE(form.TempFileRead);
  EXPECT_FALSE(form.TempFileReadFailed);
  Ok(1);
  EXPECT_TRUE(form.TempFileSaved);
  EXPECT_EQ(ExchangeLines()[0], "hd");
}

// Out of memory while building the curve: nothing is written, and the status says so.
TEST_F(Faults, OutOfMemoryWhileDrawingIsReportedAsSuch) {
  WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}}));
  const std::string before = ReadBytes(dir.File("JWC_TEMP.TXT"));
  Show();
  form.JG->t_Mem.NoteFailure();  // a line that could not be stored
  Ok(1);
  EXPECT_FALSE(form.TempFileSaved);
  EXPECT_EQ(form.TempFileSaveStatus, platform::FileStatus::OutOfMemory);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), before);
}

#ifndef KQ73_ASAN
// The current size of this process's address space, in bytes.
std::size_t AddressSpace() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0;
  const int got = std::fscanf(f, "%lu", &pages);
  std::fclose(f);
  return got == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}
#endif

// With little memory left, reading a large exchange file either succeeds whole or fails: a
// file read in part is never taken for the whole and never written back. Each run is a child
// process whose address space is limited to what it uses plus a headroom.
TEST(FaultsMemory, ReaderOutOfMemoryWritesNothing) {
#ifdef KQ73_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  constexpr int kLines = 300000;
  std::string file = "hq\r\nhzs 420 297\r\nlg1\r\nly2\r\nlc3\r\nhp1 0 0\r\nhp2- 10 5\r\nhp3- 20 0\r\n";
  for (int i = 0; i < kLines; ++i) file += std::to_string(i) + " 0.5 " + std::to_string(i + 1) + " 0.25\r\n";
  enum Outcome { kWholeAndSaved = 10, kWholeNotSaved = 11, kFailedNothingSaved = 12, kPartTakenForWhole = 20, kFailedButSaved = 21, kNoLimit = 22 };
  bool sawFailure = false, sawWhole = false;
  for (const std::size_t headroomMiB : {1, 24, 56, 64, 72, 80, 88, 400}) {
    SCOPED_TRACE(testing::Message() << headroomMiB << " MiB of headroom");
    TempDir d;
    WriteBytes(d.File("JWC_TEMP.TXT"), file);
    const int code = InChild([&] {
      FakeView v;
      TForm1 f(v, d.U16("kq73.exe"));
      v.form = &f;
      struct rlimit lim {};
      lim.rlim_cur = lim.rlim_max = AddressSpace() + headroomMiB * 1024 * 1024;
      if (::setrlimit(RLIMIT_AS, &lim) != 0) return static_cast<int>(kNoLimit);
      f.FormShow();
      const bool whole = f.TempFileRead && !f.TempFileReadFailed;
      if (whole && (!f.JG || f.JG->EntN != kLines)) return static_cast<int>(kPartTakenForWhole);
      v.radio = 1;
      f.Button1Click();
      if (!whole) return static_cast<int>(f.TempFileSaved ? kFailedButSaved : kFailedNothingSaved);
      return static_cast<int>(f.TempFileSaved ? kWholeAndSaved : kWholeNotSaved);
    });
    ASSERT_NE(code, kNoLimit);
    ASSERT_TRUE(code == kWholeAndSaved || code == kWholeNotSaved || code == kFailedNothingSaved)
        << "outcome " << code << " (20: a part taken for the whole, 21: saved after a failed reading, -1: a signal)";
    if (code == kWholeAndSaved) {
      EXPECT_EQ(CrLfLines(ReadBytes(d.File("JWC_TEMP.TXT")))[0], "hd");
      sawWhole = true;
    } else {
      EXPECT_TRUE(ReadBytes(d.File("JWC_TEMP.TXT")) == file) << "Jw_cad's file was changed";
      sawFailure = sawFailure || code == kFailedNothingSaved;
    }
    for (const std::string& name : NamesIn(d.Path())) EXPECT_NE(name.rfind(".kq73-", 0), 0u) << "a temporary file was left";
  }
  EXPECT_TRUE(sawFailure) << "no headroom was small enough to make the reading fail";
  EXPECT_TRUE(sawWhole) << "no headroom was large enough to read the file";
#endif
}

// The program's folder has a name that is not UTF-8 (Latin-1 and code page 932 bytes): the
// form reads and writes the files in that very folder.
TEST(FaultsPath, FolderNameThatIsNotUtf8IsUsedAsItIs) {
  TempDir d;
  const std::string folder = "zeichnung-\xE9-\x82\xA0";
  fs::create_directory(d.Path() / folder);
  const fs::path real = d.Path() / folder;
  WriteBytes(real / "JWC_TEMP.TXT", ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}}));
  FakeView v;
  TForm1 f(v, platform::PathFromNative((real / "kq73").string()));
  v.form = &f;
  f.FormShow();
  EXPECT_TRUE(f.TempFileRead);
  v.radio = 1;
  f.Button1Click();
  EXPECT_TRUE(f.TempFileSaved);
  EXPECT_EQ(CrLfLines(ReadBytes(real / "JWC_TEMP.TXT"))[0], "hd");
  EXPECT_EQ(CrLfLines(ReadBytes(real / "kq73.dat")).size(), 10u);
  EXPECT_EQ(NamesIn(d.Path()), std::set<std::string>{folder});  // no look-alike folder was made
}


// kq73-batch run as a user without an administrator's rights (where the test has them), its
// stderr in a file: the exit code and the lines it printed.
struct BatchRun {
  int code;
  std::vector<std::string> err;
};
BatchRun RunBatchAsUser(const std::vector<std::string>& args) {
  TempDir aux;
  const std::string log = aux.File("stderr.txt").string();
  const int code = RunBatch(args, [&log] {
    if (FILE* f = std::freopen(log.c_str(), "w", stderr)) (void)f;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
  });
  std::vector<std::string> lines;
  std::string text = ReadBytes(log), line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return {code, lines};
}

// Each failure says its real cause in one line, and leaves Jw_cad's file as it was.
TEST(FaultsMessages, KqBatchNamesTheRealCauseInOneLine) {
  const std::string input = ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}});
  struct Case {
    const char* name;
    std::string folder;                        // below the test's folder
    std::function<void(const fs::path&)> make;  // makes JWC_TEMP.TXT in the folder
    std::string says;                          // the message holds this
    bool asUser;                               // needs a user without an administrator's rights
  } const cases[] = {
      {"a loop of links", "loop",
       [](const fs::path& d) { fs::create_symlink(d / "JWC_TEMP.TXT", d / "JWC_TEMP.TXT"); },
       "too many symbolic links", false},
      {"a file the user may not read", "unreadable",
       [&](const fs::path& d) {
         WriteBytes(d / "JWC_TEMP.TXT", input);
         fs::permissions(d / "JWC_TEMP.TXT", fs::perms::none);
       },
       "permission denied; nothing was written", true},
      {"a folder where no file may be created", "locked",
       [&](const fs::path& d) {
         WriteBytes(d / "JWC_TEMP.TXT", input);
         fs::permissions(d / "JWC_TEMP.TXT", fs::perms::all);
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       "/locked/JWC_TEMP.TXT: its folder allows no new file", true},
      {"a folder name with a line break", "line\nbreak", [](const fs::path&) {}, "line\\x0Abreak", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asUser && ::geteuid() != 0) continue;  // the test's own rights would not lack these
    TempDir d;
    fs::permissions(d.Path(), fs::perms::all);
    const fs::path folder = d.Path() / c.folder;
    fs::create_directory(folder);
    c.make(folder);
    std::error_code ec;
    const bool isFile = fs::is_regular_file(folder / "JWC_TEMP.TXT", ec);
    const std::string before = isFile ? ReadBytes(folder / "JWC_TEMP.TXT") : "";
    const BatchRun r = RunBatchAsUser({"--kind", "1", folder.string()});
    fs::permissions(folder, fs::perms::all);
    EXPECT_EQ(r.code, 1);
    // Every line is a message of its own (a settings warning may come before the failure).
    ASSERT_FALSE(r.err.empty());
    for (const std::string& line : r.err) EXPECT_EQ(line.rfind("kq73-batch: ", 0), 0u) << line;
    EXPECT_NE(r.err.back().find(c.says), std::string::npos) << r.err.back();
    if (isFile) {
      EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), before);
    }
  }
}

// stderr is a pipe whose reader has gone (as with `2>&1 | head -n1`): the messages are lost,
// nothing else changes: the run saves as it would and exits as it would.
TEST(FaultsMessages, KqBatchIgnoresABrokenPipe) {
  TempDir d;
  const std::string input = ExchangeFile({{1, 0, 0}});  // one point: a warning, then the run
  WriteBytes(d.File("JWC_TEMP.TXT"), input);
  ASSERT_EQ(RunBatch({"--kind", "1", d.Path().string()}), 0);
  const std::string expected = ReadBytes(d.File("JWC_TEMP.TXT"));
  WriteBytes(d.File("JWC_TEMP.TXT"), input);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  const int code = RunBatch({"--kind", "1", d.Path().string()}, [&p] { ::dup2(p[1], 2); });
  ::close(p[1]);
  EXPECT_EQ(code, 0) << "-1: ended by a signal";
  EXPECT_EQ(ReadBytes(d.File("JWC_TEMP.TXT")), expected);
  // A failed run still fails the same way.
  fs::remove(d.File("JWC_TEMP.TXT"));
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  EXPECT_EQ(RunBatch({"--kind", "1", d.Path().string()}, [&p] { ::dup2(p[1], 2); }), 1);
  ::close(p[1]);
}

// A settings file that is the exchange file under another name (a symbolic or a hard link)
// is not written: the curve just saved stays, and the run warns.
TEST(FaultsMessages, SettingsLinkedToTheExchangeFileNeverReplaceTheCurve) {
  const std::string input = ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}});
  TempDir plain;
  WriteBytes(plain.File("JWC_TEMP.TXT"), input);
  // a and n are given: the settings read from the linked file do not change the curve.
  const std::vector<std::string> args = {"--kind", "1", "--a", "0.5", "--n", "7"};
  const auto withDir = [&args](const fs::path& dir) {
    std::vector<std::string> all = args;
    all.push_back(dir.string());
    return all;
  };
  ASSERT_EQ(RunBatch(withDir(plain.Path())), 0);
  const std::string curve = ReadBytes(plain.File("JWC_TEMP.TXT"));
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    TempDir d;
    WriteBytes(d.File("JWC_TEMP.TXT"), input);
    if (hard)
      fs::create_hard_link(d.File("JWC_TEMP.TXT"), d.File("kq73.dat"));
    else
      fs::create_symlink("JWC_TEMP.TXT", d.File("kq73.dat"));
    EXPECT_EQ(RunBatch(withDir(d.Path())), 0);
    EXPECT_EQ(ReadBytes(d.File("JWC_TEMP.TXT")), curve);
  }
}

// --stats says what was written only once everything was: a run whose --output cannot be
// written (a folder this user may not write to) prints nothing on standard output and exits 1.
TEST(FaultsMessages, StatsPrintNothingWhenTheOutputFails) {
  TempDir d;
  fs::permissions(d.Path(), fs::perms::all);
  const fs::path locked = d.Path() / "locked";
  fs::create_directory(locked);
  WriteBytes(d.File("in.txt"), ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}}));
  fs::permissions(d.File("in.txt"), fs::perms::all);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  TempDir aux;
  fs::permissions(aux.Path(), fs::perms::all);
  const std::string out = aux.File("stdout.txt").string(), err = aux.File("stderr.txt").string();
  const int code = RunBatch({"--kind", "1", "--stats", "--input", d.File("in.txt").string(), "--output", (locked / "out.txt").string()},
                            [&] {
                              if (FILE* f = std::freopen(out.c_str(), "w", stdout)) (void)f;
                              if (FILE* f = std::freopen(err.c_str(), "w", stderr)) (void)f;
                              if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
                            });
  fs::permissions(locked, fs::perms::all);
  ASSERT_NE(code, 90) << "could not give up the rights";
  EXPECT_EQ(code, 1) << ReadBytes(err);
  EXPECT_EQ(ReadBytes(out), "");
  EXPECT_NE(ReadBytes(err).find("could not write --output " + (locked / "out.txt").string()), std::string::npos) << ReadBytes(err);
  EXPECT_FALSE(fs::exists(locked / "out.txt"));
}

}  // namespace
}  // namespace kq73::test
