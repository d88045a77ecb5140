// kq73.exe: the program entry. Creates the dialog window and its form, runs the message loop
// until the dialog has closed, and ends. "--layout-report FILE" (for the tests only) writes
// the layout at several scales instead and ends without showing anything.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>

#include "app/form.hpp"
#include "app/win32/main_window.hpp"
#include "app/win32/wide.hpp"
#include "platform/platform.hpp"

namespace {

// The file named after "--layout-report" on the command line, or an empty text.
std::u16string LayoutReportPath() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return {};
  std::u16string path;
  if (count == 3 && std::wcscmp(args[1], L"--layout-report") == 0) {
    path = kq73::win32::FromWide(args[2], static_cast<int>(std::wcslen(args[2])));
  }
  LocalFree(args);
  return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  kq73::platform::IgnoreWriteSignals();
  try {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    kq73::win32::MainWindow window(instance);
    if (!window.Create()) return 1;
    if (const std::u16string report = LayoutReportPath(); !report.empty()) {
      return window.WriteLayoutReport(report) ? 0 : 1;
    }
    kq73::TForm1 form(window, kq73::platform::ProgramPath());
    window.Attach(form);
    window.Show(showCommand);

    // IsDialogMessage gives the window a dialog's keys: Tab, arrows within the options,
    // Enter for OK, Escape for Cancel and the Alt shortcuts of the buttons.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      const HWND dialog = window.Handle();
      if (window.TranslateUndoKeys(msg)) continue;
      if (dialog && IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return 0;
  } catch (...) {
    return 1;
  }
}
