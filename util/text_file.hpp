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

// The text of a whole file decoded piece by piece, each piece a run of whole lines: together
// the pieces are DecodeTextFile(bytes), and every piece but the last ends with its line break.
// Holds one decoded piece at a time instead of the whole text.
class TTextPieces {
 public:
  explicit TTextPieces(std::string_view bytes);
  // The next piece into `piece`; false when the text is used up. Throws std::bad_alloc when out
  // of memory.
  bool Next(std::u16string& piece);

 private:
  enum class TEncoding { Ansi, Utf8, Utf16Le, Utf16Be };
  std::string_view rest_;  // the bytes not decoded yet, the mark and what follows a NUL cut off
  TEncoding encoding_ = TEncoding::Ansi;
};

// Calls f(line) for every line of the file's text, exactly as ForEachLine(DecodeTextFile(bytes),
// f) does, holding only one decoded piece of the text at a time. Throws std::bad_alloc when out
// of memory (the lines before have been passed on).
template <class F>
void ForEachDecodedLine(std::string_view bytes, F&& f) {
  TTextPieces pieces(bytes);
  std::u16string piece;
  while (pieces.Next(piece)) ForEachLine(piece, f);
}

}  // namespace kq73
