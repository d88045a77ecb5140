// Number texts as the exchange file writes them: FltToTxt (15 significant digits, half-up,
// always a point as decimal separator) and IntToTxt, with allocation-free ASCII forms for the
// writer and a memo that copies the text of a number written again.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kq73 {

// The longest text FltToChars and IntToChars produce ("-1.23456789012345E-308").
inline constexpr int kLongestNumberChars = 22;
// Room FltToChars and IntToChars need at out: more than the longest text they produce, as
// FltToChars may use the bytes after its text up to there as scratch.
inline constexpr int kMaxNumberChars = 32;

// Writes the text of x at out (ASCII, no terminator) and returns the end; out must have room
// for kMaxNumberChars characters.
char* FltToChars(double x, char* out);
// Writes the decimal text of v at out and returns the end.
char* IntToChars(int v, char* out);

// The text of the number last written through it: the same number (the same bits) written
// again is copied instead of formatted. A polyline's segment starts where the one before it
// ended, so a memo per coordinate saves half the formatting of its lines.
class TNumberMemo {
 public:
  // FltToChars(x, out), with the same room needed at out.
  char* Put(double x, char* out) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    if (bits != bits_) {
      char* end = FltToChars(x, out);
      bits_ = bits;
      len_ = static_cast<int>(end - out);
      std::memcpy(text_, out, sizeof text_);  // a fixed copy: bytes past the text are scratch
      return end;
    }
    std::memcpy(out, text_, sizeof text_);
    return out + len_;
  }

 private:
  std::uint64_t bits_ = 0;  // positive zero, whose text is "0"
  int len_ = 1;
  char text_[kMaxNumberChars] = {'0'};
};

std::u16string FltToTxt(double x);
std::u16string IntToTxt(int v);

}  // namespace kq73
