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

// The bytes of a UTF-16 text up to its first NUL unit (two zero bytes in either order),
// without an odd last byte.
std::string_view Utf16UpToNul(std::string_view s) {
  const std::size_t n = s.size() / 2;
  for (std::size_t j = 0; j < n; ++j) {
    if (s[2 * j] == '\0' && s[2 * j + 1] == '\0') return s.substr(0, 2 * j);
  }
  return s.substr(0, 2 * n);
}

// Decoded pieces hold about this many bytes of the file (more when one line is longer).
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// The end of the first line break at or after `from` in units of `width` bytes (1, or 2 for
// UTF-16 in the given order); the end of s when there is none. CR LF counts as one break.
std::size_t EndOfBreakFrom(std::string_view s, std::size_t from, std::size_t width, bool bigEndian) {
  auto unit = [&](std::size_t j) -> unsigned {
    if (width == 1) return static_cast<unsigned char>(s[j]);
    const auto a = static_cast<unsigned char>(s[j]), b = static_cast<unsigned char>(s[j + 1]);
    return bigEndian ? (unsigned{a} << 8) | b : (unsigned{b} << 8) | a;
  };
  for (std::size_t j = from; j + width <= s.size(); j += width) {
    const unsigned u = unit(j);
    if (u != '\r' && u != '\n') continue;
    if (u == '\r' && j + 2 * width <= s.size() && unit(j + width) == '\n') return j + 2 * width;
    return j + width;
  }
  return s.size();
}

}  // namespace

TTextPieces::TTextPieces(std::string_view bytes) {
  if (HasUtf8Mark(bytes)) {
    encoding_ = TEncoding::Utf8;
    rest_ = UpToNul(bytes.substr(3));
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    encoding_ = TEncoding::Utf16Le;
    rest_ = Utf16UpToNul(bytes.substr(2));
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    encoding_ = TEncoding::Utf16Be;
    rest_ = Utf16UpToNul(bytes.substr(2));
  } else {
    rest_ = UpToNul(bytes);
  }
}

// Line breaks never take part in a multi-byte character of these encodings (nor in a surrogate
// pair), so decoding the text in pieces cut after a break gives the same units as decoding it
// whole.
bool TTextPieces::Next(std::u16string& piece) {
  piece.clear();
  if (rest_.empty()) return false;
  const bool utf16 = encoding_ == TEncoding::Utf16Le || encoding_ == TEncoding::Utf16Be;
  const bool bigEndian = encoding_ == TEncoding::Utf16Be;
  const std::size_t width = utf16 ? 2 : 1;
  std::size_t end = rest_.size();
  if (rest_.size() > kPieceBytes) end = EndOfBreakFrom(rest_, kPieceBytes - kPieceBytes % width, width, bigEndian);
  const std::string_view bytes = rest_.substr(0, end);
  rest_.remove_prefix(end);
  switch (encoding_) {
    case TEncoding::Utf8:
      piece = platform::DecodeUtf8(bytes);
      break;
    case TEncoding::Utf16Le:
    case TEncoding::Utf16Be:
      piece = DecodeUtf16(bytes, bigEndian);
      break;
    case TEncoding::Ansi:
      piece = platform::DecodeAnsi(bytes);
      // The code page decoder answers out of memory with an empty text.
      if (piece.empty()) throw std::bad_alloc();
      break;
  }
  return true;
}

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
