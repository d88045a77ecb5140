// TMemLines: the writer's command buffer. Lines are kept compactly in one byte arena
// (UTF-8, each line followed by CR LF, exactly as the file will hold them) with a sparse index
// of line starts, so a million segment lines cost little more than the file they become.
// While a save streams, the finished lines go to it in chunks of about 1 MiB and the buffer
// holds only the lines since the last chunk: memory no longer grows with the output. The
// straight segments of a curve then go to the save as numbers, in blocks, and are turned into
// text beside the drawing (exchange/line_block.hpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/line_block.hpp"

namespace kq73 {

// Where the buffer's finished lines go while a save streams.
class TLineSpill {
 public:
  virtual ~TLineSpill() = default;
  // Takes the next lines in order: UTF-8, each followed by CR LF; ascii when no byte is
  // outside ASCII.
  virtual void Take(std::string_view lines, bool ascii) noexcept = 0;
  // Takes the next lines as a block (ASCII) and leaves it empty for the next one; false when
  // out of memory. This one formats the block here and passes its text to Take.
  virtual bool TakeBlock(TLineBlock& block) noexcept;
  // Forgets every line taken so far: the buffer was emptied.
  virtual void Restart() noexcept = 0;
};

// The size from which the held lines go to the spill, after the line that reaches it.
inline constexpr std::size_t kSpillChunk = std::size_t{1} << 20;
// The allocated length grows by this many lines.
inline constexpr int kLengthBlock = 1000;
// The segment lines a block holds before it goes to the spill (about half a chunk of text).
inline constexpr std::size_t kBlockSegments = 8192;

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
  // While streaming: appends the segment line "x1 y1 x2 y2" as numbers, to be formatted when
  // its block is; true. Otherwise false and nothing is appended: the caller writes the text.
  bool AppendSegment(double x1, double y1, double x2, double y2) noexcept {
    if (spill_ == nullptr) return false;
    // The common case inline: no line held, room left in the block.
    if (size_ == 0 && block_.Segments() + 1 < kBlockSegments && block_.AddSegment(x1, y1, x2, y2)) {
      NoteBlockLine();
      return true;
    }
    return AppendSegmentAnyway(x1, y1, x2, y2);
  }

  // Line i (0-based) as UTF-16 text, without terminator; empty for a line no longer held.
  std::u16string operator[](int i) const;
  // Line i as UTF-8 bytes, without terminator; empty for a line no longer held.
  std::string_view Utf8(int i) const;

  // Every line ever appended (since the last Clear), held or handed to a spill.
  int Count() const { return count_; }
  // Lines before this one went to a spill and are no longer held.
  int First() const { return first_; }
  // The allocated length: grows to count + 999 whenever the count becomes 1, 1001, 2001, ...
  int Length() const { return length_; }
  // The held lines (all of them unless a spill took some), each followed by CR LF.
  std::string_view Bytes() const { return std::string_view(data_, size_); }
  // True when no byte of the held lines is outside ASCII.
  bool IsAscii() const { return non_ascii_ == 0; }

  // From now on hands the held lines to spill whenever they reach kSpillChunk bytes (nullptr:
  // keeps every line again); a block of segment lines not yet handed over goes to the old
  // spill first. The spill goes with the lines when the buffer is moved; a copy does not stream.
  void StreamTo(TLineSpill* spill) noexcept;
  // Hands the held lines, or the block of segment lines, to the spill now.
  void SpillNow() noexcept;

  // True when a line could not be stored (out of memory): the buffer no longer holds
  // everything that was sent, so it must not be saved as if it did.
  bool Failed() const { return failed_; }
  // Records that a line meant for the buffer was lost before it reached it.
  void NoteFailure() { failed_ = true; }

  // Drops every line and releases the storage; a spill starts over.
  void Clear();

 private:
  // Makes room for a new line of at most `bytes` bytes plus CR LF and notes where it starts;
  // false, changing nothing, when out of memory.
  bool Prepare(std::size_t bytes) noexcept;
  // Ends the line just written at the arena's end, and hands the held lines to the spill when
  // they are enough.
  void NoteLine() noexcept;
  // Counts a line that went into the block (not held as text): the held lines start after it.
  void NoteBlockLine() noexcept {
    ++count_;
    first_ = count_;
    if (count_ % kLengthBlock == 1) length_ = count_ + kLengthBlock - 1;
  }
  // AppendSegment when the held lines must go first or the block is full.
  bool AppendSegmentAnyway(double x1, double y1, double x2, double y2) noexcept;
  // Hands the block to the spill.
  void SpillBlock() noexcept;

  char* data_ = nullptr;             // the arena (malloc/realloc: large blocks grow in place)
  std::size_t size_ = 0;             // bytes in use
  std::size_t cap_ = 0;              // bytes allocated
  std::vector<std::size_t> starts_;  // start of every kIndexStride-th held line (first_, first_ + 16, ...)
  int count_ = 0;
  int first_ = 0;  // the first held line
  int length_ = 0;
  std::size_t non_ascii_ = 0;
  bool failed_ = false;
  TLineSpill* spill_ = nullptr;
  // While streaming, the segment lines after the held ones (which are then none), with the
  // ASCII lines between them.
  TLineBlock block_;
};

}  // namespace kq73
