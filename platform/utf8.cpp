// UTF-8 <-> UTF-16 conversion with U+FFFD for whatever is not well formed.
#include "platform/utf8.hpp"

#include <cstdint>

namespace kq73::platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
// A byte that is not UTF-8, in a path, is this plus the byte (0x80..0xFF give U+DC80..U+DCFF).
constexpr char16_t kByteEscape = 0xDC00;

void PutUtf16(std::u16string& out, std::uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// A sequence's lead byte b0 above 0x7F: its length, the bits it gives and the allowed range of
// the second byte, or len 0 for a byte that begins no well-formed sequence.
struct TLead {
  int len = 0;
  std::uint32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;
};

TLead LeadOf(unsigned char b0) {
  TLead l;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    l.len = 2;
    l.cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    l.len = 3;
    l.cp = b0 & 0x0F;
    if (b0 == 0xE0) l.lo = 0xA0;
    if (b0 == 0xED) l.hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    l.len = 4;
    l.cp = b0 & 0x07;
    if (b0 == 0xF0) l.lo = 0x90;
    if (b0 == 0xF4) l.hi = 0x8F;
  }
  return l;
}

// Reads the continuation bytes of the sequence lead begins at i into lead.cp; j ends where the
// sequence ends or where it breaks off (the offending byte, not taken). True when whole.
bool ReadSequence(std::string_view bytes, std::size_t i, TLead& lead, std::size_t& j) {
  j = i + 1;
  for (int k = 1; k < lead.len; ++k, ++j) {
    if (j >= bytes.size()) return false;
    const auto b = static_cast<unsigned char>(bytes[j]);
    const unsigned char l = k == 1 ? lead.lo : 0x80;
    const unsigned char h = k == 1 ? lead.hi : 0xBF;
    if (b < l || b > h) return false;
    lead.cp = (lead.cp << 6) | (b & 0x3F);
  }
  return true;
}

// Follows the well-formed byte table of Unicode (no overlong forms, no surrogates, nothing above
// U+10FFFF); a sequence that breaks off is replaced as a whole (or, escaping, byte by byte)
// and the offending byte is read anew.
std::u16string Decode(std::string_view bytes, bool escapeBytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    TLead lead = LeadOf(b0);
    if (lead.len == 0) {
      out.push_back(escapeBytes ? static_cast<char16_t>(kByteEscape + b0) : kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (ReadSequence(bytes, i, lead, j)) {
      PutUtf16(out, lead.cp);
    } else if (escapeBytes) {
      for (std::size_t k = i; k < j; ++k) out.push_back(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(bytes[k])));
    } else {
      out.push_back(kReplacement);
    }
    i = j;
  }
  return out;
}

std::string Encode(std::u16string_view text, bool escapedBytes) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (escapedBytes && cp >= kByteEscape + 0x80 && cp <= kByteEscape + 0xFF) {
      out.push_back(static_cast<char>(cp - kByteEscape));
      continue;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) { return Decode(bytes, false); }
std::string EncodeUtf8(std::u16string_view text) { return Encode(text, false); }
std::u16string DecodePathUtf8(std::string_view bytes) { return Decode(bytes, true); }
std::string EncodePathUtf8(std::u16string_view text) { return Encode(text, true); }

}  // namespace kq73::platform
