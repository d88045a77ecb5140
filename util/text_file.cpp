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

std::size_t TLineDecoder::UnitBytes() const {
  return encoding_ == TEncoding::Utf16Le || encoding_ == TEncoding::Utf16Be ? 2 : 1;
}

// The code unit that starts at byte j of pending_ (a byte, or two in the file's order).
unsigned TLineDecoder::Unit(std::size_t j) const {
  const auto a = static_cast<unsigned char>(pending_[j]);
  if (UnitBytes() == 1) return a;
  const auto b = static_cast<unsigned char>(pending_[j + 1]);
  return encoding_ == TEncoding::Utf16Be ? (unsigned{a} << 8) | b : (unsigned{b} << 8) | a;
}

void TLineDecoder::ChooseEncoding() {
  const std::string_view start = std::string_view(pending_).substr(0, 3);
  std::size_t mark = 0;
  if (HasUtf8Mark(start)) {
    encoding_ = TEncoding::Utf8;
    mark = kUtf8Mark.size();
  } else if (start.substr(0, 2) == "\xFF\xFE") {
    encoding_ = TEncoding::Utf16Le;
    mark = 2;
  } else if (start.substr(0, 2) == "\xFE\xFF") {
    encoding_ = TEncoding::Utf16Be;
    mark = 2;
  } else {
    encoding_ = TEncoding::Ansi;
  }
  pending_.erase(0, mark);
}

void TLineDecoder::EndAtNul(std::size_t from) {
  const std::size_t width = UnitBytes();
  std::size_t nul = std::string::npos;
  if (width == 1) {
    nul = pending_.find('\0', from);
  } else {
    for (std::size_t j = from; j + width <= pending_.size() && nul == std::string::npos; j += width) {
      if (Unit(j) == 0) nul = j;
    }
  }
  if (nul == std::string::npos) return;
  pending_.resize(nul);
  ended_ = true;
}

std::size_t TLineDecoder::CompleteLinesEnd(std::size_t from) const {
  const std::size_t width = UnitBytes();
  const std::size_t units = pending_.size() / width;
  for (std::size_t j = units; j-- > from / width;) {
    const unsigned u = Unit(j * width);
    if (u == '\n' || (u == '\r' && j + 1 < units)) return (j + 1) * width;
  }
  return 0;
}

void TLineDecoder::Decode(std::string_view bytes) {
  switch (encoding_) {
    case TEncoding::Utf8:
      text_ = platform::DecodeUtf8(bytes);
      break;
    case TEncoding::Utf16Le:
    case TEncoding::Utf16Be:
      text_ = DecodeUtf16(bytes, encoding_ == TEncoding::Utf16Be);
      break;
    default:
      text_ = platform::DecodeAnsi(bytes);
      // The code page decoder answers out of memory with an empty text.
      if (text_.empty() && !bytes.empty()) throw std::bad_alloc();
      break;
  }
}

// Line breaks never take part in a multi-byte character of these encodings (nor in a surrogate
// pair), so decoding the text in runs cut after a complete break gives the same units as
// decoding it whole. pending_ always starts at a unit boundary, and what it held before these
// bytes came was searched already: it has no complete break, and no NUL in its whole units.
bool TLineDecoder::Take(std::string_view bytes, bool atEnd) {
  text_.clear();
  std::size_t from = pending_.size();
  if (!ended_) pending_.append(bytes);
  if (encoding_ == TEncoding::Unknown) {
    if (pending_.size() < 3 && !atEnd) return false;  // the mark is not known yet
    ChooseEncoding();
    from = 0;
  }
  const std::size_t width = UnitBytes();
  from -= from % width;
  if (!ended_) EndAtNul(from);
  // The last whole unit searched before may be a CR that the new bytes complete.
  const std::size_t cut = atEnd ? pending_.size() : CompleteLinesEnd(from >= width ? from - width : 0);
  if (cut == 0) return false;
  Decode(std::string_view(pending_).substr(0, cut));
  pending_.erase(0, cut);
  return !text_.empty();
}

bool HasUtf8Mark(std::string_view bytes) { return bytes.starts_with(kUtf8Mark); }

std::u16string DecodeTextFile(std::string_view bytes) {
  if (HasUtf8Mark(bytes)) return platform::DecodeUtf8(UpToNul(bytes.substr(kUtf8Mark.size())));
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
