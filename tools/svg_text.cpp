#include "tools/svg_text.hpp"

#include "util/text.hpp"

namespace kq73 {

namespace {

constexpr double kNarrowEm = 0.6;  // an ASCII character's width, in font sizes
constexpr std::u16string_view kNoBreakBefore = u"、。，．）」』】〕！？ー…・:;,.!?)";

double CharWidth(char16_t c, double fontSize) { return c < 0x80 ? kNarrowEm * fontSize : fontSize; }

bool IsTrailSurrogate(char16_t c) { return SurrogateKind(std::u16string_view(&c, 1)) == 2; }

// Whether a line may break before text[at] (not a trail surrogate): after a space, or between
// wide characters unless the character must not begin a line.
bool BreakBefore(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at], prev = text[at - 1];
  const bool wideJoin = (c >= 0x80 || prev >= 0x80) && kNoBreakBefore.find(c) == std::u16string_view::npos;
  return prev == u' ' || (wideJoin && c != u' ');
}

// Where the line that begins at start ends: at the last break before the character that
// passes width, or at that character when there is no break; the text's end when it fits.
std::size_t LineEnd(std::u16string_view text, std::size_t start, double width, double fontSize) {
  double w = 0;
  std::size_t end = start, lastBreak = std::u16string::npos;
  for (; end < text.size(); ++end) {
    const bool trail = IsTrailSurrogate(text[end]);
    const double cw = trail ? 0 : CharWidth(text[end], fontSize);
    if (end > start && !trail && BreakBefore(text, end)) lastBreak = end;
    if (w + cw > width && end > start && !trail) break;
    w += cw;
  }
  if (end < text.size() && lastBreak != std::u16string::npos && lastBreak > start) return lastBreak;
  return end;
}

}  // namespace

double SvgTextWidth(std::string_view utf8, double fontSize) {
  double w = 0;
  for (char16_t c : Utf8ToU16(utf8))
    if (!IsTrailSurrogate(c)) w += CharWidth(c, fontSize);
  return w;
}

std::vector<std::string> WrapSvgText(std::string_view utf8, double width, double fontSize) {
  const std::u16string text = Utf8ToU16(utf8);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = LineEnd(text, start, width, fontSize);
    std::size_t stop = end;
    while (stop > start && text[stop - 1] == u' ') --stop;  // no spaces at a line's end
    lines.push_back(U16ToUtf8(std::u16string_view(text).substr(start, stop - start)));
    start = end;
    while (start < text.size() && text[start] == u' ') ++start;
  }
  return lines;
}

}  // namespace kq73
