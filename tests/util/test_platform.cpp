// The platform layer on this system: whole-file bytes, the atomic save and its failures,
// special files, paths that are not UTF-8, file tests, the program path, code page 932 and
// the Escape key.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/file_support.hpp"
#include "platform/platform.hpp"
#include "platform/utf8.hpp"
#include "support/save_faults.hpp"

namespace kq73 {
namespace {

namespace fs = std::filesystem;

class Platform : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kq73_platform_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::u16string Path(const std::string& name) const { return platform::DecodeUtf8((dir_ / name).string()); }
  // The names in the test's folder, sorted.
  std::set<std::string> Names() const { return NamesIn(dir_); }
  static std::set<std::string> NamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  fs::path dir_;
};

using test::InChild;
using test::NamesIn;

// A file's bytes written and read without the code under test.
void WriteBytesAt(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::string ReadBytesAt(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr uid_t kNobody = 65534;

// In a child: gives up the administrator's rights (when held), so that permissions apply.
bool DropRights() {
  if (::geteuid() != 0) return true;
  return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

TEST_F(Platform, WritesPiecesAndReadsThemBackByteForByte) {
  const std::string binary("a\0b\r\n\xFF\x82\xA0", 8);
  const std::u16string path = Path("データ.txt");
  ASSERT_TRUE(platform::WriteFileBytes(path, {"hd\r\n", "", binary}));
  std::string read = "left over";
  ASSERT_TRUE(platform::ReadFileBytes(path, read));
  EXPECT_EQ(read, "hd\r\n" + binary);

  // Writing again truncates the longer old content.
  ASSERT_TRUE(platform::WriteFileBytes(path, {"x"}));
  ASSERT_TRUE(platform::ReadFileBytes(path, read));
  EXPECT_EQ(read, "x");

  ASSERT_TRUE(platform::WriteFileBytes(path, {}));
  ASSERT_TRUE(platform::ReadFileBytes(path, read));
  EXPECT_EQ(read, "");

  const std::string large(3 * 65536 + 17, 'q');
  ASSERT_TRUE(platform::WriteFileBytes(path, {large}));
  ASSERT_TRUE(platform::ReadFileBytes(path, read));
  EXPECT_EQ(read, large);
}

TEST_F(Platform, ReadingWhatIsNoFileFailsWithNothingRead) {
  fs::create_directory(dir_ / "sub");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const char* name : {"missing.txt", "sub", "fifo"}) {
    SCOPED_TRACE(name);
    std::string read = "left over";
    EXPECT_FALSE(platform::ReadFileBytes(Path(name), read));
    EXPECT_EQ(read, "");
  }
}

TEST_F(Platform, WriteReportsFailures) {
  fs::create_directory(dir_ / "sub");
  EXPECT_FALSE(platform::WriteFileBytes(Path("no/such/folder.txt"), {"x"}));
  EXPECT_FALSE(platform::WriteFileBytes(Path("sub"), {"x"}));
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(platform::WriteFileBytes(u"/dev/full", {"x"}));  // ENOSPC
  }
}

// Past the file size limit a write is cut short and then fails with EFBIG. The write must
// report that, the process must not be ended by SIGXFSZ, and the old file stays as it was.
// Runs in a child process.
TEST_F(Platform, WritePastTheFileSizeLimitIsReportedNotFatal) {
  struct Case {
    const char* name;
    std::string first, second;
  } const cases[] = {
      {"one piece beyond the limit", std::string(5000, 'a'), ""},
      {"second piece crosses the limit", std::string(600, 'a'), std::string(600, 'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = Path("limited.txt");
    ASSERT_TRUE(platform::WriteFileBytes(path, {"old"}));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct rlimit lim {};
      lim.rlim_cur = lim.rlim_max = 1000;
      ::setrlimit(RLIMIT_FSIZE, &lim);
      ::signal(SIGXFSZ, SIG_DFL);
      const platform::FileStatus s = platform::WriteFileAtomic(path, {c.first, c.second});
      ::_exit(s == platform::FileStatus::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write cut short by the size limit was not reported as a write error";
    std::string read;
    ASSERT_TRUE(platform::ReadFileBytes(path, read));
    EXPECT_EQ(read, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
  }
}

// Every step of a save that fails leaves the old file byte for byte (or no file where there was
// none), removes the temporary file and says which step failed.
TEST_F(Platform, FailedSaveStepLeavesTheTargetAndNoTemporaryFile) {
  using platform::FileStatus;
  std::vector<test::TSaveFault> cases(std::begin(test::kSaveFaults), std::end(test::kSaveFaults));
  cases.push_back({"the last of three writes fails", platform::SaveStep::Write, 3, FileStatus::WriteFailed});
  const std::string head = "hd\r\n";
  const std::string body(2 * platform::kSaveWriteChunk + 99, 'n');  // three write calls
  for (const bool existed : {true, false}) {
    for (const test::TSaveFault& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (existed ? ", over an old file" : ", no old file"));
      const std::string old = "hq\r\nhp1 0 0\r\n";
      fs::remove(dir_ / "JWC_TEMP.TXT");
      if (existed) {
        ASSERT_TRUE(platform::WriteFileBytes(Path("JWC_TEMP.TXT"), {old}));
      }
      FileStatus s = FileStatus::Ok;
      {
        test::SaveFault fault(c);
        s = platform::WriteFileAtomic(Path("JWC_TEMP.TXT"), {head, body});
      }
      EXPECT_EQ(s, c.status);
      if (existed) {
        std::string read;
        ASSERT_TRUE(platform::ReadFileBytes(Path("JWC_TEMP.TXT"), read));
        EXPECT_TRUE(read == old) << "the old file was changed to " << read.size() << " bytes";
        EXPECT_EQ(Names(), std::set<std::string>{"JWC_TEMP.TXT"});
      } else {
        EXPECT_EQ(Names(), std::set<std::string>{});
      }
    }
  }
  // Without a fault the same save works and leaves only the file.
  ASSERT_EQ(platform::WriteFileAtomic(Path("JWC_TEMP.TXT"), {head, body}), FileStatus::Ok);
  std::string read;
  ASSERT_TRUE(platform::ReadFileBytes(Path("JWC_TEMP.TXT"), read));
  EXPECT_TRUE(read == head + body);
  EXPECT_EQ(Names(), std::set<std::string>{"JWC_TEMP.TXT"});
}

// A save through a symbolic link replaces the file the link points to and keeps the link; the
// new file keeps the old one's permission bits; a new file gets the usual ones.
TEST_F(Platform, SaveFollowsLinksAndKeepsTheMode) {
  fs::create_directory(dir_ / "real");
  ASSERT_TRUE(platform::WriteFileBytes(Path("real/target.txt"), {"old"}));
  ASSERT_EQ(::chmod((dir_ / "real/target.txt").c_str(), 0640), 0);
  fs::create_symlink("real/target.txt", dir_ / "link.txt");  // relative, as users make them
  ASSERT_TRUE(platform::WriteFileBytes(Path("link.txt"), {"new"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  std::string read;
  ASSERT_TRUE(platform::ReadFileBytes(Path("real/target.txt"), read));
  EXPECT_EQ(read, "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "real/target.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(NamesIn(dir_ / "real"), std::set<std::string>{"target.txt"});

  // A dangling link: the file it names is created.
  fs::create_symlink(dir_ / "real/later.txt", dir_ / "dangling.txt");
  ASSERT_TRUE(platform::WriteFileBytes(Path("dangling.txt"), {"born"}));
  ASSERT_TRUE(platform::ReadFileBytes(Path("real/later.txt"), read));
  EXPECT_EQ(read, "born");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.txt"));

  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(platform::WriteFileBytes(Path("fresh.txt"), {"x"}));
  ASSERT_EQ(::stat((dir_ / "fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

  // A loop of links is refused.
  fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
  fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");
  EXPECT_EQ(platform::WriteFileAtomic(Path("loop-a"), {"x"}), platform::FileStatus::TooManyLinks);
  EXPECT_EQ(platform::CheckRegularFile(Path("loop-a")), platform::FileStatus::TooManyLinks);
}

// The temporary file a save killed part-way leaves (a child process that opens a save in the
// folder, writes and ends without finishing it); its name in the folder.
std::string KilledSave(const fs::path& folder) {
  const std::set<std::string> before = NamesIn(folder);
  const int code = InChild([&] {
    platform::AtomicFile file;
    if (file.Open(platform::DecodeUtf8((folder / "target.txt").string())) != platform::FileStatus::Ok ||
        file.Write("hd\r\n0 0 1") != platform::FileStatus::Ok)
      return 1;
    ::_exit(0);  // no destructor runs: as a kill
  });
  EXPECT_EQ(code, 0);
  for (const std::string& name : NamesIn(folder))
    if (!before.count(name)) return name;
  ADD_FAILURE() << "the killed save left no temporary file";
  return {};
}

// A save removes the temporary files of killed saves in its folder, and only those: a file of
// such a name that a running save holds, or that the user made (without a save's mark), or
// that is read-only, another user's, a second name of a file, a link or a folder stays.
TEST_F(Platform, SaveRemovesOnlyProvablyStaleTemporaryFiles) {
  const fs::path scratch = dir_ / "scratch";
  fs::create_directory(scratch);
  fs::create_directory(dir_ / "work");
  const fs::path work = dir_ / "work";
  // Each killed save's file is made in the scratch folder (a save there would remove the
  // earlier ones) and then moved into the folder under test.
  const auto killed = [&](const std::string& as) {
    const std::string name = KilledSave(scratch);
    fs::rename(scratch / name, work / as);
  };
  struct Case {
    const char* name;
    std::string file;
    std::function<void()> make;
    bool removed;
  } const cases[] = {
      {"a killed save's file", ".kq73-abc123", [&] { killed(".kq73-abc123"); }, true},
      {"the user's own file of that form", ".kq73-backup",
       [&] {
         WriteBytesAt(work / ".kq73-backup", "my backup");
         ::chmod((work / ".kq73-backup").c_str(), 0600);
       },
       false},
      {"a read-only file of that form", ".kq73-a1b2c3",
       [&] {
         WriteBytesAt(work / ".kq73-a1b2c3", "keep");
         ::chmod((work / ".kq73-a1b2c3").c_str(), 0444);
       },
       false},
      {"a killed save's file made read-only", ".kq73-ro0000",
       [&] {
         killed(".kq73-ro0000");
         ::chmod((work / ".kq73-ro0000").c_str(), 0400);
       },
       false},
      {"a killed save's file with a second name", ".kq73-hard00",
       [&] {
         killed(".kq73-hard00");
         fs::create_hard_link(work / ".kq73-hard00", scratch / "second-name");
       },
       false},
      {"a link to a killed save's file", ".kq73-link00",
       [&] {
         const std::string target = KilledSave(scratch);
         fs::rename(scratch / target, scratch / "linked");
         fs::create_symlink(scratch / "linked", work / ".kq73-link00");
       },
       false},
      {"a folder", ".kq73-dir000", [&] { fs::create_directory(work / ".kq73-dir000"); }, false},
      {"another user's killed save", ".kq73-other0",
       [&] {
         killed(".kq73-other0");
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown((work / ".kq73-other0").c_str(), kNobody, kNobody), 0);
         }
       },
       ::geteuid() != 0},
  };
  for (const Case& c : cases) c.make();
  ASSERT_TRUE(platform::WriteFileBytes(platform::DecodeUtf8((work / "JWC_TEMP.TXT").string()), {"new"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(fs::symlink_status(work / c.file)), !c.removed);
  }
  EXPECT_TRUE(fs::exists(scratch / "linked")) << "a link was followed";
  EXPECT_EQ(ReadBytesAt(work / ".kq73-backup"), "my backup");
}

// A temporary file that a running save holds (another process holds its lock) is left alone;
// once that process has ended, it is a left-over like any killed save's. Temporary names are
// short and new for every save, and the file a save leaves carries no mark of a temporary file.
TEST_F(Platform, SaveLeavesARunningSavesTemporaryFile) {
  const std::string live = KilledSave(dir_);
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open((dir_ / live).c_str(), O_RDONLY);
    char c = 0;
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1 || ::read(release[0], &c, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_TRUE(platform::WriteFileBytes(Path("JWC_TEMP.TXT"), {"new"}));
  EXPECT_EQ(Names(), (std::set<std::string>{live, "JWC_TEMP.TXT"}));
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  ASSERT_TRUE(platform::WriteFileBytes(Path("JWC_TEMP.TXT"), {"newer"}));
  EXPECT_EQ(Names(), (std::set<std::string>{"JWC_TEMP.TXT"}));
  std::string read;
  ASSERT_TRUE(platform::ReadFileBytes(Path("JWC_TEMP.TXT"), read));
  EXPECT_EQ(read, "newer");
  char mark[64];
  EXPECT_LT(::getxattr((dir_ / "JWC_TEMP.TXT").c_str(), "user.kq73.save", mark, sizeof mark), 0);

  // While a save is open its temporary file is there, short, hidden and private, and the name
  // is new for each save.
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    platform::AtomicFile file;
    ASSERT_EQ(file.Open(Path("JWC_TEMP.TXT")), platform::FileStatus::Ok);
    std::set<std::string> names = Names();
    names.erase("JWC_TEMP.TXT");
    ASSERT_EQ(names.size(), 1u);
    const std::string temp = *names.begin();
    EXPECT_EQ(temp.rfind(".kq73-", 0), 0u) << temp;
    EXPECT_LE(temp.size(), std::string("JWC_TEMP.TXT").size()) << temp;
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / temp).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    seen.insert(temp);
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(Names(), (std::set<std::string>{"JWC_TEMP.TXT"}));  // each one dropped
}

// Earlier versions saved through ".NAME.kq73-save" without a lock: a save removes the one of its
// own target once nobody has written to it for an hour, and leaves a recent one (perhaps an
// earlier version's running save) and the one of another target alone.
TEST_F(Platform, SaveRemovesTheEarlierVersionsStaleTemporaryFile) {
  const struct {
    const char* name;
    int ageSeconds;
    bool removed;
  } cases[] = {
      {".JWC_TEMP.TXT.kq73-save", 2 * 3600, true},
      {".JWC_TEMP.TXT.kq73-save", 60, false},
      {".kq73.dat.kq73-save", 2 * 3600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " written " + std::to_string(c.ageSeconds) + " s ago");
    ASSERT_TRUE(platform::WriteFileBytes(Path(c.name), {"hd\r\n0 0"}));
    const auto written = fs::file_time_type::clock::now() - std::chrono::seconds(c.ageSeconds);
    fs::last_write_time(dir_ / c.name, written);
    ASSERT_TRUE(platform::WriteFileBytes(Path("JWC_TEMP.TXT"), {"new"}));
    EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed);
    fs::remove(dir_ / c.name);
  }
}

// A target name of 245 bytes and more saves (the temporary name never grows with it), and so
// does a target whose path is near the path limit.
TEST_F(Platform, LongNamesSave) {
  for (const std::size_t len : {std::size_t{245}, std::size_t{255}}) {
    SCOPED_TRACE(len);
    const std::string name(len, 'n');
    ASSERT_EQ(platform::WriteFileAtomic(Path(name), {"first"}), platform::FileStatus::Ok);
    ASSERT_EQ(platform::WriteFileAtomic(Path(name), {"second"}), platform::FileStatus::Ok);
    std::string read;
    ASSERT_TRUE(platform::ReadFileBytes(Path(name), read));
    EXPECT_EQ(read, "second");
  }
  // Folders nested until the target's path (a name of 255 bytes) is 5 bytes short of the
  // longest path the system takes (4095 bytes and the final NUL).
  constexpr std::size_t kFolderLength = 4095 - 5 - 255 - 1;
  fs::path deep = dir_;
  while (deep.string().size() + 201 < kFolderLength) deep /= std::string(200, 'd');
  if (deep.string().size() + 1 < kFolderLength) deep /= std::string(kFolderLength - deep.string().size() - 1, 'e');
  fs::create_directories(deep);
  const fs::path target = deep / std::string(255, 'f');
  ASSERT_EQ(target.string().size(), 4090u);
  ASSERT_EQ(platform::WriteFileAtomic(platform::DecodeUtf8(target.string()), {"deep"}), platform::FileStatus::Ok);
  ASSERT_EQ(platform::WriteFileAtomic(platform::DecodeUtf8(target.string()), {"deeper"}), platform::FileStatus::Ok);
  EXPECT_EQ(NamesIn(deep), std::set<std::string>{target.filename().string()});
}

// The files a save was told to keep are never replaced, whatever name or link leads to them;
// the failure changes nothing.
TEST_F(Platform, SaveNeverReplacesAFileItWasToldToKeep) {
  const std::u16string exchange = Path("JWC_TEMP.TXT");
  struct Case {
    const char* name;
    std::function<void()> make;  // makes kq73.dat
    platform::FileStatus status;
  } const cases[] = {
      {"a symbolic link to it", [&] { fs::create_symlink("JWC_TEMP.TXT", dir_ / "kq73.dat"); }, platform::FileStatus::ProtectedFile},
      {"a hard link to it", [&] { fs::create_hard_link(dir_ / "JWC_TEMP.TXT", dir_ / "kq73.dat"); }, platform::FileStatus::ProtectedFile},
      {"a file of its own", [&] { ASSERT_TRUE(platform::WriteFileBytes(Path("kq73.dat"), {"5"})); }, platform::FileStatus::Ok},
      {"no file yet", [] {}, platform::FileStatus::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "kq73.dat");
    ASSERT_TRUE(platform::WriteFileBytes(exchange, {"the curve"}));
    c.make();
    EXPECT_EQ(platform::WriteFileAtomic(Path("kq73.dat"), {"settings"}, {exchange}), c.status);
    std::string read;
    ASSERT_TRUE(platform::ReadFileBytes(exchange, read));
    EXPECT_EQ(read, "the curve");
    EXPECT_EQ(Names(), (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat"}));
  }
}

// A folder, FIFO or device at the path is refused at once, for reading and writing, and stays
// what it was. A hang here is caught by the test's time limit.
TEST_F(Platform, SpecialFilesAreRefusedWithoutWaiting) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir_ / "device");
  fs::create_symlink(dir_ / "fifo", dir_ / "link-to-fifo");
  for (const char* name : {"folder", "fifo", "device", "link-to-fifo"}) {
    SCOPED_TRACE(name);
    std::string read = "left over";
    EXPECT_EQ(platform::ReadWholeFile(Path(name), read), platform::FileStatus::NotRegular);
    EXPECT_EQ(read, "");
    EXPECT_EQ(platform::WriteFileAtomic(Path(name), {"x"}), platform::FileStatus::NotRegular);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Names(), (std::set<std::string>{"device", "fifo", "folder", "link-to-fifo"}));
}

// Reading tells "no file" from "a file that could not be read".
TEST_F(Platform, ReadTellsAMissingFileFromAFailedReading) {
  std::string read;
  EXPECT_EQ(platform::ReadWholeFile(Path("missing.txt"), read), platform::FileStatus::Missing);
  EXPECT_EQ(platform::ReadWholeFile(Path("missing/x.txt"), read), platform::FileStatus::Missing);
  EXPECT_EQ(platform::ReadWholeFile(u"", read), platform::FileStatus::Missing);
  // The memory of this process seen as a file: a regular file whose first page cannot be read.
  if (fs::exists("/proc/self/mem")) {
    read = "left over";
    EXPECT_EQ(platform::ReadWholeFile(u"/proc/self/mem", read), platform::FileStatus::ReadFailed);
    EXPECT_EQ(read, "");
  }
}

// Reading in pieces gives the file's bytes in order, again after a rewind, and names the
// cause of every failure the way the whole read does.
TEST_F(Platform, FileReaderReadsInPiecesAndNamesTheCause) {
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + " \x82\xA0\r\n";
  const std::u16string path = Path("big.txt");
  ASSERT_TRUE(platform::WriteFileBytes(path, {bytes}));
  platform::FileReader file;
  ASSERT_EQ(file.Open(path), platform::FileStatus::Ok);
  EXPECT_EQ(file.SizeAtOpen(), bytes.size());
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    std::string read;
    char buf[4099];
    std::size_t got = 0;
    do {
      ASSERT_EQ(file.Read(buf, sizeof buf, got), platform::FileStatus::Ok);
      read.append(buf, got);
    } while (got > 0);
    EXPECT_EQ(read, bytes);
    ASSERT_EQ(file.Rewind(), platform::FileStatus::Ok);
  }

  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
  fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");
  const struct {
    const char* name;
    platform::FileStatus status;
  } cases[] = {
      {"missing.txt", platform::FileStatus::Missing},
      {"missing/x.txt", platform::FileStatus::Missing},
      {"folder", platform::FileStatus::NotRegular},
      {"loop-a", platform::FileStatus::TooManyLinks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FileReader other;
    EXPECT_EQ(other.Open(Path(c.name)), c.status);
    std::size_t got = 1;
    char buf[16];
    EXPECT_EQ(other.Read(buf, sizeof buf, got), platform::FileStatus::ReadFailed);  // nothing open
    EXPECT_EQ(got, 0u);
  }
}

// A file written to while it is read ends its reading with ChangedWhileRead, whether it grew,
// shrank or only got a new time of change, and so does one that another file replaced by a
// rename; the whole read says so too. A read the test hook
// fails is a read error.
TEST_F(Platform, FileReaderTellsAFileChangedWhileRead) {
  const std::string bytes(200000, 'x');
  const std::u16string path = Path("f.txt");
  const fs::path file = dir_ / "f.txt";
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"grew", [&] { std::ofstream(file, std::ios::binary | std::ios::app) << "more"; }},
      {"shrank", [&] { fs::resize_file(file, 10); }},
      {"rewritten, same size",
       [&] {
         const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       }},
      // Another file renamed over the path: the bytes read are those of a file no longer there.
      {"replaced by a rename",
       [&] {
         WriteBytesAt(dir_ / "new.txt", "hq\r\nanother file");
         fs::rename(dir_ / "new.txt", file);
       }},
      {"replaced by a rename, same bytes and time",
       [&] {
         WriteBytesAt(dir_ / "new.txt", bytes);
         fs::last_write_time(dir_ / "new.txt", fs::last_write_time(file));
         fs::rename(dir_ / "new.txt", file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::WriteFileBytes(path, {bytes}));
    platform::SetReadHook([&, done = false](std::uint64_t offset) mutable {
      if (offset > 0 && !done) {
        done = true;
        c.change();
      }
      return false;
    });
    std::string read;
    EXPECT_EQ(platform::ReadWholeFile(path, read), platform::FileStatus::ChangedWhileRead);
    platform::SetReadHook({});
    EXPECT_EQ(read, "");
  }
  ASSERT_TRUE(platform::WriteFileBytes(path, {bytes}));
  platform::SetReadHook([](std::uint64_t offset) { return offset > 0; });
  std::string read;
  EXPECT_EQ(platform::ReadWholeFile(path, read), platform::FileStatus::ReadFailed);
  platform::SetReadHook({});
  EXPECT_EQ(platform::ReadWholeFile(path, read), platform::FileStatus::Ok);
  EXPECT_EQ(read, bytes);
}

// Two paths meet when they reach the same file (links followed, any name of it) or, for a file
// not yet there, the same name in the same folder; a path that cannot be looked at meets none.
TEST_F(Platform, PathsMeetWhenTheyReachTheSameFile) {
  fs::create_directory(dir_ / "sub");
  WriteBytesAt(dir_ / "a.txt", "a");
  WriteBytesAt(dir_ / "b.txt", "b");
  fs::create_symlink("a.txt", dir_ / "link-to-a");
  fs::create_hard_link(dir_ / "a.txt", dir_ / "second-name-of-a");
  fs::create_symlink("sub/new.txt", dir_ / "dangling");
  const struct {
    const char* name;
    std::string left, right;
    bool meet;
  } cases[] = {
      {"a file and a link to it", "a.txt", "link-to-a", true},
      {"a file and its second name", "a.txt", "second-name-of-a", true},
      {"two spellings of one name", "a.txt", "sub/../a.txt", true},
      {"a new name spelt two ways", "sub/new.txt", "./sub/new.txt", true},
      {"a dangling link and the name it points to", "dangling", "sub/new.txt", true},
      {"two files", "a.txt", "b.txt", false},
      {"a file and a new name", "a.txt", "sub/a.txt", false},
      {"two new names", "sub/x.txt", "sub/y.txt", false},
      {"a folder that is not there", "none/x.txt", "none/x.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::SameFileIdentity(platform::IdentifyFile(Path(c.left)), platform::IdentifyFile(Path(c.right))),
              c.meet);
  }
}

// Points the system's temporary folder at a folder for the object's life.
class TempBaseAt {
 public:
  explicit TempBaseAt(const fs::path& base) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", base.c_str(), 1);
  }
  ~TempBaseAt() {
    if (old_)
      ::setenv("TMPDIR", old_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  TempBaseAt(const TempBaseAt&) = delete;
  TempBaseAt& operator=(const TempBaseAt&) = delete;

 private:
  std::optional<std::string> old_;
};

// A private folder is the user's alone from the start whatever the umask, a file in it is
// never reached through a link (a link planted there is neither written through nor read), and
// it goes with everything in it.
TEST_F(Platform, PrivateFolderIsPrivateAndFollowsNoLink) {
  TempBaseAt base(dir_);
  const mode_t mask = ::umask(0);
  platform::PrivateFolder folder;
  const platform::FileStatus created = folder.Create("kq73-test-");
  ::umask(mask);
  ASSERT_EQ(created, platform::FileStatus::Ok);
  const fs::path p(platform::PathToNative(folder.Path()));
  EXPECT_EQ(p.parent_path(), dir_);
  EXPECT_EQ(p.filename().string().rfind("kq73-test-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::lstat(p.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());

  const std::u16string inside = platform::DecodeUtf8((p / "JWC_TEMP.TXT").string());
  ASSERT_EQ(platform::WriteFileAtomic(inside, {"staged"}), platform::FileStatus::Ok);
  std::string read;
  ASSERT_EQ(platform::ReadWholeFile(inside, read), platform::FileStatus::Ok);
  EXPECT_EQ(read, "staged");
  WriteBytesAt(dir_ / "victim.txt", "the user's file");
  fs::create_symlink(dir_ / "victim.txt", p / "kq73.dat");
  EXPECT_EQ(platform::WriteFileAtomic(platform::DecodeUtf8((p / "kq73.dat").string()), {"settings"}),
            platform::FileStatus::TooManyLinks);
  EXPECT_EQ(platform::ReadWholeFile(platform::DecodeUtf8((p / "kq73.dat").string()), read),
            platform::FileStatus::TooManyLinks);
  EXPECT_EQ(ReadBytesAt(dir_ / "victim.txt"), "the user's file");

  folder.Remove();
  EXPECT_FALSE(fs::exists(fs::symlink_status(p)));
  EXPECT_EQ(ReadBytesAt(dir_ / "victim.txt"), "the user's file");
  // Outside a private folder links are followed as before.
  fs::create_symlink(dir_ / "victim.txt", dir_ / "link.txt");
  EXPECT_EQ(platform::WriteFileAtomic(Path("link.txt"), {"through the link"}), platform::FileStatus::Ok);
  EXPECT_EQ(ReadBytesAt(dir_ / "victim.txt"), "through the link");
}

// A temporary folder where others may move what is made (writable by all, not sticky) is not
// used: nothing is made there.
TEST_F(Platform, PrivateFolderNeedsASafeTemporaryFolder) {
  const fs::path open = dir_ / "open";
  fs::create_directory(open);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  TempBaseAt base(open);
  platform::PrivateFolder folder;
  EXPECT_EQ(folder.Create("kq73-test-"), platform::FileStatus::PermissionDenied);
  EXPECT_EQ(NamesIn(open), std::set<std::string>{});
  ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
  EXPECT_EQ(folder.Create("kq73-test-"), platform::FileStatus::Ok);
}

// A signal that ends the run (interrupt, terminate, hang-up) removes its private folder first,
// and the run still ends by that signal.
TEST_F(Platform, PrivateFolderGoesWhenASignalEndsTheRun) {
  TempBaseAt base(dir_);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::PrivateFolder folder;
      if (folder.Create("kq73-test-") != platform::FileStatus::Ok) ::_exit(1);
      const std::string p = platform::PathToNative(folder.Path());
      WriteBytesAt(fs::path(p) / "JWC_TEMP.TXT", "a copy of the input");
      fs::create_symlink(dir_, fs::path(p) / "link");  // removed itself, never followed
      ::raise(sig);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Names(), std::set<std::string>{});
  }
}

// A new private folder removes the folders of the same form left by runs that ended (killed
// before they could remove them), and only those: a running run's stays, and so do folders
// that merely look alike (no mark, another prefix, not private, a link).
TEST_F(Platform, PrivateFolderRemovesOnlyFoldersOfRunsThatEnded) {
  TempBaseAt base(dir_);
  // A run killed outright: its folder stays behind.
  const int killed = InChild([] {
    platform::PrivateFolder folder;
    if (folder.Create("kq73-test-") != platform::FileStatus::Ok) return 1;
    WriteBytesAt(fs::path(platform::PathToNative(folder.Path())) / "JWC_TEMP.TXT", "left");
    ::_exit(0);
  });
  ASSERT_EQ(killed, 0);
  const std::set<std::string> left = Names();
  ASSERT_EQ(left.size(), 1u);
  // A running run: another process that holds its folder until told to end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    platform::PrivateFolder folder;
    char c = 0;
    if (folder.Create("kq73-test-") != platform::FileStatus::Ok || ::write(ready[1], "x", 1) != 1 ||
        ::read(release[0], &c, 1) < 0)
      ::_exit(1);
    ::_exit(0);  // leaves its folder as a kill would
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::set<std::string> live = Names();
  for (const std::string& n : left) live.erase(n);
  ASSERT_EQ(live.size(), 1u);
  fs::create_directory(dir_ / "kq73-test-nomark");
  ::chmod((dir_ / "kq73-test-nomark").c_str(), 0700);
  fs::create_directory(dir_ / "kq73-test-public");
  ::chmod((dir_ / "kq73-test-public").c_str(), 0755);
  WriteBytesAt(dir_ / "kq73-test-public" / ".kq73-run", "");
  fs::create_directory(dir_ / "elsewhere");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "kq73-test-link00");

  platform::PrivateFolder mine;
  ASSERT_EQ(mine.Create("kq73-test-"), platform::FileStatus::Ok);
  const std::string own = fs::path(platform::PathToNative(mine.Path())).filename().string();
  EXPECT_EQ(Names(), (std::set<std::string>{*live.begin(), own, "kq73-test-nomark", "kq73-test-public", "elsewhere",
                                            "kq73-test-link00"}));
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(running, &status, 0), running);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  // Now that run has ended too.
  platform::PrivateFolder another;
  ASSERT_EQ(another.Create("kq73-test-"), platform::FileStatus::Ok);
  EXPECT_FALSE(fs::exists(dir_ / *live.begin()));
}

// A real full disk: a small file system where the new file does not fit. Needs the right to
// mount (an administrator); otherwise the file size limit above stands for it.
TEST_F(Platform, FullDiskLeavesTheOldFile) {
  const fs::path mnt = dir_ / "small";
  fs::create_directory(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small file system here";
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{mnt};
  const std::u16string path = platform::DecodeUtf8((mnt / "JWC_TEMP.TXT").string());
  const std::string old(20000, 'o');
  ASSERT_EQ(platform::WriteFileAtomic(path, {old}), platform::FileStatus::Ok);
  EXPECT_EQ(platform::WriteFileAtomic(path, {std::string(200000, 'n')}), platform::FileStatus::NoSpace);
  std::string read;
  ASSERT_TRUE(platform::ReadFileBytes(path, read));
  EXPECT_TRUE(read == old);
  EXPECT_EQ(NamesIn(mnt), std::set<std::string>{"JWC_TEMP.TXT"});
  // A file that fits beside the old one still replaces it.
  EXPECT_EQ(platform::WriteFileAtomic(path, {"small"}), platform::FileStatus::Ok);
}

// Permissions, seen by a user without an administrator's rights (a child process that gives
// them up): a read-only file is not replaced; in a folder where no file may be created the
// file is not rewritten in place (a kill could cut it) but left as it was, and the status
// says that the folder is the cause.
TEST_F(Platform, PermissionsRefuseWithTheRealCause) {
  const fs::path ro = dir_ / "ro", locked = dir_ / "locked";
  fs::create_directory(ro);
  fs::create_directory(locked);
  ASSERT_TRUE(platform::WriteFileBytes(platform::DecodeUtf8((ro / "f.txt").string()), {"old"}));
  ASSERT_TRUE(platform::WriteFileBytes(platform::DecodeUtf8((locked / "f.txt").string()), {"old old old"}));
  ASSERT_EQ(::chmod((ro / "f.txt").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(ro.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((ro / "f.txt").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((locked / "f.txt").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  struct Case {
    const char* name;
    fs::path file;
    platform::FileStatus status;
    std::string after;
  } const cases[] = {
      {"read-only file in a writable folder", ro / "f.txt", platform::FileStatus::PermissionDenied, "old"},
      {"writable file in a locked folder", locked / "f.txt", platform::FileStatus::FolderNotWritable, "old old old"},
      {"new file in a locked folder", locked / "g.txt", platform::FileStatus::FolderNotWritable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = InChild([&] {
      if (!DropRights()) return 90;
      return static_cast<int>(platform::WriteFileAtomic(platform::DecodeUtf8(c.file.string()), {"n", "ew"}));
    });
    ASSERT_NE(code, 90) << "could not give up the rights";
    EXPECT_EQ(code, static_cast<int>(c.status));
    std::string read;
    platform::ReadFileBytes(platform::DecodeUtf8(c.file.string()), read);
    EXPECT_EQ(read, c.after);
    EXPECT_EQ(NamesIn(c.file.parent_path()), std::set<std::string>{"f.txt"});
  }
  // Reading a file the user may not read says so.
  ASSERT_EQ(::chmod((ro / "f.txt").c_str(), 0), 0);
  const int code = InChild([&] {
    if (!DropRights()) return 90;
    std::string read;
    return static_cast<int>(platform::ReadWholeFile(platform::DecodeUtf8((ro / "f.txt").string()), read));
  });
  EXPECT_EQ(code, static_cast<int>(platform::FileStatus::PermissionDenied));
  ::chmod(locked.c_str(), 0755);
}

// The replaced file keeps its group when the user may not give it its owner, and an
// append-only folder (where a temporary file could be neither renamed nor removed) is refused
// before anything is written. Both need an administrator to set up.
TEST_F(Platform, GroupIsKeptAndAppendOnlyFoldersAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs an administrator to set up";
  constexpr gid_t kGroup = 4242;
  constexpr uid_t kOwner = 4343;
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  const fs::path file = shared / "f.txt";
  ASSERT_TRUE(platform::WriteFileBytes(platform::DecodeUtf8(file.string()), {"old"}));
  ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  const int code = InChild([&] {
    // A member of the file's group, but not its owner.
    const gid_t groups[] = {kGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 90;
    return static_cast<int>(platform::WriteFileAtomic(platform::DecodeUtf8(file.string()), {"new"}));
  });
  ASSERT_EQ(code, static_cast<int>(platform::FileStatus::Ok));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);  // the owner could not be kept
  EXPECT_EQ(st.st_gid, kGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);

  const fs::path append = dir_ / "append";
  fs::create_directory(append);
  ASSERT_TRUE(platform::WriteFileBytes(platform::DecodeUtf8((append / "f.txt").string()), {"old"}));
  const int dirFd = ::open(append.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dirFd, 0);
  int flags = 0;
  if (::ioctl(dirFd, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= FS_APPEND_FL, ::ioctl(dirFd, FS_IOC_SETFLAGS, &flags)) != 0) {
    ::close(dirFd);
    GTEST_SKIP() << "this file system has no append-only folders";
  }
  const platform::FileStatus s = platform::WriteFileAtomic(platform::DecodeUtf8((append / "f.txt").string()), {"new"});
  const std::set<std::string> names = NamesIn(append);
  flags &= ~FS_APPEND_FL;
  ::ioctl(dirFd, FS_IOC_SETFLAGS, &flags);
  ::close(dirFd);
  EXPECT_EQ(s, platform::FileStatus::FolderNotWritable);
  EXPECT_EQ(names, std::set<std::string>{"f.txt"});
  std::string read;
  ASSERT_TRUE(platform::ReadFileBytes(platform::DecodeUtf8((append / "f.txt").string()), read));
  EXPECT_EQ(read, "old");
}

// The file size and broken pipe signals are ignored for the whole run once the program asked
// for it: a write past the limit anywhere (here a plain write, as when a message is printed),
// or into a pipe whose reader has gone, fails instead.
TEST_F(Platform, WriteSignalsAreIgnoredForTheWholeRun) {
  const std::string file = (dir_ / "big.txt").string();
  const int code = InChild([&] {
    ::signal(SIGXFSZ, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    platform::IgnoreWriteSignals();
    struct rlimit lim {};
    lim.rlim_cur = lim.rlim_max = 100;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string data(1000, 'x');
    if (::write(fd, data.data(), 100) != 100) return 2;
    if (::write(fd, data.data(), data.size()) >= 0) return 1;
    int p[2];
    if (::pipe(p) != 0) return 3;
    ::close(p[0]);
    return ::write(p[1], "x", 1) < 0 && errno == EPIPE ? 0 : 4;
  });
  EXPECT_EQ(code, 0) << "-1: ended by a signal";
}

// Messages: every status has its own text, and a text made for a message is one line.
TEST_F(Platform, MessageTextsNameTheCauseOnOneLine) {
  std::set<std::string> texts;
  for (int s = 0; s <= static_cast<int>(platform::FileStatus::ProtectedFile); ++s)
    texts.insert(platform::FileStatusText(static_cast<platform::FileStatus>(s)));
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(platform::FileStatus::ProtectedFile) + 1);
  EXPECT_EQ(std::string(platform::FileStatusText(platform::FileStatus::PermissionDenied)), "permission denied");
  struct Case {
    const char* name;
    std::string in, out;
  } const cases[] = {
      {"plain path", "/home/a b/JWC_TEMP.TXT", "/home/a b/JWC_TEMP.TXT"},
      {"line feed and carriage return", "/x\ny\rz", "/x\\x0Ay\\x0Dz"},
      {"tab, escape and DEL", "\t\x1B[2J\x7F", "\\x09\\x1B[2J\\x7F"},
      {"valid UTF-8 stays", "\xE6\x9B\xB2\xE7\xB7\x9A", "\xE6\x9B\xB2\xE7\xB7\x9A"},
      {"a C1 control in UTF-8", "a\xC2\x85" "b", "a\\xC2\\x85b"},
      {"bytes that are not UTF-8", "caf\xE9", "caf\\xE9"},
      {"a backslash stays", "C:\\kq73", "C:\\kq73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::MessageText(c.in), c.out);
  }
}

// A path is bytes: a folder whose name is not UTF-8 is reached unchanged, and text made from
// any bytes turns back into the same bytes, while valid UTF-8 reads as before.
TEST_F(Platform, PathBytesThatAreNotUtf8SurviveTheRoundTrip) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"ascii", "dir/a.txt", u"dir/a.txt"},
      {"valid UTF-8", "\xE6\x9B\xB2\xE7\xB7\x9A/\xF0\x9F\x98\x80", u"曲線/\U0001F600"},
      {"Latin-1 byte", "caf\xE9", std::u16string(u"caf") + char16_t(0xDCE9)},
      {"code page 932 name", "\x82\xA0\x82\xA2", std::u16string{char16_t(0xDC82), char16_t(0xDCA0), char16_t(0xDC82), char16_t(0xDCA2)}},
      {"valid UTF-8 between bytes that are not", "\x8B\xC8\x90\xFC", std::u16string{char16_t(0xDC8B), u'\u0210', char16_t(0xDCFC)}},
      {"sequence cut off before ascii", "\xE3\x81z", std::u16string{char16_t(0xDCE3), char16_t(0xDC81), u'z'}},
      {"encoded surrogate", "\xED\xA0\x80", std::u16string{char16_t(0xDCED), char16_t(0xDCA0), char16_t(0xDC80)}},
      {"overlong form", "\xC0\xAF", std::u16string{char16_t(0xDCC0), char16_t(0xDCAF)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::PathFromNative(c.bytes), c.text);
    EXPECT_EQ(platform::EncodePathUtf8(c.text), c.bytes);
  }
  std::mt19937 rng(17);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(static_cast<std::size_t>(rng() % 12), '\0');
    for (char& b : bytes) b = static_cast<char>(rng() % 256);
    ASSERT_EQ(platform::EncodePathUtf8(platform::DecodePathUtf8(bytes)), bytes) << i;
  }
  // Texts keep their replacement character.
  EXPECT_EQ(platform::DecodeUtf8("caf\xE9"), u"caf\uFFFD");
  EXPECT_EQ(platform::EncodeUtf8(std::u16string(u"a") + char16_t(0xDCE9)), "a\xEF\xBF\xBD");

  const std::string folder = "Zeichnung-\xE9-\x8B\xC8";
  fs::create_directory(dir_ / folder);
  const std::u16string file = platform::PathFromNative((dir_ / folder / "JWC_TEMP.TXT").string());
  ASSERT_EQ(platform::WriteFileAtomic(file, {"hq\r\n"}), platform::FileStatus::Ok);
  EXPECT_TRUE(fs::exists(dir_ / folder / "JWC_TEMP.TXT"));
  EXPECT_TRUE(platform::FileExists(file));
  std::string read;
  ASSERT_EQ(platform::ReadWholeFile(file, read), platform::FileStatus::Ok);
  EXPECT_EQ(read, "hq\r\n");
  EXPECT_EQ(Names(), std::set<std::string>{folder});  // no folder with U+FFFD in its name
}

TEST_F(Platform, FileExistsFollowsLinksToFilesOnly) {
  ASSERT_TRUE(platform::WriteFileBytes(Path("f.txt"), {"x"}));
  fs::create_directory(dir_ / "d");
  fs::create_symlink(dir_ / "f.txt", dir_ / "link-to-file");
  fs::create_directory_symlink(dir_ / "d", dir_ / "link-to-dir");
  fs::create_symlink(dir_ / "gone.txt", dir_ / "dangling");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool exists;
  } const cases[] = {
      {"f.txt", true}, {"d", false}, {"link-to-file", true}, {"link-to-dir", false},
      {"dangling", false}, {"missing", false}, {"fifo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::FileExists(Path(c.name)), c.exists);
  }
  EXPECT_FALSE(platform::FileExists(u""));
}

TEST_F(Platform, RemoveFileDeletesFilesAndReportsFailure) {
  ASSERT_TRUE(platform::WriteFileBytes(Path("f.txt"), {"x"}));
  fs::create_directory(dir_ / "d");
  EXPECT_TRUE(platform::RemoveFile(Path("f.txt")));
  EXPECT_FALSE(fs::exists(dir_ / "f.txt"));
  EXPECT_FALSE(platform::RemoveFile(Path("f.txt")));
  EXPECT_FALSE(platform::RemoveFile(Path("d")));
  EXPECT_TRUE(fs::is_directory(dir_ / "d"));
  EXPECT_FALSE(platform::RemoveFile(u""));
}

TEST_F(Platform, ProgramPathIsThisTestProgram) {
  const std::u16string p = platform::ProgramPath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], u'/');
  EXPECT_TRUE(platform::FileExists(p));
  EXPECT_EQ(fs::path(platform::EncodeUtf8(p)).filename().string(), "test_util");
}

TEST_F(Platform, DecodesCodePage932AndReplacesInvalidBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"ascii, backslash and tilde stay", "hp1 \\~", u"hp1 \\~"},
      {"hiragana", "\x82\xA0\x82\xA2", u"あい"},
      {"half-width katakana", "\xB1\xDF", u"\uFF71\uFF9F"},
      {"vendor extensions", "\x87\x40\xFA\x40", u"\u2460\u2170"},
      {"wave dash and minus as Windows maps them", "\x81\x60\x81\x7C", u"\uFF5E\uFF0D"},
      {"bad trail byte keeps the ascii after it", "\x82\x20z", u"\uFFFD z"},
      {"lead byte cut off at the end", "a\x82", u"a\uFFFD"},
      {"bytes outside the code page", "\x80\xA0\xFD\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"empty", "", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::DecodeAnsi(c.bytes), c.text);
  }
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "\x82\xA0" "a";
  const std::u16string decoded = platform::DecodeAnsi(many);
  ASSERT_EQ(decoded.size(), 20000u);
  EXPECT_EQ(decoded.substr(19996), u"あaあa");
}

TEST_F(Platform, EncodesCodePage932WithQuestionMarksForTheRest) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string bytes;
  } const cases[] = {
      {"ascii", u"hd\r\n", "hd\r\n"},
      {"japanese", u"処理中です", "\x8F\x88\x97\x9D\x92\x86\x82\xC5\x82\xB7"},
      {"half-width katakana", u"\uFF71", "\xB1"},
      {"wave dash and minus as Windows maps them", u"\uFF5E\uFF0D", "\x81\x60\x81\x7C"},
      {"not in the code page", u"a\u00E9b", "a?b"},
      {"a surrogate pair is one character", u"a\U0001F600b", "a?b"},
      {"lone surrogates", std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), "a?b?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::EncodeAnsi(c.text), c.bytes);
  }
  const std::u16string roundTrip = u"lg0 ly1 ｶﾅ漢字①ⅰ～";
  EXPECT_EQ(platform::DecodeAnsi(platform::EncodeAnsi(roundTrip)), roundTrip);
}

TEST_F(Platform, EscapeKeyIsNeverHeldWithoutAKeyboard) { EXPECT_FALSE(platform::EscapeKeyDown()); }

}  // namespace
}  // namespace kq73
