// PaintOffscreen: answers WM_PAINT by drawing the whole client area into a bitmap first and
// copying it to the screen at once, so that nothing flickers while a window repaints.
#pragma once

#include <windows.h>

#include <algorithm>

namespace kq73::win32 {

// draw(HDC dc, const RECT& client) paints every pixel of the client area into dc.
template <class Draw>
void PaintOffscreen(HWND hwnd, Draw&& draw) {
  PAINTSTRUCT ps;
  const HDC target = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  const HDC dc = CreateCompatibleDC(target);
  const HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
  if (dc && bitmap) {
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    draw(dc, client);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  EndPaint(hwnd, &ps);
}

}  // namespace kq73::win32
