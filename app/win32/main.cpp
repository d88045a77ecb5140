// kq73.exe: the program entry. Creates the dialog window and its form, runs the message loop
// until the dialog has closed, and ends.
#include <windows.h>
#include <commctrl.h>

#include "app/form.hpp"
#include "app/win32/main_window.hpp"
#include "platform/platform.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  kq73::platform::IgnoreFileSizeSignal();
  try {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    kq73::win32::MainWindow window(instance);
    if (!window.Create()) return 1;
    kq73::TForm1 form(window, kq73::platform::ProgramPath());
    window.Attach(form);
    window.Show(showCommand);

    // IsDialogMessage gives the window a dialog's keys: Tab, arrows within the options,
    // Enter for OK, Escape for Cancel and the Alt shortcuts of the buttons.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      const HWND dialog = window.Handle();
      if (dialog && IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    kq73::ExeDir.clear();
    return 0;
  } catch (...) {
    return 1;
  }
}
