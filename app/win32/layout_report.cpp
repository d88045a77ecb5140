// MainWindow::WriteLayoutReport: the dialog laid out at several scales, written as text for
// the tests that look for clipped captions and overlapping controls.
#include "app/win32/main_window.hpp"

#include <cwchar>
#include <string>

#include "app/win32/wide.hpp"
#include "platform/platform.hpp"
#include "util/text.hpp"

namespace kq73::win32 {
namespace {

// The scales of the layout report: 100, 150 and 200 %.
constexpr int kReportDpis[] = {96, 144, 192};

}  // namespace

bool MainWindow::WriteLayoutReport(const std::u16string& path) {
  std::string report;
  auto line = [&report](std::initializer_list<std::u16string> fields) {
    bool first = true;
    for (const std::u16string& f : fields) {
      if (!first) report += ' ';
      report += U16ToUtf8(f);
      first = false;
    }
    report += "\r\n";
  };
  auto num = [](long v) {
    const std::wstring w = std::to_wstring(v);
    return std::u16string(w.begin(), w.end());
  };
  const int oldDpi = dpi_;
  const bool oldPreview = previewOn_;
  for (const int dpi : kReportDpis) {
    dpi_ = dpi;
    fonts_.Make(dpi_);
    for (const bool preview : {false, true}) {
      previewOn_ = preview;
      ApplyLayout();
      RECT client;
      GetClientRect(hwnd_, &client);
      line({u"client", num(dpi), num(preview ? 1 : 0), num(client.right), num(client.bottom)});
    }
    // With the pane shown: every control, the pane and the grids' room for their rows.
    for (const ControlSpec& spec : kControls) {
      RECT r;
      GetWindowRect(Control(spec.id), &r);
      MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
      const SIZE need = CaptionNeed(spec);
      const std::u16string caption = FromWide(spec.caption, static_cast<int>(wcslen(spec.caption)));
      line({u"control", num(dpi), num(spec.id), num(r.left), num(r.top), num(r.right - r.left), num(r.bottom - r.top),
            num(need.cx), num(need.cy), caption.empty() ? u"-" : caption});
      if (spec.kind == Kind::Grid) {
        RECT inside;
        GetClientRect(Control(spec.id), &inside);
        line({u"grid", num(dpi), num(spec.id), num(inside.bottom), num(ScrollBarHeight(dpi)),
              num(Scale(kGridRowsHeight, dpi))});
      }
    }
    RECT pane;
    GetWindowRect(pane_->Handle(), &pane);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&pane), 2);
    line({u"pane", num(dpi), num(pane.left), num(pane.top), num(pane.right - pane.left), num(pane.bottom - pane.top),
          num(PreviewWidth()), num(PreviewHeight())});
  }
  previewOn_ = oldPreview;
  SetScale(oldDpi);
  return platform::WriteFileBytes(path, {report});
}

}  // namespace kq73::win32
