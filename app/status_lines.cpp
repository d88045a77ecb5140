#include "app/status_lines.hpp"

#include <algorithm>
#include <vector>

namespace kq73 {

namespace {

constexpr char16_t kPhraseEnd = u'・';     // ends a phrase and stays on its line
constexpr char16_t kPhraseGap = u'　';     // separates two messages; dropped where a line ends
constexpr char16_t kNoBreakSpace = u'\u00A0';

// The phrases of text: each ends after 「・」, or before a 「　」 that begins the next.
std::vector<std::u16string_view> Phrases(std::u16string_view text) {
  std::vector<std::u16string_view> phrases;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool endAfter = text[i] == kPhraseEnd;
    const bool endBefore = text[i] == kPhraseGap && i > begin;
    if (endBefore) {
      phrases.push_back(text.substr(begin, i - begin));
      begin = i;
    } else if (endAfter) {
      phrases.push_back(text.substr(begin, i + 1 - begin));
      begin = i + 1;
    }
  }
  if (begin < text.size()) phrases.push_back(text.substr(begin));
  return phrases;
}

}  // namespace

std::u16string StatusLines(std::u16string_view text, const std::function<int(std::u16string_view)>& width,
                           int maxWidth) {
  std::u16string out;
  std::u16string line;
  for (std::u16string_view phrase : Phrases(text)) {
    if (!line.empty() && width(std::u16string(line) + std::u16string(phrase)) > maxWidth) {
      out += line;
      out += u'\n';
      line.clear();
      if (phrase.front() == kPhraseGap) phrase.remove_prefix(1);
    }
    line += phrase;
  }
  out += line;
  std::replace(out.begin(), out.end(), u' ', kNoBreakSpace);
  return out;
}

}  // namespace kq73
