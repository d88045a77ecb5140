// Reading a whole file's lines piece by piece gives exactly the lines of the whole decoded
// text, whatever the encoding and wherever a piece ends (pieces are about 1 MiB).
#include "util/text_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73 {
namespace {

std::vector<std::u16string> WholeLines(std::string_view bytes) {
  std::vector<std::u16string> out;
  ForEachLine(DecodeTextFile(bytes), [&](std::u16string_view l) { out.emplace_back(l); });
  return out;
}

std::vector<std::u16string> PieceLines(std::string_view bytes) {
  std::vector<std::u16string> out;
  ForEachDecodedLine(bytes, [&](std::u16string_view l) { out.emplace_back(l); });
  return out;
}

std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string b = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    b += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return b;
}

// About 2.5 MiB of short lines with every kind of line break, empty lines and characters of
// two and three bytes, shifted by `shift` units so that the pieces end in different places.
std::u16string Text(int shift) {
  std::u16string t(static_cast<std::size_t>(shift), u'x');
  static const std::u16string_view kBreaks[] = {u"\r\n", u"\n", u"\r", u"\r\n\r\n", u"\n\r"};
  for (int i = 0; t.size() < 1300000; ++i) {
    t += u"ch 1 2 1 0 \"曲線 ";
    t += std::u16string(static_cast<std::size_t>(i % 7), u'a');
    t += kBreaks[i % 5];
  }
  return t;
}

TEST(TextFile, LinesReadInPiecesAreTheLinesOfTheWholeText) {
  for (int shift = 0; shift < 6; ++shift) {
    SCOPED_TRACE(shift);
    const std::u16string text = Text(shift);
    const struct {
      const char* name;
      std::string bytes;
    } files[] = {
        {"code page 932", platform::EncodeAnsi(text)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + platform::EncodeUtf8(text)},
        {"UTF-16 LE", Utf16(text, false)},
        {"UTF-16 BE", Utf16(text, true)},
    };
    for (const auto& f : files) {
      SCOPED_TRACE(f.name);
      const std::vector<std::u16string> whole = WholeLines(f.bytes);
      ASSERT_GT(whole.size(), 10000u);
      EXPECT_EQ(PieceLines(f.bytes), whole);
    }
  }
}

TEST(TextFile, PiecesStopWhereTheWholeTextStops) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"NUL ends a byte text", std::string("a b\r\nc\0d\r\ne", 12)},
      {"NUL unit ends a UTF-16 text", Utf16(std::u16string(u"a\r\nb\0c", 6), false)},
      {"odd last byte and a lone surrogate", Utf16(u"a\r\n\xD800\r\nb", true) + "x"},
      {"empty", ""},
      {"only a mark", "\xEF\xBB\xBF"},
      {"a cut character before a break", "a\x8B\r\n\xE6\x9B\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PieceLines(c.bytes), WholeLines(c.bytes));
  }
}

}  // namespace
}  // namespace kq73
