#include "app/win32/main_window.hpp"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cwchar>

#include "app/win32/wide.hpp"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73Dialog";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr int kEditMaxChars = 8;
constexpr int kRadioMarkWidth = 20;  // the round mark of an option and the gap before its text
constexpr int kDefaultLeft = 50;  // where the window is created before the settings place it
constexpr int kDefaultTop = 50;

// The font of each FontKind at 96 dpi: face, height in pixels, character set.
struct FontSpec {
  const wchar_t* face;
  int height;
  BYTE charset;
};
constexpr FontSpec kFonts[] = {
    {L"Tahoma", 13, DEFAULT_CHARSET},
    {L"ＭＳ ゴシック", 12, SHIFTJIS_CHARSET},
    {L"ＭＳ ゴシック", 11, SHIFTJIS_CHARSET},
};

int EditId(int edit) { return edit == 0 ? IDC_EDIT1 : IDC_EDIT2; }

}  // namespace

MainWindow::~MainWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (HFONT font : fonts_) {
    if (font) DeleteObject(font);
  }
  if (background_) DeleteObject(background_);
}

bool MainWindow::Create() {
  if (!TextGrid::Register(instance_)) return false;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProcThunk;
  wc.hInstance = instance_;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KQ73), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KQ73), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return false;

  background_ = CreateSolidBrush(kBackColour);
  if (!CreateWindowExW(kExStyle, kClassName, kTitle, kStyle, kDefaultLeft, kDefaultTop, kClientWidth,
                       kClientHeight, nullptr, nullptr, instance_, this)) {
    return false;
  }
  dpi_ = DpiOf(hwnd_);
  MakeFonts();
  CreateControls();
  ApplyLayout();
  return true;
}

void MainWindow::Show(int showCommand) {
  if (form_) form_->FormShow();
  KeepOnAMonitor();
  // The settings may have placed the window on a monitor of another scale.
  if (const int dpi = DpiOf(hwnd_); dpi != dpi_) {
    const auto old = fonts_;
    dpi_ = dpi;
    MakeFonts();
    ApplyLayout();
    for (HFONT font : old) DeleteObject(font);
  }
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  // The focus starts on the selected curve kind, or on the first one when none is selected.
  HWND first = Control(IDC_RADIO1);
  for (int i = 0; i < kRadioCount; ++i) {
    if (RadioChecked(i)) first = Control(IDC_RADIO1 + i);
  }
  SetFocus(first);
}

// Stores the window object with its handle on creation and forwards every later message.
LRESULT CALLBACK MainWindow::WndProcThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // An exception must not unwind through Windows' own frames.
  try {
    return self->WndProc(msg, wp, lp);
  } catch (...) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT MainWindow::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (HIWORD(wp) != BN_CLICKED) break;
      if (id == IDC_BUTTON1) {
        OnOk();
      } else if (id == IDC_BUTTON2) {
        OnCancel();
      } else if (id >= IDC_RADIO1 && id <= IDC_RADIO14) {
        OnRadioClicked(id - IDC_RADIO1);
      }
      return 0;
    }
    case DM_GETDEFID:
      return MAKELRESULT(IDC_BUTTON1, DC_HASDEFID);
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wp), &client, background_);
      return 1;
    }
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnCtlColor(reinterpret_cast<HDC>(wp));
    case WM_ACTIVATE:
      OnActivate(LOWORD(wp) != WA_INACTIVE);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void MainWindow::OnOk() {
  // A cell still being edited counts with what was typed.
  for (TextGrid* grid : grids_) {
    if (grid) grid->CommitEdit();
  }
  if (form_) form_->Button1Click();
}

void MainWindow::OnCancel() {
  if (form_) form_->Button2Click();
}

void MainWindow::OnRadioClicked(int index) { MoveTabStopTo(index); }

// The selected kind is the one Tab stops at, as in a dialog box.
void MainWindow::MoveTabStopTo(int index) {
  for (int i = 0; i < kRadioCount; ++i) {
    const HWND radio = Control(IDC_RADIO1 + i);
    const LONG_PTR style = GetWindowLongPtrW(radio, GWL_STYLE);
    SetWindowLongPtrW(radio, GWL_STYLE, i == index ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
}

// Every close (OK, Cancel, Escape, the close box, the system menu) runs FormClose once.
void MainWindow::OnClose() {
  if (closing_) return;
  closing_ = true;
  if (form_) form_->FormClose();
  DestroyWindow(hwnd_);
}

void MainWindow::OnPaint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd_, &ps);
  for (RECT panel : {kPanel1, kPanel2}) {
    panel = RECT{Scale(panel.left, dpi_), Scale(panel.top, dpi_), Scale(panel.right, dpi_), Scale(panel.bottom, dpi_)};
    DrawEdge(dc, &panel, BDR_RAISEDINNER, BF_RECT);
  }
  EndPaint(hwnd_, &ps);
}

// Labels and radio buttons are drawn on the dialog's green, not on white boxes.
LRESULT MainWindow::OnCtlColor(HDC dc) {
  SetBkColor(dc, kBackColour);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(background_);
}

// The focus comes back to the control that had it when the user returns to the window.
void MainWindow::OnActivate(bool active) {
  if (!active) {
    const HWND focus = GetFocus();
    focusBeforeDeactivation_ = (focus && IsChild(hwnd_, focus)) ? focus : nullptr;
  } else if (focusBeforeDeactivation_ && IsWindow(focusBeforeDeactivation_)) {
    SetFocus(focusBeforeDeactivation_);
  }
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  const auto old = fonts_;
  dpi_ = dpi;
  MakeFonts();
  ApplyLayout();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HFONT font : old) DeleteObject(font);
}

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
          SendMessageW(control, EM_SETLIMITTEXT, kEditMaxChars, 0);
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
}

void MainWindow::MakeFonts() {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    const FontSpec& f = kFonts[i];
    // A face the system lacks is replaced by the font mapper with one of the same character set.
    fonts_[i] = CreateFontW(-Scale(f.height, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, f.charset,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            f.face);
  }
}

HFONT MainWindow::FontFor(FontKind kind) const { return fonts_[static_cast<size_t>(kind)]; }

void MainWindow::ApplyLayout() {
  RECT outer{0, 0, Scale(kClientWidth, dpi_), Scale(kClientHeight, dpi_)};
  AdjustForDpi(outer, kStyle, kExStyle, dpi_);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const ControlSpec& spec : kControls) {
    const HWND control = Control(spec.id);
    if (!control) continue;
    const int width = std::max(Scale(spec.w, dpi_), CaptionWidth(spec));
    MoveWindow(control, Scale(spec.x, dpi_), Scale(spec.y, dpi_), width, Scale(spec.h, dpi_), FALSE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(spec.font)), FALSE);
  }
  for (TextGrid* grid : grids_) {
    if (grid) grid->SetDpi(dpi_);
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// The width an option or a left-aligned label needs to show its whole caption in the font the
// system really gave us (a substitute face may be wider than the one the layout was made
// with); 0 for other controls, which keep their width.
int MainWindow::CaptionWidth(const ControlSpec& spec) const {
  const bool radio = spec.kind == Kind::Radio;
  if (!radio && !(spec.kind == Kind::Label && spec.style == SS_LEFT)) return 0;
  const HDC dc = GetDC(hwnd_);
  if (!dc) return 0;
  const HGDIOBJ old = SelectObject(dc, FontFor(spec.font));
  SIZE size{};
  GetTextExtentPoint32W(dc, spec.caption, static_cast<int>(wcslen(spec.caption)), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return size.cx + (radio ? Scale(kRadioMarkWidth, dpi_) : 0);
}

// A stored place that lies off every monitor (a screen since unplugged) opens centred on the
// primary monitor's work area instead.
void MainWindow::KeepOnAMonitor() {
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) return;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) return;
  const RECT& work = info.rcWork;
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  const LONG left = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const LONG top = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the window stands on the screen; for a minimised window, where it will come back to
// (its place while minimised is far off screen and must not be remembered).
RECT MainWindow::RestoredRect() const {
  RECT rect{};
  if (!IsIconic(hwnd_)) {
    GetWindowRect(hwnd_, &rect);
    return rect;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(hwnd_, &placement);
  rect = placement.rcNormalPosition;
  // The placement is in work-area coordinates of its monitor.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), &info)) {
    OffsetRect(&rect, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
  }
  return rect;
}

bool MainWindow::RadioChecked(int index) const {
  if (index < 0 || index >= kRadioCount) return false;
  return SendMessageW(Control(IDC_RADIO1 + index), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SelectRadio(int index) {
  for (int i = 0; i < kRadioCount; ++i) {
    SendMessageW(Control(IDC_RADIO1 + i), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  MoveTabStopTo(index >= 0 && index < kRadioCount ? index : 0);
}

std::u16string MainWindow::EditText(int edit) const { return WindowText(Control(EditId(edit))); }

void MainWindow::SetEditText(int edit, const std::u16string& text) {
  SetWindowTextW(Control(EditId(edit)), Wide(text));
}

TextGrid* MainWindow::Grid(int grid) const { return (grid == 0 || grid == 1) ? grids_[static_cast<size_t>(grid)] : nullptr; }

int MainWindow::GridColCount(int grid) const {
  const TextGrid* g = Grid(grid);
  return g ? g->ColCount() : 0;
}

void MainWindow::SetGridColCount(int grid, int cols) {
  if (TextGrid* g = Grid(grid)) g->SetColCount(cols);
}

std::u16string MainWindow::GridCell(int grid, int col, int row) const {
  const TextGrid* g = Grid(grid);
  return g ? g->Cell(col, row) : std::u16string();
}

void MainWindow::SetGridCell(int grid, int col, int row, const std::u16string& text) {
  if (TextGrid* g = Grid(grid)) g->SetCell(col, row, text);
}

void MainWindow::SetGridRowHeight(int grid, int row, int pixels) {
  if (TextGrid* g = Grid(grid)) g->SetRowHeight(row, pixels);
}

// With repaintNow the label is painted before returning: the work that follows runs on this
// thread and nothing else would paint it.
void MainWindow::SetStatus(const std::u16string& text, bool repaintNow) {
  const HWND label = Control(IDC_LABELM);
  SetWindowTextW(label, Wide(text));
  if (repaintNow) RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int MainWindow::Left() const { return RestoredRect().left; }
int MainWindow::Top() const { return RestoredRect().top; }

void MainWindow::SetPosition(int left, int top) {
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Close() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

// The check boxes and the preview pane come with the pane's window; until then the
// preview stays hidden and the check boxes read as their defaults.
bool MainWindow::CheckBoxChecked(TCheckBox box) const { return box == TCheckBox::Preview ? false : false; }
void MainWindow::SetCheckBox(TCheckBox, bool) {}
void MainWindow::EnableInput(TInputGroup, bool) {}
int MainWindow::PreviewWidth() const { return 360; }
int MainWindow::PreviewHeight() const { return 366; }
void MainWindow::ShowPreview(const TPreview*) {}

}  // namespace kq73::win32
