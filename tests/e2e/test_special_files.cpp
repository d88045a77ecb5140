// A folder, FIFO or device where the exchange file or the settings file should be: the dialog's
// reading and saving end at once (a hang is caught by the test's time limit), refuse the path
// and leave what is there as it was; kq73-batch too.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/form_fixture.hpp"
#include "e2e/file_support.hpp"

namespace kq73::test {
namespace {

namespace fs = std::filesystem;

struct UnusualFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts the special file at the path
  std::function<bool(const fs::path&)> still;  // it is still there, unchanged
};

const UnusualFileCase kUnusualFiles[] = {
    {"folder", [](const fs::path& p) { fs::create_directory(p); },
     [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
    {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
    {"device through a link", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
     [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/null" && fs::is_character_file(p); }},
};

std::string Points() { return ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}, {4, 30, 5}}); }

TEST(SpecialFiles, AtTheExchangeFileTheFormReadsNothingAndWritesNothing) {
  for (const UnusualFileCase& c : kUnusualFiles) {
    SCOPED_TRACE(c.name);
    DialogRun run;
    TempDir& d = run.dir;
    FakeView& v = run.view;
    TForm1& f = run.form;
    c.make(d.File("JWC_TEMP.TXT"));
    f.FormShow();
    EXPECT_FALSE(f.TempFileRead);
    EXPECT_FALSE(f.TempFileReadFailed);  // no file is not a failed reading
    v.radio = 1;
    f.Button1Click();
    EXPECT_FALSE(f.TempFileSaved);
    EXPECT_EQ(f.TempFileSaveStatus, platform::FileStatus::NotRegular);
    EXPECT_TRUE(c.still(d.File("JWC_TEMP.TXT")));
    EXPECT_EQ(NamesIn(d.Path()), (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat"}));
    EXPECT_EQ(CrLfLines(ReadBytes(d.File("kq73.dat"))).size(), 10u);  // the settings are still saved
  }
}

TEST(SpecialFiles, AtTheSettingsFileTheFormUsesTheDefaultsAndStillDraws) {
  for (const UnusualFileCase& c : kUnusualFiles) {
    SCOPED_TRACE(c.name);
    DialogRun run;
    TempDir& d = run.dir;
    FakeView& v = run.view;
    TForm1& f = run.form;
    c.make(d.File("kq73.dat"));
    WriteBytes(d.File("JWC_TEMP.TXT"), Points());
    f.FormShow();
    EXPECT_EQ(v.left, 50);  // the default place
    EXPECT_EQ(f.Crv_n, kDefaultCrv_n);
    v.radio = 1;
    f.Button1Click();
    EXPECT_TRUE(f.TempFileSaved);
    EXPECT_EQ(CrLfLines(ReadBytes(d.File("JWC_TEMP.TXT")))[0], "hd");
    EXPECT_TRUE(c.still(d.File("kq73.dat")));
    // The curve history beside the settings file records the curve.
    EXPECT_EQ(NamesIn(d.Path()), (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat", "kq73.history"}));
  }
}

TEST(SpecialFiles, KqBatchEndsAtOnceAndLeavesThemAsTheyWere) {
  struct Where {
    const char* name;
    const char* special;
    int code;  // no exchange file to read is a failed run; a settings file not saved is not
  } const places[] = {{"exchange file", "JWC_TEMP.TXT", 1}, {"settings file", "kq73.dat", 0}};
  for (const Where& w : places) {
    for (const UnusualFileCase& c : kUnusualFiles) {
      SCOPED_TRACE(testing::Message() << c.name << " at the " << w.name);
      TempDir d;
      c.make(d.File(w.special));
      for (const char* press : {"--kind", "--cancel"}) {
        SCOPED_TRACE(press);
        // A fresh exchange file each time: the first run's output is no file to run on again.
        if (std::string(w.special) != "JWC_TEMP.TXT") WriteBytes(d.File("JWC_TEMP.TXT"), Points());
        std::vector<std::string> args{press};
        if (std::string(press) == "--kind") args.push_back("1");
        args.push_back(d.Path().string());
        EXPECT_EQ(RunBatch(args), w.code);
        EXPECT_TRUE(c.still(d.File(w.special)));
        // Without an exchange file to read the run ends before it creates anything; OK records
        // its curve in the curve history.
        const std::set<std::string> expected = w.code == 1
                                                   ? std::set<std::string>{"JWC_TEMP.TXT"}
                                                   : std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat", "kq73.history"};
        EXPECT_EQ(NamesIn(d.Path()), expected);
      }
    }
  }
}

// A folder name that is not UTF-8 reaches the file system byte for byte: the run works in that
// folder and creates no look-alike beside it.
TEST(SpecialFiles, KqBatchWorksInAFolderWhoseNameIsNotUtf8) {
  TempDir parent;
  const std::filesystem::path folder = parent.Path() / std::string("\xe9\x82-\xff");
  std::filesystem::create_directory(folder);
  WriteBytes(folder / "JWC_TEMP.TXT", Points());
  EXPECT_EQ(RunBatch({"--kind", "1", folder.string()}), 0);
  EXPECT_EQ(NamesIn(parent.Path()), (std::set<std::string>{std::string("\xe9\x82-\xff")}));
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat", "kq73.history"}));
  EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT").rfind("hd\r\n", 0), 0u) << "the curve was written there";
}

}  // namespace
}  // namespace kq73::test
