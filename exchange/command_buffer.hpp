// TMemLines: the writer's command buffer. Lines are kept compactly in one byte arena
// (UTF-8, each line followed by CR LF, exactly as the file will hold them) with a sparse index
// of line starts, so a million segment lines cost little more than the file they become.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kq73 {

class TMemLines {
 public:
  TMemLines() = default;
  TMemLines(const TMemLines& other);
  TMemLines(TMemLines&& other) noexcept;
  TMemLines& operator=(const TMemLines& other);
  TMemLines& operator=(TMemLines&& other) noexcept;
  ~TMemLines();

  // Appends one line given as UTF-16 text. CR, LF and NUL inside the text are written as
  // spaces, so that a line can never split into two and the file is never cut short where a
  // reader stops at NUL; unpaired surrogates become U+FFFD.
  void Append(std::u16string_view line) noexcept;
  // Appends one line the caller guarantees to be plain ASCII without CR or LF (numbers).
  void AppendAscii(std::string_view line) noexcept;

  // Line i (0-based) as UTF-16 text, without terminator.
  std::u16string operator[](int i) const;
  // Line i as UTF-8 bytes, without terminator.
  std::string_view Utf8(int i) const;

  int Count() const { return count_; }
  // The allocated length: grows to count + 999 whenever the count becomes 1, 1001, 2001, ...
  int Length() const { return length_; }
  // All lines, each followed by CR LF.
  std::string_view Bytes() const { return std::string_view(data_, size_); }
  // True when no byte of the buffer is outside ASCII.
  bool IsAscii() const { return non_ascii_ == 0; }

  // True when a line could not be stored (out of memory): the buffer no longer holds
  // everything that was sent, so it must not be saved as if it did.
  bool Failed() const { return failed_; }
  // Records that a line meant for the buffer was lost before it reached it.
  void NoteFailure() { failed_ = true; }

  // Drops every line and releases the storage.
  void Clear();

 private:
  // Makes room for a new line of at most `bytes` bytes plus CR LF and notes where it starts;
  // false, changing nothing, when out of memory.
  bool Prepare(std::size_t bytes) noexcept;
  // Ends the line just written at the arena's end.
  void NoteLine() noexcept;

  char* data_ = nullptr;             // the arena (malloc/realloc: large blocks grow in place)
  std::size_t size_ = 0;             // bytes in use
  std::size_t cap_ = 0;              // bytes allocated
  std::vector<std::size_t> starts_;  // start of every kIndexStride-th line (0, 16, 32, ...)
  int count_ = 0;
  int length_ = 0;
  std::size_t non_ascii_ = 0;
  bool failed_ = false;
};

}  // namespace kq73
