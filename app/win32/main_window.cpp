// MainWindow: creating and showing the window, and its messages, each decoded and passed to
// a named handler.
#include "app/win32/main_window.hpp"

#include <algorithm>

#include "app/win32/window_placement.hpp"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73Dialog";
// The default button moves to the focused button after the focus has settled.
constexpr UINT kMsgUpdateDefault = WM_APP + 1;
// The form's worker has a result (posted from the worker thread).
constexpr UINT kMsgWorkerDone = WM_APP + 2;

}  // namespace

MainWindow::~MainWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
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
  fonts_.Make(dpi_);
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
    SetScale(dpi);
    OnInputChanged();  // the pane has another size in pixels
  }
  KeepTitleBarReachable(hwnd_);
  ShowWindow(hwnd_, showCommand);
  ComeToForeground(hwnd_);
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
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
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
    case kMsgWorkerDone:
      if (form_ && !closing_) form_->WorkerDone();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lp));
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
      return OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_ACTIVATE:
      OnActivate(LOWORD(wp) != WA_INACTIVE);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_MOUSEWHEEL:
      // From a control with the focus that does not take the wheel itself.
      if (OnMouseWheel(wp, lp)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// A control's notification: code from control id.
void MainWindow::OnCommand(int id, int code) {
  if (id == IDC_SG1 || id == IDC_SG2) {
    OnInputChanged();  // a grid tells of an edited cell
  } else if (id == IDC_EDIT1 || id == IDC_EDIT2 || id == IDC_EDIT_TOL || id == IDC_EDIT_X || id == IDC_EDIT_Y) {
    if (code == EN_CHANGE) OnInputChanged();
  } else if (id == IDC_BUTTON1 || id == IDC_BUTTON2) {
    if (code == BN_SETFOCUS || code == BN_KILLFOCUS) PostMessageW(hwnd_, kMsgUpdateDefault, 0, 0);
    if (code != BN_CLICKED) return;
    if (id == IDC_BUTTON1) {
      OnOk();
    } else {
      OnCancel();
    }
  } else if (code == BN_CLICKED && id >= IDC_RADIO1 && id <= IDC_RADIO14) {
    OnRadioClicked(id - IDC_RADIO1);
  } else if (code == BN_CLICKED && (id == IDC_CHECK_PREVIEW || id == IDC_CHECK_CURVE || id == IDC_CHECK_TOL ||
                                    id == IDC_CHECK_ARCS || id == IDC_CHECK_CLOSED)) {
    OnCheckClicked(id);
  }
}

// The dialog keeps its size even where the screen is smaller than the scaled layout.
void MainWindow::OnGetMinMaxInfo(MINMAXINFO& info) const {
  RECT outer{0, 0, Scale(ClientWidth(previewOn_), dpi_), Scale(kClientHeight, dpi_)};
  AdjustForDpi(outer, kStyle, kExStyle, dpi_);
  info.ptMaxTrackSize.x = std::max(info.ptMaxTrackSize.x, outer.right - outer.left);
  info.ptMaxTrackSize.y = std::max(info.ptMaxTrackSize.y, outer.bottom - outer.top);
}

// The worker thread only posts: the window thread takes the result when it comes to it. The
// handle is copied, so the worker never reads this object.
std::function<void()> MainWindow::WorkerWake() {
  const HWND hwnd = hwnd_;
  return [hwnd] { PostMessageW(hwnd, kMsgWorkerDone, 0, 0); };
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
    KeepTitleBarReachable(hwnd_);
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
  SetScale(dpi);
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  OnInputChanged();  // the pane has another size in pixels
}


// The wheel goes to the window with the focus; over the preview it zooms the preview.
bool MainWindow::OnMouseWheel(WPARAM wp, LPARAM lp) {
  if (!pane_ || !previewOn_) return false;
  const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};  // screen coordinates
  RECT pane;
  GetWindowRect(pane_->Handle(), &pane);
  if (!PtInRect(&pane, at)) return false;
  SendMessageW(pane_->Handle(), WM_MOUSEWHEEL, wp, lp);
  return true;
}

void MainWindow::ZoomPreview(double px, double py, double notches) {
  if (form_ && !closing_) form_->PreviewZoom(px, py, notches);
}

void MainWindow::PanPreview(double dx, double dy) {
  if (form_ && !closing_) form_->PreviewPan(dx, dy);
}

void MainWindow::FitPreview() {
  if (form_ && !closing_) form_->PreviewFit();
}

void MainWindow::PickPoint(int k) {
  if (form_ && !closing_) form_->PickPoint(k);
}

void MainWindow::DragPoint(int k, double px, double py) {
  if (form_ && !closing_) form_->DragPointTo(k, px, py);
}

void MainWindow::EndPointDrag() {
  if (form_ && !closing_) form_->EndDrag();
}

void MainWindow::AddPoint(double px, double py, double radius) {
  if (form_ && !closing_) form_->AddPointAtPixel(px, py, radius);
}

void MainWindow::DeletePickedPoint() {
  if (form_ && !closing_) form_->DeletePickedPoint();
}

void MainWindow::UndoEdit() {
  if (form_ && !closing_) form_->Undo();
}

void MainWindow::RedoEdit() {
  if (form_ && !closing_) form_->Redo();
}

bool MainWindow::CanUndoEdit() const { return form_ && form_->CanUndo(); }

bool MainWindow::CanRedoEdit() const { return form_ && form_->CanRedo(); }

bool MainWindow::TranslateUndoKeys(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !hwnd_ || (GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  if (msg.wParam == 'Z') {
    UndoEdit();
    return true;
  }
  if (msg.wParam == 'Y') {
    RedoEdit();
    return true;
  }
  return false;
}

}  // namespace kq73::win32
