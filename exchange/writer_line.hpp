// Helpers shared by the command writer's source files: AsciiLine builds one command line of
// words and numbers on the stack (no heap work per line), Send/SendText append a finished line
// and keep t_MemN in step, AllFinite guards against writing NAN or INF.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/value_rules.hpp"
#include "util/numfmt.hpp"

namespace kq73::writer {

class AsciiLine {
 public:
  // Text written as it stands (a leading word, or a word glued to a number).
  AsciiLine& Put(std::string_view s) {
    for (char c : s) *end_++ = c;
    return *this;
  }
  AsciiLine& Flt(double x) {
    end_ = FltToChars(x, end_);
    return *this;
  }
  // The same through a memo of the last number written in that place.
  AsciiLine& Flt(double x, TNumberMemo& memo) {
    end_ = memo.Put(x, end_);
    return *this;
  }
  AsciiLine& Int(int v) {
    end_ = IntToChars(v, end_);
    return *this;
  }
  // Upper-case hexadecimal without leading zeros; a negative value as the eight digits of
  // its 32-bit two's complement.
  AsciiLine& Hex(int v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::uint32_t u = static_cast<std::uint32_t>(v);
    char tmp[8];
    int n = 0;
    do {
      tmp[n++] = kDigits[u & 0xF];
      u >>= 4;
    } while (u != 0);
    while (n > 0) *end_++ = tmp[--n];
    return *this;
  }
  // A space, then the number.
  AsciiLine& SpFlt(double x) { return Put(" ").Flt(x); }
  AsciiLine& SpFlt(double x, TNumberMemo& memo) { return Put(" ").Flt(x, memo); }
  AsciiLine& SpInt(int v) { return Put(" ").Int(v); }

  std::string_view View() const { return std::string_view(buf_, static_cast<std::size_t>(end_ - buf_)); }

 private:
  // Room for a leading word and sixteen numbers with their spaces; the longest command line
  // has a word of two letters and eight numbers, the dimension text line a word and five.
  static constexpr int kCapacity = 16 * (kMaxNumberChars + 1) + 8;
  static_assert(kCapacity >= 4 + 9 * (kMaxNumberChars + 1));
  char buf_[kCapacity];
  char* end_ = buf_;
};

// Appends a finished ASCII line to the buffer.
inline void Send(TJGdata& g, const AsciiLine& line) {
  g.t_Mem.AppendAscii(line.View());
  g.t_MemN = g.t_Mem.Count();
}

// Appends the ASCII head of a line followed by a text of the caller (a string, a font name).
inline void SendText(TJGdata& g, std::string_view head, std::u16string_view text) {
  try {
    std::u16string line(head.begin(), head.end());
    line.append(text);
    g.SendMem(line);
  } catch (...) {
    g.t_Mem.NoteFailure();  // the line could not even be built: the buffer is incomplete
  }
}

// True when every value is a finite number; a shape with NAN or INF is never written.
template <class... D>
inline bool AllFinite(D... v) {
  return kq73::AllFinite({static_cast<double>(v)...});
}

}  // namespace kq73::writer
