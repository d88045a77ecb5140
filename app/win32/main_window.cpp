#include "app/win32/main_window.hpp"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "app/win32/wide.hpp"
#include "platform/platform.hpp"
#include "util/text.hpp"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73Dialog";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr int kEditMaxChars = 8;
constexpr int kRadioMarkWidth = 20;  // the mark of an option or check box and the gap before its text
constexpr int kButtonTextMargin = 8;  // a push button's edges and the space beside its caption
// The default button moves to the focused button after the focus has settled.
constexpr UINT kMsgUpdateDefault = WM_APP + 1;
// The longest text LabelM shows (while OK computes): the layout must hold it.
constexpr wchar_t kLabelMSample[] = L"処理中です";
// The scales of the layout report: 100, 150 and 200 %.
constexpr int kReportDpis[] = {96, 144, 192};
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

int CheckId(TCheckBox box) { return box == TCheckBox::Preview ? IDC_CHECK_PREVIEW : IDC_CHECK_CURVE; }

// The client width with or without the preview pane, at 96 dpi.
int ClientWidth(bool preview) { return kClientWidth + (preview ? kPaneWidth : 0); }

// Whether a point of the screen lies in the work area of a monitor.
bool InWorkArea(POINT p) {
  const HMONITOR monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  return monitor && GetMonitorInfoW(monitor, &info) && PtInRect(&info.rcWork, p);
}

}  // namespace

MainWindow::~MainWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (HFONT font : fonts_) {
    if (font) DeleteObject(font);
  }
  if (background_) DeleteObject(background_);
}

bool MainWindow::Create() {
  if (!TextGrid::Register(instance_) || !PreviewPane::Register(instance_)) return false;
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
  if (form_) {
    quiet_ = true;
    form_->FormShow();
    quiet_ = false;
  }
  // The settings may have placed the window on a monitor of another scale.
  if (const int dpi = DpiOf(hwnd_); dpi != dpi_) {
    const auto old = fonts_;
    dpi_ = dpi;
    MakeFonts();
    ApplyLayout();
    for (HFONT font : old) DeleteObject(font);
    OnInputChanged();  // the pane has another size in pixels
  }
  KeepTitleBarReachable();
  ShowWindow(hwnd_, showCommand);
  ComeToForeground();
  UpdateWindow(hwnd_);
  // The focus starts on the selected curve kind, or on the first one when none is selected.
  HWND first = Control(IDC_RADIO1);
  for (int i = 0; i < kRadioCount; ++i) {
    if (RadioChecked(i)) first = Control(IDC_RADIO1 + i);
  }
  SetFocus(first);
}

// Jw_cad starts the tool from its own window, so the dialog may open behind it: it asks to
// become the foreground window and, where Windows refuses, flashes its taskbar button.
void MainWindow::ComeToForeground() {
  BringWindowToTop(hwnd_);
  if (SetForegroundWindow(hwnd_) && GetForegroundWindow() == hwnd_) return;
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = hwnd_;
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  FlashWindowEx(&flash);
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
      const int code = HIWORD(wp);
      if (id == IDC_SG1 || id == IDC_SG2) {
        OnInputChanged();  // a grid tells of an edited cell
      } else if (id == IDC_EDIT1 || id == IDC_EDIT2) {
        if (code == EN_CHANGE) OnInputChanged();
      } else if (id == IDC_BUTTON1 || id == IDC_BUTTON2) {
        if (code == BN_SETFOCUS || code == BN_KILLFOCUS) PostMessageW(hwnd_, kMsgUpdateDefault, 0, 0);
        if (code != BN_CLICKED) return 0;
        if (id == IDC_BUTTON1) {
          OnOk();
        } else {
          OnCancel();
        }
      } else if (code == BN_CLICKED && id >= IDC_RADIO1 && id <= IDC_RADIO14) {
        OnRadioClicked(id - IDC_RADIO1);
      } else if (code == BN_CLICKED && (id == IDC_CHECK_PREVIEW || id == IDC_CHECK_CURVE)) {
        OnCheckClicked(id);
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header && (header->idFrom == IDC_SG1 || header->idFrom == IDC_SG2)) OnInputChanged();
      return 0;
    }
    case DM_GETDEFID:
      // Enter presses the focused push button: Cancel when it has the focus, OK elsewhere.
      return MAKELRESULT(GetFocus() == Control(IDC_BUTTON2) ? IDC_BUTTON2 : IDC_BUTTON1, DC_HASDEFID);
    case kMsgUpdateDefault:
      UpdateDefaultButton();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_GETMINMAXINFO: {
      // The dialog keeps its size even where the screen is smaller than the scaled layout.
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      RECT outer{0, 0, Scale(ClientWidth(previewOn_), dpi_), Scale(kClientHeight, dpi_)};
      AdjustForDpi(outer, kStyle, kExStyle, dpi_);
      info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, outer.right - outer.left);
      info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, outer.bottom - outer.top);
      return 0;
    }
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
      return OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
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

void MainWindow::OnRadioClicked(int index) {
  MoveTabStopTo(index);
  OnInputChanged();
}

void MainWindow::OnCheckClicked(int id) {
  if (id == IDC_CHECK_PREVIEW) {
    previewOn_ = SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    ApplyWindowSize();
    KeepTitleBarReachable();
  }
  OnInputChanged();
}

// Every change of the input reaches the form, except those the form makes itself while it
// fills the controls or writes the curve.
void MainWindow::OnInputChanged() {
  if (form_ && !quiet_ && !closing_ && form_->JG) form_->InputChanged();
}

// The thick edge of the default button follows what Enter presses (see DM_GETDEFID).
void MainWindow::UpdateDefaultButton() {
  const bool onCancel = GetFocus() == Control(IDC_BUTTON2);
  for (const int id : {IDC_BUTTON1, IDC_BUTTON2}) {
    const HWND button = Control(id);
    const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
    const LONG_PTR type = (id == IDC_BUTTON2) == onCancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // The other style bits of the low word (BS_NOTIFY) stay as they are.
    if ((style & BS_TYPEMASK) != type) {
      SendMessageW(button, BM_SETSTYLE, static_cast<WPARAM>((style & 0xFFFF & ~BS_TYPEMASK) | type), TRUE);
    }
  }
}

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
  const RECT bottom{0, kBottomPanelTop, ClientWidth(previewOn_), kClientHeight};
  const RECT none{0, 0, 0, 0};
  for (const RECT& panel : {kPanel1, previewOn_ ? kPreviewPanel : none, bottom}) {
    if (panel.right <= panel.left) continue;
    RECT scaled{Scale(panel.left, dpi_), Scale(panel.top, dpi_), Scale(panel.right, dpi_), Scale(panel.bottom, dpi_)};
    DrawEdge(dc, &scaled, BDR_RAISEDINNER, BF_RECT);
  }
  EndPaint(hwnd_, &ps);
}

// Labels, options and check boxes are drawn on the dialog's green, not on white boxes; a
// greyed label shows greyed text.
LRESULT MainWindow::OnCtlColor(HDC dc, HWND control) {
  SetBkColor(dc, kBackColour);
  SetTextColor(dc, GetSysColor(control && !IsWindowEnabled(control) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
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
  OnInputChanged();  // the pane has another size in pixels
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
  // The pane is no Tab stop: it only shows.
  pane_ = PreviewPane::Create(hwnd_, IDC_PREVIEW, instance_);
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

// The window must be reachable by its title bar. A stored place that lies off every monitor
// (a screen since unplugged) opens centred on the primary monitor's work area; one that leaves
// part of the title bar outside every work area moves just enough to bring it in; any other
// stays as it is.
void MainWindow::KeepTitleBarReachable() {
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) {
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) return;
    const RECT& work = info.rcWork;
    const LONG left = work.left + std::max(0L, (work.right - work.left - width) / 2);
    const LONG top = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // The title bar: from the window's top to its client area's.
  POINT client{0, 0};
  ClientToScreen(hwnd_, &client);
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

bool MainWindow::CheckBoxChecked(TCheckBox box) const {
  return SendMessageW(Control(CheckId(box)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The preview's check box also sets the window's width: off, the dialog has its size without
// the pane.
void MainWindow::SetCheckBox(TCheckBox box, bool checked) {
  SendMessageW(Control(CheckId(box)), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (box == TCheckBox::Preview && checked != previewOn_) {
    previewOn_ = checked;
    ApplyWindowSize();
  }
}

// Greys a group of controls; a greyed control keeps its value and OK still reads it.
void MainWindow::EnableInput(TInputGroup group, bool enabled) {
  static constexpr int kConstantA[] = {IDC_LABEL1, IDC_EDIT1};
  static constexpr int kGrids[] = {IDC_SG1, IDC_SG2, IDC_LABEL3, IDC_LABEL4};
  static constexpr int kCurveAttribute[] = {IDC_CHECK_CURVE};
  auto set = [&](const auto& ids) {
    for (const int id : ids) {
      const HWND control = Control(id);
      if (control && (IsWindowEnabled(control) != FALSE) != enabled) EnableWindow(control, enabled ? TRUE : FALSE);
    }
  };
  switch (group) {
    case TInputGroup::ConstantA: set(kConstantA); break;
    case TInputGroup::Grids: set(kGrids); break;
    case TInputGroup::CurveAttribute: set(kCurveAttribute); break;
  }
}

int MainWindow::PreviewWidth() const { return Scale(kPreviewW, dpi_); }
int MainWindow::PreviewHeight() const { return Scale(kPreviewDrawH, dpi_); }

void MainWindow::ShowPreview(const TPreview* preview) {
  if (pane_) pane_->Show(preview);
}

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
    const auto old = fonts_;
    dpi_ = dpi;
    MakeFonts();
    for (HFONT font : old) DeleteObject(font);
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
  {
    const auto old = fonts_;
    dpi_ = oldDpi;
    previewOn_ = oldPreview;
    MakeFonts();
    for (HFONT font : old) DeleteObject(font);
    ApplyLayout();
  }
  return platform::WriteFileBytes(path, {report});
}

}  // namespace kq73::win32
