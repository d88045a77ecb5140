// The text helpers: whole-text number parsing, positions by code unit, character classes,
// file tests, the Escape key hook, colour packing and UTF-8 conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "util/text.hpp"

namespace kq73 {
namespace {

// The one fixture of these tests: a scratch folder, made on first use and removed afterwards.
class Text : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so dir_ is set here only if this test
  // called Dir(). Tests that touch no files leave nothing to remove.
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Creates the folder on the first call and returns the same path on later ones, so Touch and
  // Path within one test agree on the location. The random suffix keeps test processes running at
  // the same time apart.
  const std::filesystem::path& Dir() {
    if (dir_.empty()) {
      dir_ = std::filesystem::temp_directory_path() /
             (std::string("kq73_text_") + std::to_string(std::random_device{}()));
      // Should the random number repeat, files left by an earlier run would otherwise still be
      // there and could upset the checks for missing files.
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
    }
    return dir_;
  }
  // The round trip relies on string() giving UTF-8, because Utf8ToU16 turns malformed bytes into
  // U+FFFD and the name would no longer match.
  std::u16string Path(const std::string& name) { return Utf8ToU16((Dir() / name).string()); }
  // Writes one byte, replacing an existing file. A failed ASSERT_NE marks the test as failed but
  // returns from Touch only, so the calling test carries on.
  void Touch(const std::string& name) {
    std::FILE* f = std::fopen((Dir() / name).string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
  }

 private:
  std::filesystem::path dir_;
};

// Zero is both a valid result and the answer for unreadable text, so the result alone can't tell
// "0" from "12a". Hex is read as a 32-bit pattern first and negated afterwards: $FFFFFFFF is -1,
// so -$FFFFFFFF is 1. The limit of eight hex digits counts leading zeros too, which is why
// $0FFFFFFFF gives 0.
TEST_F(Text, TxtToIntReadsTheWholeTextOrGivesZero) {
  struct Case {
    const char16_t* name;
    const char16_t* text;
    int value;
  } const cases[] = {
      {u"decimal", u"12", 12},
      {u"leading spaces and minus", u"  -7", -7},
      {u"plus sign", u"+5", 5},
      {u"dollar hex", u"$A", 10},
      {u"dollar hex lower case", u"$ff", 255},
      {u"0x hex", u"0x1f", 31},
      {u"0X hex", u"0X1F", 31},
      {u"x hex", u"x10", 16},
      {u"X hex", u"X10", 16},
      {u"eight hex digits are the 32-bit pattern", u"$FFFFFFFF", -1},
      {u"sign applies to the pattern", u"-$FFFFFFFF", 1},
      {u"minus hex", u"-$10", -16},
      {u"top bit pattern", u"$80000000", std::numeric_limits<int>::min()},
      {u"nine hex digits", u"$0FFFFFFFF", 0},
      {u"largest", u"2147483647", 2147483647},
      {u"smallest", u"-2147483648", std::numeric_limits<int>::min()},
      {u"2^31 overflows", u"2147483648", 0},
      {u"below -2^31 overflows", u"-2147483649", 0},
      {u"huge overflows", u"99999999999999999999", 0},
      {u"leading zeros", u"0007", 7},
      {u"zero", u"0", 0},
      {u"trailing space", u"12 ", 0},
      {u"point", u"1.0", 0},
      {u"letter after digits", u"12a", 0},
      {u"empty", u"", 0},
      {u"spaces only", u"   ", 0},
      {u"sign only", u"-", 0},
      {u"hex prefix only", u"$", 0},
      {u"0x prefix only", u"0x", 0},
      {u"space after sign", u"- 5", 0},
      {u"two signs", u"--5", 0},
      {u"bad hex digit", u"$1G", 0},
      {u"tab is not a space", u"\t5", 0},
      {u"full-width digit", u"\uFF15", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U16ToUtf8(c.name));
    EXPECT_EQ(TxtToInt(c.text), c.value);
  }
}

// Both ends of the range are pinned: the smallest subnormal and the largest double must come
// through intact, while 1e400 gives 0 rather than infinity.
TEST_F(Text, TxtToFltReadsTheWholeTextOrGivesZero) {
  struct Case {
    const char16_t* name;
    const char16_t* text;
    double value;
  } const cases[] = {
      {u"integer", u"12", 12},
      {u"exponent", u"1e3", 1000},
      {u"capital exponent with sign", u"1.5E+2", 150},
      {u"negative exponent", u"25e-1", 2.5},
      {u"point first", u"-.5", -0.5},
      {u"point last", u"5.", 5},
      {u"plus sign", u"+2", 2},
      {u"leading spaces", u"  2.5", 2.5},
      {u"nearest double", u"0.1", 0.1},
      {u"many digits", u"3.14159265358979323846264338327950288", 3.14159265358979323846},
      {u"subnormal", u"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {u"largest", u"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {u"beyond the range of a double", u"1e400", 0},
      {u"below the smallest subnormal", u"1e-400", 0},
      {u"missing exponent digits", u"1e", 0},
      {u"exponent sign only", u"1e+", 0},
      {u"comma", u"1,5", 0},
      {u"trailing space", u"2.5 ", 0},
      {u"point only", u".", 0},
      {u"sign only", u"-", 0},
      {u"sign and point", u"-.", 0},
      {u"exponent without mantissa", u"e5", 0},
      {u"empty", u"", 0},
      {u"hexadecimal", u"0x10", 0},
      {u"infinity", u"INF", 0},
      {u"not a number", u"NAN", 0},
      {u"two points", u"1.2.3", 0},
      {u"full-width digit", u"\uFF11", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U16ToUtf8(c.name));
    // The comparison is exact, without a tolerance, so the parser must round to the same double as
    // the compiler does for the literal.
    EXPECT_EQ(TxtToFlt(c.text), c.value);
  }
}

TEST_F(Text, CutsTextsByCodeUnit) {
  EXPECT_EQ(TxtLen(u""), 0);
  EXPECT_EQ(TxtLen(u"a\U0001F600"), 3);  // a surrogate pair counts as two units
  EXPECT_EQ(TxtChar(u"hp12", 2), u"1");
  EXPECT_EQ(TxtPos(u"ln", u"hp12ln"), 4);
  EXPECT_EQ(TxtPos(u"ln", u"hp12"), -1);
  // An empty search text counts as not found, unlike std::u16string::find, which would return 0.
  EXPECT_EQ(TxtPos(u"", u"hp12"), -1);
  EXPECT_EQ(TxtPos(u"hp", u"hphp"), 0);
  EXPECT_EQ(TxtMid(u"hp12ln", 2, 2), u"12");
  EXPECT_EQ(TxtMid(u"hp12ln", 4, 10), u"ln");
  // A negative start is moved to 0 without shortening the count: from -3 with count 2 the result
  // is still two units, "hp".
  EXPECT_EQ(TxtMid(u"hp12ln", -3, 2), u"hp");
  EXPECT_EQ(TxtMid(u"hp12ln", 6, 1), u"");
  EXPECT_EQ(TxtMid(u"hp12ln", 1, 0), u"");
  EXPECT_EQ(TxtMid(u"hp12ln", 1, -1), u"");
  EXPECT_EQ(TxtFrom(u"lc10", 2), u"10");
  EXPECT_EQ(TxtFrom(u"lc10", -1), u"lc10");
  EXPECT_EQ(TxtFrom(u"lc10", 4), u"");
  EXPECT_EQ(TxtFrom(u"lc10", 99), u"");
}

TEST_F(Text, TxtStripDropsSpacesAndControlUnitsOnly) {
  EXPECT_EQ(TxtStrip(u"a b\u3000c"), u"abc");
  // Units below U+0020 go, but the no-break space U+00A0 and the delete character U+007F stay.
  EXPECT_EQ(TxtStrip(u"\t1\r\n2\x1F\u00A0\x7F"), u"12\u00A0\x7F");
  EXPECT_EQ(TxtStrip(u"漢字 ｶﾅ"), u"漢字ｶﾅ");
  EXPECT_EQ(TxtStrip(u""), u"");
}

// The rows sit on both sides of each boundary: half width covers U+0020 to U+007E and U+FF61 to
// U+FF9F. Kind 1 is a high surrogate, kind 2 a low one, and 0 anything else.
TEST_F(Text, ClassifiesSingleCodeUnits) {
  struct Case {
    char16_t unit;
    bool halfWidth;
    int surrogate;
  } const cases[] = {
      {u' ', true, 0},     {u'~', true, 0},     {u'A', true, 0},     {0x1F, false, 0},
      {u'\t', false, 0},   {0x7F, false, 0},    {0xFF60, false, 0},  {0xFF61, true, 0},
      {0xFF9F, true, 0},   {0xFFA0, false, 0},  {0x3042, false, 0},  {0xD7FF, false, 0},
      {0xD800, false, 1},  {0xDBFF, false, 1},  {0xDC00, false, 2},  {0xDFFF, false, 2},
      {0xE000, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.unit));
    // The parentheses matter: with braces this would be a list of two units, U+0001 and the one
    // under test.
    const std::u16string one(1, c.unit);
    EXPECT_EQ(IsHalfWidth(one), c.halfWidth);
    EXPECT_EQ(SurrogateKind(one), c.surrogate);
  }
  EXPECT_EQ(SurrogateKind(u"\U0001F600"), 1);  // looks at the first unit only
}

TEST_F(Text, MakeRGBPutsRedInTheLowestByte) {
  EXPECT_EQ(MakeRGB(0, 0, 0), 0);
  EXPECT_EQ(MakeRGB(255, 0, 0), 0xFF);
  EXPECT_EQ(MakeRGB(0, 255, 0), 0xFF00);
  EXPECT_EQ(MakeRGB(0, 0, 255), 0xFF0000);
  // Three different values expose swapped channels: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(MakeRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(Text, FileExistIsTrueForFilesOnly) {
  Touch("a.txt");
  Touch("名前.dat");
  std::filesystem::create_directory(Dir() / "sub");
  EXPECT_TRUE(FileExist(Path("a.txt")));
  EXPECT_TRUE(FileExist(Path("名前.dat")));
  EXPECT_FALSE(FileExist(Path("sub")));
  EXPECT_FALSE(FileExist(Path("missing.txt")));
  EXPECT_FALSE(FileExist(u""));
}

TEST_F(Text, FileDeleteReportsWhetherAFileWasDeleted) {
  Touch("a.txt");
  std::filesystem::create_directory(Dir() / "sub");
  EXPECT_TRUE(FileDelete(Path("a.txt")));
  EXPECT_FALSE(FileExist(Path("a.txt")));
  // The same path again, now without a file, must report false.
  EXPECT_FALSE(FileDelete(Path("a.txt")));
  EXPECT_FALSE(FileDelete(Path("sub")));
  // std::filesystem::remove would delete an empty folder, so the folder itself is checked as well
  // as the return value.
  EXPECT_TRUE(std::filesystem::is_directory(Dir() / "sub"));
  EXPECT_FALSE(FileDelete(u""));
}

TEST_F(Text, EscPressedFollowsTheHook) {
  bool held = true;
  // The lambda refers to the local variable held, so the hook must be replaced before this test
  // returns; the later calls to SetEscPressedHook do that.
  SetEscPressedHook([&] { return held; });
  EXPECT_TRUE(EscPressed());
  held = false;
  EXPECT_FALSE(EscPressed());
  // Throws an int, so a handler for std::exception alone would not be enough.
  SetEscPressedHook([]() -> bool { throw 1; });
  EXPECT_FALSE(EscPressed());  // a failing hook counts as "not pressed" and does not throw
  // Clears the hook so that none of these lambdas outlives the test. Only the absence of an
  // exception is checked then, not the returned value.
  SetEscPressedHook({});
  EXPECT_NO_THROW(EscPressed());
}

// A sequence cut short gives one U+FFFD for its valid beginning, so E3 81 becomes a single mark.
// Bytes that can't begin or continue a valid sequence get one each, so the encoded surrogate ED A0
// 80 becomes three.
TEST_F(Text, Utf8ConversionReplacesWhatIsNotWellFormed) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"ascii", "hp1", u"hp1"},
      {"two to four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", u"\u00E9\u3042\U0001F600"},
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut off at the end", "a\xE3\x81", u"a\uFFFD"},
      {"cut off before ascii", "\xE3\x81z", u"\uFFFDz"},
      {"invalid byte", "\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToU16(c.bytes), c.text);
  }
  EXPECT_EQ(U16ToUtf8(u"\u00E9\u3042\U0001F600"), "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
  EXPECT_EQ(U16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00)),
            "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kq73
