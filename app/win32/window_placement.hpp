// Where the dialog stands on the screen: coming to the foreground when Jw_cad started it from
// behind, keeping the title bar reachable on the monitors there are now, and the place to
// remember (also while minimised).
#pragma once

#include <windows.h>

namespace kq73::win32 {

// Asks to become the foreground window and, where Windows refuses, flashes the taskbar button.
void ComeToForeground(HWND window);

// Moves the window so that its title bar lies on a monitor's work area: a window off every
// monitor opens centred on the primary monitor, one partly outside moves just enough.
void KeepTitleBarReachable(HWND window);

// Where the window stands on the screen; for a minimised window, where it will come back to.
RECT RestoredRect(HWND window);

}  // namespace kq73::win32
