// TMemLines: the writer's command buffer. Lines are kept compactly in one byte arena
// (UTF-8, each line followed by CR LF, exactly as the file will hold them) with an index of
// line ends, so a million segment lines cost little more than the file they become.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kq73 {

class TMemLines {
 public:
  // Appends one line given as UTF-16 text. CR and LF inside the text are written as spaces
  // so that a line can never split into two; unpaired surrogates become U+FFFD.
  void Append(std::u16string_view line);
  // Appends one line the caller guarantees to be plain ASCII without CR or LF (numbers).
  void AppendAscii(std::string_view line);

  // Line i (0-based) as UTF-16 text, without terminator.
  std::u16string operator[](int i) const;
  // Line i as UTF-8 bytes, without terminator.
  std::string_view Utf8(int i) const;

  int Count() const { return count_; }
  // The allocated length: grows to count + 999 whenever the count becomes 1, 1001, 2001, ...
  int Length() const { return static_cast<int>(ends_.size()); }
  // All lines, each followed by CR LF.
  std::string_view Bytes() const { return bytes_; }
  // True when no byte of the buffer is outside ASCII.
  bool IsAscii() const { return non_ascii_ == 0; }

  // Drops every line and releases the storage.
  void Clear();

 private:
  void NoteLine();

  std::string bytes_;
  std::vector<std::size_t> ends_;  // end of line i's text (before CR LF) in bytes_
  int count_ = 0;
  std::size_t non_ascii_ = 0;
};

}  // namespace kq73
