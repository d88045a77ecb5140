// Whole text files as Jw_cad and kq73 write them (the exchange file, the settings file):
// decoding by byte-order mark and splitting into lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kq73 {

// True when the bytes begin with the UTF-8 byte-order mark EF BB BF.
bool HasUtf8Mark(std::string_view bytes);

// The text of a whole file: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE and is
// dropped; without one the bytes are code page 932. Whatever is not well formed becomes
// U+FFFD (an odd last byte of UTF-16 is dropped); a NUL ends the text. Throws std::bad_alloc
// when out of memory, never returning a text cut short.
std::u16string DecodeTextFile(std::string_view bytes);

// Calls f(line) for every line of text, in order: lines end at CR, LF or CR LF, and a final
// line break adds no empty line.
template <class F>
void ForEachLine(std::u16string_view text, F&& f) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = begin;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    f(text.substr(begin, end - begin));
    if (end == text.size()) break;
    if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    begin = end + 1;
  }
}

}  // namespace kq73
