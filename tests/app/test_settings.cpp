#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/form_fixture.hpp"

namespace kq73::test {
namespace {

using Settings = FormTest;

const std::string kBom = "\xEF\xBB\xBF";

std::string Utf16(const std::u16string& s, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : s) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

struct ReadCase {
  const char* name;
  bool exists;
  std::string bytes;
  int left, top, kind;
  double a;
  int n;
};

class SettingsRead : public FormTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsRead, TakesEachPresentLineAndKeepsDefaultsForTheRest) {
  const ReadCase& c = GetParam();
  if (c.exists) WriteSettings(c.bytes);
  view.left = view.top = -999;
  form.DatFile = dir.U16("kq73.dat");
  form.OpenDatFile();
  EXPECT_EQ(view.left, c.left);
  EXPECT_EQ(view.top, c.top);
  EXPECT_EQ(form.CrvMode, c.kind);
  EXPECT_EQ(form.Crv1_a, c.a);
  EXPECT_EQ(form.Crv_n, c.n);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsRead,
    ::testing::Values(
        ReadCase{"NoFile", false, "", 50, 50, 0, 0.5, 7},
        ReadCase{"EmptyFile", true, "", 50, 50, 0, 0.5, 7},
        ReadCase{"FiveLinesUtf8", true, kBom + "10\r\n20\r\n3\r\n0.25\r\n12\r\n", 10, 20, 3, 0.25, 12},
        ReadCase{"ThreeLines", true, kBom + "10\r\n20\r\n3\r\n", 10, 20, 3, 0.5, 7},
        ReadCase{"LastLineWithoutBreak", true, "10\r\n20\r\n3\r\n0.25\r\n12", 10, 20, 3, 0.25, 12},
        ReadCase{"SecondLineNotANumber", true, kBom + "10\r\nabc\r\n3\r\n0.25\r\n12\r\n", 10, 0, 3, 0.25, 12},
        ReadCase{"EmptyFourthLine", true, "10\r\n20\r\n3\r\n\r\n12\r\n", 10, 20, 3, 0, 12},
        ReadCase{"OutOfRangeValuesStayAsRead", true, "10\r\n20\r\n14\r\n1.5\r\n0\r\n", 10, 20, 14, 1.5, 0},
        ReadCase{"LineFeedsOnly", true, "1\n2\n4\n0.75\n9\n", 1, 2, 4, 0.75, 9},
        ReadCase{"CarriageReturnsOnly", true, "1\r2\r4\r0.75\r9\r", 1, 2, 4, 0.75, 9},
        ReadCase{"LinesAfterTheFifthIgnored", true, "1\r\n2\r\n4\r\n0.75\r\n9\r\n77\r\nxyz\r\n", 1, 2, 4, 0.75, 9},
        ReadCase{"Utf16LittleEndian", true, Utf16(u"-5\r\n600\r\n13\r\n1E-1\r\n10000\r\n", false), -5, 600, 13, 0.1, 10000},
        ReadCase{"Utf16BigEndian", true, Utf16(u"-5\r\n600\r\n13\r\n1E-1\r\n10000\r\n", true), -5, 600, 13, 0.1, 10000},
        // Without a mark the file is in code page 932: "設定" (Shift-JIS) on a sixth line is ignored.
        ReadCase{"LegacyCodePage", true, "7\r\n8\r\n2\r\n0.5\r\n3\r\n\x90\xdd\x92\xe8\r\n", 7, 8, 2, 0.5, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines 6 and 7: the preview (missing or unreadable means shown) and the curve attribute
// (missing or unreadable means off); files of five, six and seven lines.
TEST_F(Settings, SwitchLinesSixAndSevenReadWithTheirDefaults) {
  const struct {
    const char* name;
    std::string bytes;
    bool preview, curveAttribute;
  } cases[] = {
      {"FiveLines", "1\r\n2\r\n4\r\n0.75\r\n9\r\n", true, false},
      {"SixLinesPreviewOff", "1\r\n2\r\n4\r\n0.75\r\n9\r\n0\r\n", false, false},
      {"SevenLinesBothSet", "1\r\n2\r\n4\r\n0.75\r\n9\r\n0\r\n1\r\n", false, true},
      {"SevenLinesSpaces", "1\r\n2\r\n4\r\n0.75\r\n9\r\n 1 \r\n 1\r\n", true, true},
      {"Unreadable", "1\r\n2\r\n4\r\n0.75\r\n9\r\nxyz\r\n2\r\n", true, false},
      {"EmptyLines", "1\r\n2\r\n4\r\n0.75\r\n9\r\n\r\n\r\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("kq73.dat"), c.bytes);
    form.DatFile = dir.U16("kq73.dat");
    form.PreviewShown = !c.preview;
    form.CurveAttribute = !c.curveAttribute;
    form.OpenDatFile();
    EXPECT_EQ(form.PreviewShown, c.preview);
    EXPECT_EQ(form.CurveAttribute, c.curveAttribute);
    // Written back as ten lines (the tolerance off), and the first five as an older copy reads them.
    form.SaveDatFile();
    const std::string saved = ReadBytes(dir.File("kq73.dat"));
    EXPECT_EQ(saved.substr(0, saved.find("9\r\n") + 3), kBom + "1\r\n2\r\n4\r\n0.75\r\n9\r\n");
    EXPECT_EQ(saved.substr(saved.find("9\r\n") + 3),
              std::string(c.preview ? "1" : "0") + "\r\n" + (c.curveAttribute ? "1" : "0") + "\r\n0\r\n1\r\n0\r\n");
  }
}

// Lines 8 to 10: the tolerance on, its box's text and the arcs. A file of five or seven lines
// (an older copy, or a peer that writes five) opens with the tolerance and the arcs off, so it
// draws as it always did; every file is written back with all ten lines, and an older copy
// still finds its five or seven lines first.
TEST_F(Settings, ToleranceLinesRoundTripAndOlderFilesOpenWithTheToleranceOff) {
  const std::string five = "1\r\n2\r\n4\r\n0.75\r\n9\r\n";
  const struct {
    const char* name;
    std::string bytes;
    bool tolerance;
    std::u16string text;
    bool arcs;
    std::string tail;  // lines 6 to 10 as written back
  } cases[] = {
      {"FiveLines", five, false, u"1", false, "1\r\n0\r\n0\r\n1\r\n0\r\n"},
      {"SevenLines", five + "0\r\n1\r\n", false, u"1", false, "0\r\n1\r\n0\r\n1\r\n0\r\n"},
      {"TenLines", five + "1\r\n0\r\n1\r\n 0.25 \r\n1\r\n", true, u"0.25", true, "1\r\n0\r\n1\r\n0.25\r\n1\r\n"},
      {"ToleranceWithoutText", five + "1\r\n0\r\n1\r\n", true, u"1", false, "1\r\n0\r\n1\r\n1\r\n0\r\n"},
      // The tolerance is taken as the number it reads as, so that the file only ever holds
      // numbers; a text that is no tolerance gives the default.
      {"UnreadableSwitches", five + "1\r\n0\r\nyes\r\nabc\r\n2\r\n", false, u"1", false,
       "1\r\n0\r\n0\r\n1\r\n0\r\n"},
      {"NotAToleranceText", five + "1\r\n0\r\n1\r\n12-\r\n0\r\n", true, u"1", false, "1\r\n0\r\n1\r\n1\r\n0\r\n"},
      {"NegativeText", five + "1\r\n0\r\n1\r\n-2\r\n0\r\n", true, u"1", false, "1\r\n0\r\n1\r\n1\r\n0\r\n"},
      {"FullWidthText", five + "1\r\n0\r\n1\r\n０．５\r\n0\r\n", true, u"0.5", false, "1\r\n0\r\n1\r\n0.5\r\n0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("kq73.dat"), kBom + c.bytes);
    form.DatFile = dir.U16("kq73.dat");
    form.ToleranceOn = !c.tolerance;
    form.ToleranceText = u"stale";
    form.ArcsOn = !c.arcs;
    form.OpenDatFile();
    EXPECT_EQ(form.ToleranceOn, c.tolerance);
    EXPECT_EQ(U16ToUtf8(form.ToleranceText), U16ToUtf8(c.text));
    EXPECT_EQ(form.ArcsOn, c.arcs);
    form.SaveDatFile();
    EXPECT_EQ(ReadBytes(dir.File("kq73.dat")), kBom + "1\r\n2\r\n4\r\n0.75\r\n9\r\n" + c.tail);
  }
}

TEST_F(Settings, SaveWritesTenUtf8LinesWithMarkAndCrLf) {
  form.DatFile = dir.U16("kq73.dat");
  view.SetPosition(-12, 345);
  form.CrvMode = 13;
  form.Crv1_a = 0.1;
  form.Crv_n = 10000;
  form.PreviewShown = false;
  form.CurveAttribute = true;
  form.ToleranceOn = true;
  form.ToleranceText = u"0.05";
  form.ArcsOn = true;
  form.SaveDatFile();
  EXPECT_EQ(ReadBytes(dir.File("kq73.dat")),
            kBom + "-12\r\n345\r\n13\r\n0.1\r\n10000\r\n0\r\n1\r\n1\r\n0.05\r\n1\r\n");
}

TEST_F(Settings, SavedSettingsReadBackUnchanged) {
  form.DatFile = dir.U16("kq73.dat");
  // The constant keeps fifteen significant digits through the file.
  const struct {
    double a, back;
  } cases[] = {{0.25, 0.25}, {0.1, 0.1}, {1.0 / 3, 0.333333333333333}, {0.7, 0.7}, {1e-5, 1e-5}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    view.SetPosition(33, 44);
    form.CrvMode = 9;
    form.Crv1_a = c.a;
    form.Crv_n = 12;
    form.SaveDatFile();
    view.SetPosition(0, 0);
    form.OpenDatFile();
    EXPECT_EQ(view.left, 33);
    EXPECT_EQ(view.top, 44);
    EXPECT_EQ(form.CrvMode, 9);
    EXPECT_EQ(form.Crv1_a, c.back);
    EXPECT_EQ(form.Crv_n, 12);
  }
}

TEST_F(Settings, FailedSaveIsSilentAndLeavesNoSettingsFile) {
  // A folder in the way of the settings file: writing fails, the folder is not deleted.
  std::filesystem::create_directory(dir.File("kq73.dat"));
  form.DatFile = dir.U16("kq73.dat");
  form.SaveDatFile();
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("kq73.dat")));
  // A folder that does not exist: nothing is created.
  form.DatFile = dir.U16("missing/kq73.dat");
  form.SaveDatFile();
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
}  // namespace kq73::test
