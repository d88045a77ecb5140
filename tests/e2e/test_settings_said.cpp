// What OK and Cancel store in the settings file, said alike by kq73-batch --help, the guide
// (README.ja.md) and the program itself: one table of the settings lines drives every check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/test_batch_support.hpp"

namespace kq73::test {
namespace {

struct SettingsItem {
  std::vector<int> lines;      // its lines in the settings file (1-based)
  const char* help;            // its name in --help's Settings paragraph
  const char* guide;           // its name in the guide's paragraph on the settings
  bool okStores;               // OK stores what the dialog shows
  bool cancelStores;           // Cancel stores what the dialog shows (not what was read)
  std::vector<std::string> typed;  // kq73-batch options that change it (empty: no such option)
};

const std::vector<SettingsItem>& Items() {
  static const std::vector<SettingsItem> items = {
      {{1, 2}, "the window's place", "ダイアログの位置", true, true, {}},
      {{3}, "the kind", "種類", true, false, {"--kind", "2"}},
      {{4}, "a", "定数ａ", true, false, {"--a", "0.25"}},
      {{5}, "the divisions", "分割数", true, false, {"--n", "9"}},
      {{6}, "whether the preview is shown", "プレビュー", true, true, {}},
      {{7}, "the curve attribute", "曲線属性", true, false, {"--curve-attribute"}},
      {{8, 9}, "the tolerance", "許容差", true, false, {"--tolerance", "0.5"}},
      {{10}, "the arcs", "円弧で近似", true, false, {"--arcs"}},
  };
  return items;
}

// The sentence of text that begins with start, up to its "。" (or the end of text).
std::string Sentence(const std::string& text, const std::string& start) {
  const std::size_t at = text.find(start);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find("。", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(SettingsSaid, TheGuideSaysWhatOkAndCancelStore) {
  std::string guide = ReadBytes(std::string(KQ73_DOCS) + "/../README.ja.md");
  // The paragraph's lines are joined as a reader reads them.
  std::erase(guide, '\n');
  const std::string ok = Sentence(guide, "［ＯＫ］で閉じると、");
  const std::string cancel = Sentence(guide, "［キャンセル］で閉じたときに保存されるのは");
  ASSERT_FALSE(ok.empty());
  ASSERT_FALSE(cancel.empty());
  for (const SettingsItem& item : Items()) {
    SCOPED_TRACE(item.guide);
    EXPECT_EQ(ok.find(item.guide) != std::string::npos, item.okStores) << ok;
    EXPECT_EQ(cancel.find(item.guide) != std::string::npos, item.cancelStores) << cancel;
  }
}

using SettingsSaidBatch = Batch;

TEST_F(SettingsSaidBatch, HelpNamesEveryLineAndTheProgramStoresAsSaid) {
  std::string help = Run({"--help"}).out;
  for (char& c : help)
    if (c == '\n') c = ' ';
  const std::string paragraph = help.substr(help.find("The settings file has ten lines"));
  for (const SettingsItem& item : Items()) EXPECT_NE(paragraph.find(item.help), std::string::npos) << item.help;

  // OK with every option that changes a line stores each; Cancel with the same options stores
  // what was read at the start. (kq73-batch has no window: the place and the preview stay.)
  std::vector<std::string> options;
  for (const SettingsItem& item : Items()) options.insert(options.end(), item.typed.begin(), item.typed.end());
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    const std::string points = "hq\r\nhp1 0 0\r\nhp2 100 50\r\nhp3 200 0\r\nhp4 300 40\r\n";
    WriteExchange(points);
    std::filesystem::remove(dir.File("kq73.dat"));
    ASSERT_EQ(Run({"--cancel", Dir()}).code, 0);  // the defaults
    const std::vector<std::string> before = Lines("kq73.dat");
    WriteExchange(points);
    std::vector<std::string> args = options;
    if (!ok) args.push_back("--cancel");
    args.push_back(Dir());
    ASSERT_EQ(Run(args).code, 0);
    const std::vector<std::string> after = Lines("kq73.dat");
    ASSERT_EQ(before.size(), 10u);
    ASSERT_EQ(after.size(), 10u);
    for (const SettingsItem& item : Items())
      for (const int line : item.lines) {
        const bool changed = before[line - 1] != after[line - 1];
        EXPECT_EQ(changed, ok && item.okStores && !item.typed.empty()) << item.help << ", line " << line;
      }
  }
}

}  // namespace
}  // namespace kq73::test
