// Number texts as the exchange file writes them: FltToTxt (15 significant digits, half-up,
// always a point as decimal separator) and IntToTxt, with allocation-free ASCII forms for the writer.
#pragma once

#include <string>

namespace kq73 {

// Room FltToChars and IntToChars need at out: more than the longest text they produce
// (22 characters), as FltToChars may use the bytes after its text up to there as scratch.
inline constexpr int kMaxNumberChars = 32;

// Writes the text of x at out (ASCII, no terminator) and returns the end; out must have room
// for kMaxNumberChars characters.
char* FltToChars(double x, char* out);
// Writes the decimal text of v at out and returns the end.
char* IntToChars(int v, char* out);

std::u16string FltToTxt(double x);
std::u16string IntToTxt(int v);

}  // namespace kq73
