#include "app/dialog_numbers.hpp"

#include "util/text.hpp"

namespace kq73 {

namespace {

// The full-width forms block maps U+FF01..U+FF5E onto ASCII 0x21..0x7E.
constexpr char16_t kFullWidthFirst = u'\uFF01', kFullWidthLast = u'\uFF5E';
constexpr char16_t kFullWidthOffset = kFullWidthFirst - u'!';
constexpr char16_t kIdeographicSpace = u'\u3000';
// The minus sign an input method may type in place of the full-width hyphen-minus.
constexpr char16_t kMinusSign = u'\u2212';

// The ASCII characters that can be part of a number; only their full-width forms change.
bool IsNumberChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E';
}

}  // namespace

std::u16string NarrowNumberText(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (c == kIdeographicSpace) {
      c = u' ';
    } else if (c == kMinusSign) {
      c = u'-';
    } else if (c >= kFullWidthFirst && c <= kFullWidthLast) {
      const char16_t ascii = static_cast<char16_t>(c - kFullWidthOffset);
      if (IsNumberChar(ascii)) c = ascii;
    }
  }
  return out;
}

double DialogFlt(std::u16string_view s) { return TxtToFlt(NarrowNumberText(s)); }

int DialogInt(std::u16string_view s) { return TxtToInt(NarrowNumberText(s)); }

bool DialogReadFlt(std::u16string_view s, double& v) { return ReadFlt(NarrowNumberText(s), v); }

bool DialogReadInt(std::u16string_view s, int& v) { return ReadInt(NarrowNumberText(s), v); }

}  // namespace kq73
