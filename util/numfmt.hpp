// Number texts as the exchange file writes them: FltToTxt (15 significant digits, half-up,
// always a point as decimal separator) and IntToTxt, with allocation-free ASCII forms for the writer.
#pragma once

#include <string>

namespace kq73 {

// Longest text FltToChars or IntToChars can produce, terminator not included.
inline constexpr int kMaxNumberChars = 32;

// Writes the text of x at out (ASCII, no terminator) and returns the end.
char* FltToChars(double x, char* out);
// Writes the decimal text of v at out and returns the end.
char* IntToChars(int v, char* out);

std::u16string FltToTxt(double x);
std::u16string IntToTxt(int v);

}  // namespace kq73
