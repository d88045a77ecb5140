// Text helpers on UTF-16 texts: number parsing, positions, character classes, file tests,
// the Escape key and colour packing.
#include "util/text.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73 {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Index of the first character after the leading half-width spaces.
std::size_t SkipSpaces(std::u16string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return i;
}

// What TxtStrip leaves out: half-width spaces, full-width spaces and control code units.
bool IsStrippedSpace(char16_t c) { return c <= u' ' || c == u'\u3000'; }

// Runs f; an exception (only an allocation failure is possible) gives an empty text.
template <class F>
std::u16string NoThrowText(F f) {
  try {
    return f();
  } catch (...) {
    return {};
  }
}

}  // namespace

int TxtToInt(std::u16string_view s) {
  int v = 0;
  return ReadInt(s, v) ? v : 0;
}

double TxtToFlt(std::u16string_view s) {
  double v = 0;
  return ReadFlt(s, v) ? v : 0;
}

namespace {

// Eight hexadecimal digits at most from i to the end, as a 32-bit pattern; false for any other
// character or more digits.
bool ReadHexDigits(std::u16string_view s, std::size_t i, std::uint32_t& value) {
  if (s.size() - i > 8) return false;  // more than eight hexadecimal digits
  for (; i < s.size(); ++i) {
    const int d = HexValue(s[i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// Decimal digits from i to the end, at most limit; false for any other character or a value
// above limit.
bool ReadDecimalDigits(std::u16string_view s, std::size_t i, std::uint32_t limit, std::uint32_t& value) {
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    const auto d = static_cast<std::uint32_t>(s[i] - u'0');
    if (value > (limit - d) / 10) return false;  // outside the signed 32-bit range
    value = value * 10 + d;
  }
  return true;
}

// Past the digits from i on, counting them in digits.
std::size_t SkipDigits(std::u16string_view s, std::size_t i, std::size_t& digits) {
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  return i;
}

// Whether the text from i on is a number's digits: digits with an optional decimal point (at
// least one digit), then an optional exponent E or e with an optional sign and its digits.
bool IsDecimalNumber(std::u16string_view s, std::size_t i) {
  std::size_t mantDigits = 0;
  i = SkipDigits(s, i, mantDigits);
  if (i < s.size() && s[i] == u'.') i = SkipDigits(s, i + 1, mantDigits);
  if (mantDigits == 0) return false;  // a sign alone, a point alone, or no number
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    ++i;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    std::size_t expDigits = 0;
    i = SkipDigits(s, i, expDigits);
    if (expDigits == 0) return false;
  }
  return i == s.size();  // nothing after the number
}

}  // namespace

bool ReadInt(std::u16string_view s, int& v) {
  v = 0;
  std::size_t i = SkipSpaces(s);
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';

  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return false;  // no digit at all

  // Eight hexadecimal digits are the 32-bit pattern; the sign applies to that pattern.
  std::uint32_t value = 0;
  if (hex ? !ReadHexDigits(s, i, value) : !ReadDecimalDigits(s, i, neg ? 0x80000000u : 0x7FFFFFFFu, value))
    return false;
  if (neg) value = 0u - value;
  v = static_cast<int>(value);
  return true;
}

// The grammar is checked here; the digits then go to std::from_chars, which rounds the decimal
// value correctly to the nearest double whatever the locale.
bool ReadFlt(std::u16string_view s, double& out) {
  out = 0;
  std::size_t i = SkipSpaces(s);
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  if (i >= s.size()) return false;
  const std::size_t start = i;
  if (!IsDecimalNumber(s, i)) return false;

  // Every character from start on is ASCII now, and the leading sign (which from_chars would
  // not take) is already off. A number of ordinary length is copied into a buffer on the
  // stack: reading it needs no memory, so a curve reading its grid cells cannot get a 0 in
  // place of a number for want of memory.
  constexpr std::size_t kStackDigits = 128;
  char stack[kStackDigits];
  std::string heap;
  const std::size_t n = s.size() - start;
  char* ascii = stack;
  if (n > kStackDigits) {
    try {
      heap.resize(n);
    } catch (...) {
      return false;
    }
    ascii = heap.data();
  }
  for (std::size_t k = 0; k < n; ++k) ascii[k] = static_cast<char>(s[start + k]);
  double v = 0;
  const auto r = std::from_chars(ascii, ascii + n, v, std::chars_format::general);
  if (r.ec != std::errc{} || r.ptr != ascii + n) return false;  // 1e400 and such
  out = neg ? -v : v;
  return true;
}

int TxtLen(std::u16string_view s) { return static_cast<int>(s.size()); }

std::u16string TxtChar(std::u16string_view s, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return {};
  return NoThrowText([&] { return std::u16string(1, s[static_cast<std::size_t>(i)]); });
}

int TxtPos(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty()) return -1;
  const auto p = s.find(sub);
  return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

std::u16string TxtFrom(std::u16string_view s, int i) {
  if (i < 0) i = 0;
  if (static_cast<std::size_t>(i) >= s.size()) return {};
  return NoThrowText([&] { return std::u16string(s.substr(static_cast<std::size_t>(i))); });
}

std::u16string TxtMid(std::u16string_view s, int i, int n) {
  if (i < 0) i = 0;
  if (n <= 0 || static_cast<std::size_t>(i) >= s.size()) return {};
  return NoThrowText([&] {
    return std::u16string(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)));
  });
}

std::u16string TxtStrip(std::u16string_view s) {
  return NoThrowText([&] {
    std::u16string out;
    out.reserve(s.size());
    for (const char16_t c : s) {
      if (IsStrippedSpace(c)) continue;
      out.push_back(c);
    }
    return out;
  });
}

bool TxtBlank(std::u16string_view s) noexcept {
  for (const char16_t c : s)
    if (!IsStrippedSpace(c)) return false;
  return true;
}

bool IsHalfWidth(std::u16string_view ch) {
  if (ch.empty()) return false;
  const char16_t c = ch[0];
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}

int SurrogateKind(std::u16string_view ch) {
  if (ch.empty()) return 0;
  const char16_t c = ch[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

bool FileExist(const std::u16string& path) {
  return !path.empty() && platform::FileExists(path);
}

bool FileDelete(const std::u16string& path) {
  return !path.empty() && platform::RemoveFile(path);
}

namespace {
std::function<bool()>& EscHook() {
  static std::function<bool()> hook;
  return hook;
}
}  // namespace

bool EscPressed() {
  try {
    const auto& hook = EscHook();
    return hook ? hook() : platform::EscapeKeyDown();
  } catch (...) {
    return false;
  }
}

void SetEscPressedHook(std::function<bool()> hook) { EscHook() = std::move(hook); }

// Wraps around in 32 bits like the packed colour it builds, instead of overflowing.
int MakeRGB(int r, int g, int b) {
  const std::uint32_t v = static_cast<std::uint32_t>(r) + 256u * static_cast<std::uint32_t>(g) +
                          65536u * static_cast<std::uint32_t>(b);
  return static_cast<int>(v);
}

std::u16string Utf8ToU16(std::string_view s) {
  return NoThrowText([&] { return platform::DecodeUtf8(s); });
}

std::string U16ToUtf8(std::u16string_view s) {
  try {
    return platform::EncodeUtf8(s);
  } catch (...) {
    return {};
  }
}

}  // namespace kq73
