// MainWindow's controls: creating them from the layout table, placing them at the current
// scale with their fonts, and measuring the room their captions need.
#include "app/win32/main_window.hpp"

#include <imm.h>

namespace kq73::win32 {
namespace {

constexpr int kRadioMarkWidth = 20;  // the mark of an option or check box and the gap before its text
constexpr int kButtonTextMargin = 8;  // a push button's edges and the space beside its caption
// The longest text LabelM shows (while OK computes): the layout must hold it.
constexpr wchar_t kLabelMSample[] = L"処理中です";

}  // namespace

void MainWindow::CreateControls() {
  for (const ControlSpec& spec : kControls) {
    DWORD style = WS_CHILD | WS_VISIBLE | spec.style;
    if (spec.kind != Kind::Radio) style |= WS_GROUP;  // the fourteen options form one group
    const auto menuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id));
    HWND control = nullptr;
    switch (spec.kind) {
      case Kind::Radio:
        style |= BS_AUTORADIOBUTTON | (spec.id == IDC_RADIO1 ? WS_TABSTOP : 0);
        control = CreateWindowExW(0, L"BUTTON", spec.caption, style, 0, 0, 0, 0, hwnd_, menuId, instance_, nullptr);
        break;
      case Kind::Check:
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        control = CreateWindowExW(0, L"BUTTON", spec.caption, style, 0, 0, 0, 0, hwnd_, menuId, instance_, nullptr);
        break;
      case Kind::Button:
        style |= WS_TABSTOP;
        control = CreateWindowExW(0, L"BUTTON", spec.caption, style, 0, 0, 0, 0, hwnd_, menuId, instance_, nullptr);
        break;
      case Kind::Label:
        control = CreateWindowExW(0, L"STATIC", spec.caption, style, 0, 0, 0, 0, hwnd_, menuId, instance_, nullptr);
        break;
      case Kind::Edit:
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        control = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", spec.caption, style, 0, 0, 0, 0, hwnd_, menuId,
                                  instance_, nullptr);
        if (control) {
          const bool coordinate = spec.id == IDC_EDIT_X || spec.id == IDC_EDIT_Y;
          SendMessageW(control, EM_SETLIMITTEXT, coordinate ? kCoordinateMaxChars : kEditMaxChars, 0);
          ImmAssociateContext(control, nullptr);  // numbers only: the input method stays off
        }
        break;
      case Kind::Grid: {
        TextGrid* grid = TextGrid::Create(hwnd_, spec.id, spec.style, instance_);
        grids_[spec.id == IDC_SG1 ? 0 : 1] = grid;
        break;
      }
    }
  }
  // The pane is no Tab stop; a click gives it the focus (Home then fits the view again).
  pane_ = PreviewPane::Create(hwnd_, IDC_PREVIEW, instance_);
  if (pane_) pane_->SetNavigation(this);
}

// New fonts first, then every control placed and given its font; the old fonts go last.
void MainWindow::SetScale(int dpi) {
  dpi_ = dpi;
  fonts_.Make(dpi_);
  ApplyLayout();
  fonts_.Release();
}

void MainWindow::ApplyLayout() {
  ApplyWindowSize();
  for (const ControlSpec& spec : kControls) {
    const HWND control = Control(spec.id);
    if (!control) continue;
    const RECT r = ControlRect(spec);
    MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(spec.font)), FALSE);
  }
  for (TextGrid* grid : grids_) {
    if (grid) grid->SetDpi(dpi_);
  }
  if (pane_) {
    MoveWindow(pane_->Handle(), Scale(kPreviewX, dpi_), Scale(kPreviewY, dpi_), Scale(kPreviewW, dpi_),
               Scale(kPreviewH, dpi_), FALSE);
    pane_->SetMetrics(PreviewHeight(), Scale(kPreviewGap, dpi_), dpi_, FontFor(FontKind::Form),
                      FontFor(FontKind::Gothic11));
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// The client area holds the controls, and the preview pane right of them while it is on.
void MainWindow::ApplyWindowSize() {
  RECT outer{0, 0, Scale(ClientWidth(previewOn_), dpi_), Scale(kClientHeight, dpi_)};
  AdjustForDpi(outer, kStyle, kExStyle, dpi_);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (pane_) ShowWindow(pane_->Handle(), previewOn_ ? SW_SHOWNA : SW_HIDE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// A control's place at the current scale. Options, check boxes and labels are as wide as
// their captions in the font the system really gave us (a substitute face may be wider or
// narrower than the one the layout was made with); a right-aligned label keeps its right edge.
RECT MainWindow::ControlRect(const ControlSpec& spec) const {
  RECT r{Scale(spec.x, dpi_), Scale(spec.y, dpi_), Scale(spec.x + spec.w, dpi_), Scale(spec.y + spec.h, dpi_)};
  const bool fitted = spec.kind == Kind::Radio || spec.kind == Kind::Check ||
                      (spec.kind == Kind::Label && spec.id != IDC_LABELM);
  if (!fitted) return r;
  const LONG width = CaptionNeed(spec).cx;
  if ((spec.style & SS_TYPEMASK) == SS_RIGHT && spec.kind == Kind::Label) {
    r.left = r.right - width;
  } else {
    r.right = r.left + width;
  }
  return r;
}

// The size a control's caption needs in its font at the current scale: the text, plus the
// mark of an option or check box, plus a push button's edges; LabelM must hold the longest
// text it shows. Zero for edits and grids, whose texts are their contents.
SIZE MainWindow::CaptionNeed(const ControlSpec& spec) const {
  if (spec.kind == Kind::Edit || spec.kind == Kind::Grid) return SIZE{0, 0};
  const wchar_t* text = spec.id == IDC_LABELM ? kLabelMSample : spec.caption;
  const HDC dc = GetDC(hwnd_);
  if (!dc) return SIZE{0, 0};
  const HGDIOBJ old = SelectObject(dc, FontFor(spec.font));
  RECT box{0, 0, 0, 0};
  // DrawText measures as the controls draw: "&" underlines the next letter and takes no room.
  DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_SINGLELINE | (spec.kind == Kind::Label ? DT_NOPREFIX : 0));
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  SIZE size{box.right - box.left, box.bottom - box.top};
  if (spec.kind == Kind::Radio || spec.kind == Kind::Check) size.cx += Scale(kRadioMarkWidth, dpi_);
  if (spec.kind == Kind::Button) size.cx += 2 * Scale(kButtonTextMargin, dpi_);
  return size;
}


}  // namespace kq73::win32
