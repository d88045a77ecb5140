// Decoding a file's lines as its bytes arrive in pieces gives exactly the lines of the whole
// decoded text, whatever the encoding and wherever a piece ends.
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

// The lines of the bytes fed to one decoder in pieces that end at the given offsets.
std::vector<std::u16string> FedLines(std::string_view bytes, const std::vector<std::size_t>& ends,
                                     bool* utf8Marked = nullptr) {
  std::vector<std::u16string> out;
  const auto keep = [&](std::u16string_view l) { out.emplace_back(l); };
  TLineDecoder decoder;
  std::size_t at = 0;
  for (const std::size_t end : ends) {
    decoder.Feed(bytes.substr(at, end - at), keep);
    at = end;
  }
  decoder.Feed(bytes.substr(at), keep);
  decoder.Finish(keep);
  if (utf8Marked) *utf8Marked = decoder.Utf8Marked();
  return out;
}

// Pieces of `step` bytes each.
std::vector<std::size_t> Steps(std::size_t size, std::size_t step) {
  std::vector<std::size_t> ends;
  for (std::size_t at = step; at < size; at += step) ends.push_back(at);
  return ends;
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
      for (const std::size_t step : {std::size_t{65537}, std::size_t{1} << 20}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(FedLines(f.bytes, Steps(f.bytes.size(), step)), whole);
      }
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

// Small files cut into two pieces at every offset, into three at every pair of offsets (so that
// a piece may be empty, or hold only the middle of a character) and into single bytes: the
// lines and the encoding are those of the whole file wherever the pieces end.
TEST(TextFile, PiecesMayEndInsideAnyCharacterOrBreak) {
  const struct {
    const char* name;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"code page 932: inside two-byte characters", "ch \x8B\xC8\x90\xFC\r\n\x82\xA0" "b\n\xB1", false},
      {"code page 932: inside CR LF, a lone CR last", "a\r\nb\r\n\r\nc\r", false},
      {"code page 932: a cut character before a break", "\x8B\r\n\x90\n\x82", false},
      {"UTF-8: inside the mark and three-byte characters", "\xEF\xBB\xBF\xE6\x9B\xB2\xE7\xB7\x9A\r\nx\n", true},
      {"UTF-8: inside a four-byte character and a cut one", "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n\xF0\x9F\r\ny", true},
      {"UTF-8: inside CR LF", "\xEF\xBB\xBF\r\na\r\n\r\nb\r", true},
      {"UTF-8: only part of the mark", "\xEF\xBB", false},
      {"UTF-16 LE: inside the mark, a surrogate pair and CR LF", Utf16(u"a\U0001F600\r\nb\r\n\r\n\r", false), false},
      {"UTF-16 BE: inside the mark, a surrogate pair and CR LF", Utf16(u"\U0001F600\r\n\U0002000B\r\r\n", true), false},
      {"UTF-16 LE: a lone surrogate before a break, an odd last byte", Utf16(u"\xD83D\r\n\xDE00x", false) + "y", false},
      {"UTF-16 BE: a NUL unit ends the text", Utf16(std::u16string(u"a\r\nb\0c\r\n", 8), true), false},
      {"code page 932: a NUL ends the text", std::string("a\r\nb\0\r\nc", 8), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::u16string> whole = WholeLines(c.bytes);
    const std::size_t n = c.bytes.size();
    for (std::size_t i = 0; i <= n; ++i) {
      SCOPED_TRACE(i);
      bool utf8 = !c.utf8;
      EXPECT_EQ(FedLines(c.bytes, {i}, &utf8), whole);
      EXPECT_EQ(utf8, c.utf8);
      for (std::size_t j = i; j <= n; ++j) EXPECT_EQ(FedLines(c.bytes, {i, j}), whole) << "and " << j;
    }
    EXPECT_EQ(FedLines(c.bytes, Steps(n, 1)), whole);
  }
}

}  // namespace
}  // namespace kq73
