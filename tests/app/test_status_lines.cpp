// The status line wraps between its phrases: a number stays with its unit, a message after 「　」
// begins its own line when it does not fit, and a phrase wider than the line is the view's to break.
#include <gtest/gtest.h>

#include <string>

#include "app/status_lines.hpp"

namespace kq73::test {
namespace {

// One unit per character.
int Chars(std::u16string_view s) { return static_cast<int>(s.size()); }

TEST(StatusLines, WrapsBetweenPhrasesOnly) {
  const std::u16string nb = u"\u00A0";
  const std::u16string status = u"指示点 5 点・開図形：線分 7 本・最大誤差 約 27 mm　最後の 1 点は使われません";
  const struct {
    const char* name;
    int width;
    std::u16string lines;
  } cases[] = {
      {"all fits", 100, u"指示点" + nb + u"5" + nb + u"点・開図形：線分" + nb + u"7" + nb + u"本・最大誤差" + nb + u"約" + nb +
                            u"27" + nb + u"mm　最後の" + nb + u"1" + nb + u"点は使われません"},
      {"the gap begins the next line, without its 「　」", 35,
       u"指示点" + nb + u"5" + nb + u"点・開図形：線分" + nb + u"7" + nb + u"本・最大誤差" + nb + u"約" + nb + u"27" + nb +
           u"mm\n最後の" + nb + u"1" + nb + u"点は使われません"},
      {"the deviation moves whole to the next line", 25,
       u"指示点" + nb + u"5" + nb + u"点・開図形：線分" + nb + u"7" + nb + u"本・\n最大誤差" + nb + u"約" + nb + u"27" + nb +
           u"mm\n最後の" + nb + u"1" + nb + u"点は使われません"},
      {"a phrase wider than the line stays whole", 5,
       u"指示点" + nb + u"5" + nb + u"点・\n開図形：線分" + nb + u"7" + nb + u"本・\n最大誤差" + nb + u"約" + nb + u"27" + nb +
           u"mm\n最後の" + nb + u"1" + nb + u"点は使われません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatusLines(status, Chars, c.width), c.lines);
  }
  EXPECT_EQ(StatusLines(u"", Chars, 10), u"");
}

}  // namespace
}  // namespace kq73::test
