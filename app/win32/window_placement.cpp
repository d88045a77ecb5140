#include "app/win32/window_placement.hpp"

#include <algorithm>
#include <iterator>

namespace kq73::win32 {
namespace {

// Whether a point of the screen lies in the work area of a monitor.
bool InWorkArea(POINT p) {
  const HMONITOR monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  return monitor && GetMonitorInfoW(monitor, &info) && PtInRect(&info.rcWork, p);
}

}  // namespace

// Jw_cad starts the tool from its own window, so the dialog may open behind it.
void ComeToForeground(HWND window) {
  BringWindowToTop(window);
  if (SetForegroundWindow(window) && GetForegroundWindow() == window) return;
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = window;
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  FlashWindowEx(&flash);
}

// The window must be reachable by its title bar. A stored place that lies off every monitor
// (a screen since unplugged) opens centred on the primary monitor's work area; one that leaves
// part of the title bar outside every work area moves just enough to bring it in; any other
// stays as it is.
void KeepTitleBarReachable(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) {
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) return;
    const RECT& work = info.rcWork;
    const LONG left = work.left + std::max(0L, (work.right - work.left - width) / 2);
    const LONG top = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // The title bar: from the window's top to its client area's.
  POINT client{0, 0};
  ClientToScreen(window, &client);
  const LONG barHeight = std::max(1L, client.y - rect.top);
  const RECT bar{rect.left, rect.top, rect.right, rect.top + barHeight};
  const POINT corners[] = {{bar.left, bar.top}, {bar.right - 1, bar.top}, {bar.left, bar.bottom - 1},
                           {bar.right - 1, bar.bottom - 1}};
  if (std::all_of(std::begin(corners), std::end(corners), InWorkArea)) return;
  if (!GetMonitorInfoW(MonitorFromRect(&bar, MONITOR_DEFAULTTONEAREST), &info)) return;
  const RECT& work = info.rcWork;
  LONG left = rect.left, top = rect.top;
  if (left + width > work.right) left = work.right - width;
  if (left < work.left) left = work.left;  // wider than the work area: its left end shows
  if (top + barHeight > work.bottom) top = work.bottom - barHeight;
  if (top < work.top) top = work.top;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A minimised window's place is far off screen and must not be remembered: its restored
// place is.
RECT RestoredRect(HWND window) {
  RECT rect{};
  if (!IsIconic(window)) {
    GetWindowRect(window, &rect);
    return rect;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  rect = placement.rcNormalPosition;
  // The placement is in work-area coordinates of its monitor.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), &info)) {
    OffsetRect(&rect, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
  }
  return rect;
}

}  // namespace kq73::win32
