#include "util/text_file.hpp"

#include <cstdint>
#include <new>

#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsLeadSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsTrailSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 (either byte order) to text. An odd last byte is dropped; an unpaired surrogate
// becomes U+FFFD; a NUL unit ends the text.
std::u16string DecodeUtf16(std::string_view s, bool bigEndian) {
  const std::size_t n = s.size() / 2;
  auto unit = [&](std::size_t j) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(s[2 * j]);
    const auto b = static_cast<unsigned char>(s[2 * j + 1]);
    return bigEndian ? (std::uint32_t{a} << 8) | b : (std::uint32_t{b} << 8) | a;
  };
  std::u16string out;
  out.reserve(n);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint32_t u = unit(j);
    if (u == 0) break;
    if (IsLeadSurrogate(u)) {
      if (j + 1 < n && IsTrailSurrogate(unit(j + 1))) {
        out.push_back(static_cast<char16_t>(u));
        out.push_back(static_cast<char16_t>(unit(j + 1)));
        ++j;
      } else {
        out.push_back(kReplacement);
      }
    } else if (IsTrailSurrogate(u)) {
      out.push_back(kReplacement);
    } else {
      out.push_back(static_cast<char16_t>(u));
    }
  }
  return out;
}

// A byte-wide encoding's text ends at its first NUL byte.
std::string_view UpToNul(std::string_view s) {
  const std::size_t p = s.find('\0');
  return p == std::string_view::npos ? s : s.substr(0, p);
}

}  // namespace

bool HasUtf8Mark(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

std::u16string DecodeTextFile(std::string_view bytes) {
  if (HasUtf8Mark(bytes)) return platform::DecodeUtf8(UpToNul(bytes.substr(3)));
  const std::string_view mark = bytes.substr(0, 2);
  if (mark == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
  if (mark == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
  // The code page decoder answers out of memory with an empty text; a text that lost its lines
  // must not pass for a short file.
  const std::string_view ansi = UpToNul(bytes);
  std::u16string text = platform::DecodeAnsi(ansi);
  if (text.empty() && !ansi.empty()) throw std::bad_alloc();
  return text;
}

}  // namespace kq73
