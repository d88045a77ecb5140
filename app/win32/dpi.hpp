// Dots per inch of the monitor a window is on, and pixel scaling from the 96-dpi layout.
// The newer per-monitor functions are looked up at run time so that the exe still starts on
// Windows versions without them (it then uses the system's DPI).
#pragma once

#include <windows.h>

namespace kq73::win32 {

inline constexpr int kBaseDpi = 96;

// The window's DPI (per monitor where Windows supports it).
int DpiOf(HWND hwnd);
// The outer window rectangle for a client rectangle at the given DPI.
void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// The height of a horizontal scroll bar at the given DPI.
int ScrollBarHeight(int dpi);

// A length of the 96-dpi layout at another DPI.
inline int Scale(int pixels, int dpi) { return MulDiv(pixels, dpi, kBaseDpi); }

}  // namespace kq73::win32
