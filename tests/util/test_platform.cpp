// The platform layer on this system: whole-file bytes, failures of a write, file tests, the
// program path, code page 932 and the Escape key.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/platform.hpp"
#include "platform/utf8.hpp"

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
  fs::path dir_;
};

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
