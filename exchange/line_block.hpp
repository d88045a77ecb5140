// TLineBlock: lines of the command buffer whose text is not made yet. A streamed save takes
// the straight segments of a long curve as their four numbers and turns them into text later,
// on whichever thread is free, so that drawing the curve and formatting its numbers run side
// by side. The text a block makes is exactly what the writer makes of the same lines.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/numfmt.hpp"

namespace kq73 {

class TLineBlock {
 public:
  // The most bytes one segment line takes: four numbers, three spaces, CR LF.
  static constexpr std::size_t kMaxSegmentLine = 4 * kLongestNumberChars + 3 + 2;

  TLineBlock() = default;
  TLineBlock(TLineBlock&& other) noexcept { *this = std::move(other); }
  TLineBlock& operator=(TLineBlock&& other) noexcept;

  // A straight segment line: "x1 y1 x2 y2". False, changing nothing, when out of memory.
  bool AddSegment(double x1, double y1, double x2, double y2) noexcept {
    if (n_ + 4 > cap_ && !Grow()) return false;
    double* const p = xy_.get() + n_;
    p[0] = x1, p[1] = y1, p[2] = x2, p[3] = y2;
    n_ += 4;
    return true;
  }
  // A line already text (ASCII, no CR or LF), placed after the segments added so far.
  bool AddAscii(std::string_view line) noexcept;

  std::size_t Segments() const { return n_ / 4; }
  std::size_t Lines() const { return Segments() + textLines_; }
  bool Empty() const { return n_ == 0 && text_.empty(); }
  std::size_t TextBytes() const { return text_.size(); }
  // Room Format needs at out: more than the text it makes, scratch included.
  std::size_t MaxBytes() const { return Segments() * kMaxSegmentLine + text_.size() + kMaxNumberChars; }

  // Writes the lines at out in order, each followed by CR LF, and returns the end.
  char* Format(char* out) const noexcept;

  // Forgets the lines and keeps the storage for the next block.
  void Clear() noexcept;

 private:
  // Text lines up to byte `end` of text_ come before segment number `segments`.
  struct TTextRun {
    std::size_t segments;
    std::size_t end;
  };
  // Doubles the room for segments; false when out of memory.
  bool Grow() noexcept;

  std::unique_ptr<double[]> xy_;  // x1 y1 x2 y2 of each segment line
  std::size_t n_ = 0, cap_ = 0;   // doubles in use and allocated
  std::string text_;        // the text lines, each with CR LF
  std::vector<TTextRun> runs_;
  std::size_t textLines_ = 0;
};

}  // namespace kq73
