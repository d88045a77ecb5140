// UTF-16 texts of the model (std::u16string) as Windows wide strings and back; on Windows
// both are 16-bit code units, so nothing is converted.
#pragma once

#include <windows.h>

#include <string>

namespace kq73::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

inline const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

inline std::u16string FromWide(const wchar_t* s, int length) {
  return std::u16string(reinterpret_cast<const char16_t*>(s), static_cast<size_t>(length));
}

// The text of a window (a control's caption or an edit's contents).
inline std::u16string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
  return FromWide(buffer.data(), got);
}

}  // namespace kq73::win32
