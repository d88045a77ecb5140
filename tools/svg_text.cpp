#include "tools/svg_text.hpp"

#include "util/text.hpp"

namespace kq73 {

namespace {

constexpr double kNarrowEm = 0.6;  // an ASCII character's width, in font sizes
constexpr std::u16string_view kNoBreakBefore = u"、。，．）」』】〕！？ー…・:;,.!?)";

double CharWidth(char16_t c, double fontSize) { return c < 0x80 ? kNarrowEm * fontSize : fontSize; }

}  // namespace

double SvgTextWidth(std::string_view utf8, double fontSize) {
  double w = 0;
  for (char16_t c : Utf8ToU16(utf8))
    if (SurrogateKind(std::u16string_view(&c, 1)) != 2) w += CharWidth(c, fontSize);
  return w;
}

std::vector<std::string> WrapSvgText(std::string_view utf8, double width, double fontSize) {
  const std::u16string text = Utf8ToU16(utf8);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    double w = 0;
    std::size_t end = start, lastBreak = std::u16string::npos;
    while (end < text.size()) {
      const char16_t c = text[end];
      const bool trail = SurrogateKind(std::u16string_view(&c, 1)) == 2;
      const double cw = trail ? 0 : CharWidth(c, fontSize);
      // A break may come before this character: after a space, or between wide characters.
      if (end > start && !trail) {
        const char16_t prev = text[end - 1];
        const bool wideJoin = (c >= 0x80 || prev >= 0x80) && kNoBreakBefore.find(c) == std::u16string_view::npos;
        if (prev == u' ' || (wideJoin && c != u' ')) lastBreak = end;
      }
      if (w + cw > width && end > start && !trail) break;
      w += cw;
      ++end;
    }
    if (end < text.size() && lastBreak != std::u16string::npos && lastBreak > start) end = lastBreak;
    std::size_t stop = end;
    while (stop > start && text[stop - 1] == u' ') --stop;  // no spaces at a line's end
    lines.push_back(U16ToUtf8(std::u16string_view(text).substr(start, stop - start)));
    start = end;
    while (start < text.size() && text[start] == u' ') ++start;
  }
  return lines;
}

}  // namespace kq73
