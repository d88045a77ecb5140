// Whole text files as Jw_cad and kq73 write them (the exchange file, the settings file):
// decoding by byte-order mark and splitting into lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kq73 {

// The UTF-8 byte-order mark: it starts a file in UTF-8 (the exchange file read or written in
// UTF-8, the settings file).
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when the bytes begin with kUtf8Mark.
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

// The lines of a file's text, decoded as the file's bytes arrive in pieces of any size (a piece
// may end inside the byte-order mark, a character, a CR LF or a surrogate pair): the lines are
// exactly those of ForEachLine(DecodeTextFile(whole file)), while only the bytes of the line not
// yet complete and the decoded lines of the last piece are held.
class TLineDecoder {
 public:
  // Takes the next bytes of the file and calls f(line) for every line they complete. Throws
  // std::bad_alloc when out of memory (the lines before have been passed on).
  template <class F>
  void Feed(std::string_view bytes, F&& f) {
    if (Take(bytes, false)) ForEachLine(text_, f);
  }
  // The file has ended: calls f(line) for its last line, if there is one.
  template <class F>
  void Finish(F&& f) {
    if (Take({}, true)) ForEachLine(text_, f);
  }
  // True once a NUL has ended the text: the rest of the file is not read.
  bool Ended() const { return ended_; }
  // True when the file began with the UTF-8 byte-order mark (known from its third byte on).
  bool Utf8Marked() const { return encoding_ == TEncoding::Utf8; }

 private:
  enum class TEncoding { Unknown, Ansi, Utf8, Utf16Le, Utf16Be };
  // Adds the bytes and decodes the lines they complete (every line at the end) into text_;
  // true when there are lines to pass on.
  bool Take(std::string_view bytes, bool atEnd);
  // Reads the byte-order mark at the start of pending_ and drops it.
  void ChooseEncoding();
  // Cuts pending_ at the first NUL unit at or after byte from: the text ends there.
  void EndAtNul(std::size_t from);
  // The end of the last complete line break in pending_, searching units from byte from on; 0
  // when there is none. A CR that is the last unit is not complete: an LF may follow it.
  std::size_t CompleteLinesEnd(std::size_t from) const;
  std::size_t UnitBytes() const;
  unsigned Unit(std::size_t byte) const;
  void Decode(std::string_view bytes);

  std::string pending_;  // bytes after the last complete line break (and the mark until read)
  std::u16string text_;  // the lines decoded last
  TEncoding encoding_ = TEncoding::Unknown;
  bool ended_ = false;
};

// Calls f(line) for every line of the file's text, exactly as ForEachLine(DecodeTextFile(bytes),
// f) does, decoding it a piece of about 1 MiB at a time. Throws std::bad_alloc when out of
// memory (the lines before have been passed on).
template <class F>
void ForEachDecodedLine(std::string_view bytes, F&& f) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  TLineDecoder decoder;
  for (std::size_t at = 0; at < bytes.size() && !decoder.Ended(); at += kPiece) decoder.Feed(bytes.substr(at, kPiece), f);
  decoder.Finish(f);
}

}  // namespace kq73
