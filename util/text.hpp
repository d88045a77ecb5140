// Text helpers on UTF-16 texts: whole-text number parsing, positions by code unit,
// character classes, file tests, the Escape key and colour packing. Stateless.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kq73 {

// Whole-text integer parse: leading spaces, optional sign, decimal or hexadecimal
// ("$", "x", "X", "0x", "0X"); anything else, or a value outside 32 bits, gives 0.
int TxtToInt(std::u16string_view s);
// Whole-text decimal parse with the point as separator; anything else gives 0.
// A value beyond the range of a double also gives 0.
double TxtToFlt(std::u16string_view s);
// The same parses, saying whether the text is a number at all: false (and v = 0) exactly
// where TxtToInt / TxtToFlt give 0 because the text is not one (or is out of range).
bool ReadInt(std::u16string_view s, int& v);
bool ReadFlt(std::u16string_view s, double& v);

int TxtLen(std::u16string_view s);
std::u16string TxtChar(std::u16string_view s, int i);
// Position of the first occurrence of sub in s, or -1 (also for an empty sub).
int TxtPos(std::u16string_view sub, std::u16string_view s);
std::u16string TxtFrom(std::u16string_view s, int i);
std::u16string TxtMid(std::u16string_view s, int i, int n);
// s without half-width spaces, full-width spaces and code units below U+0020.
std::u16string TxtStrip(std::u16string_view s);
// Whether TxtStrip(s) would be empty; allocates nothing, so it cannot fail.
bool TxtBlank(std::u16string_view s) noexcept;
bool IsHalfWidth(std::u16string_view ch);
// 1 for a leading surrogate, 2 for a trailing one, 0 otherwise (first code unit).
int SurrogateKind(std::u16string_view ch);

bool FileExist(const std::u16string& path);
bool FileDelete(const std::u16string& path);

// True while the Escape key is held down. Tests may replace the key state.
bool EscPressed();
void SetEscPressedHook(std::function<bool()> hook);  // an empty hook restores the real key

int MakeRGB(int r, int g, int b);

// UTF-8 <-> UTF-16 for paths, messages and the settings file (invalid input becomes U+FFFD).
std::u16string Utf8ToU16(std::string_view s);
std::string U16ToUtf8(std::u16string_view s);

}  // namespace kq73
