// ChildWindowProc<T>: the window procedure of a control whose C++ object lives as long as its
// window: made with T(hwnd) on WM_NCCREATE, kept in GWLP_USERDATA, deleted on WM_NCDESTROY;
// every message in between goes to T::WndProc. A class that uses it befriends the template.
#pragma once

#include <windows.h>

#include <new>

namespace kq73::win32 {

template <class T>
LRESULT CALLBACK ChildWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = new (std::nothrow) T(hwnd);
    if (!self) return FALSE;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete self;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // An exception must not unwind through Windows' own frames.
  try {
    return self->WndProc(msg, wp, lp);
  } catch (...) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace kq73::win32
