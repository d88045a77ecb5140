// PreviewPane: the window, its messages, and passing the user's looking around on.
#include "app/win32/preview_pane.hpp"

#include <windowsx.h>

#include <cmath>

#include "app/win32/child_window.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/resource.h"
#include "app/win32/wide.hpp"

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73PreviewPane";
constexpr wchar_t kFitCaption[] = L"全体";
constexpr int kFitButtonW = 44, kFitButtonH = 22;  // 96-dpi pixels
constexpr int kFitButtonInset = 4;                  // from the drawing area's top right corner
constexpr int kHoverRadius = 6;  // the mouse this near a point's centre shows it (96-dpi pixels)
// A preview that takes longer than this is shown as being computed; quicker ones simply
// replace the last one, without a flash of 計算中….
constexpr UINT kBusyDimDelayMs = 120;
constexpr UINT_PTR kBusyTimer = 1;

}  // namespace

bool PreviewPane::Register(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ChildWindowProc<PreviewPane>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

PreviewPane* PreviewPane::Create(HWND parent, int id, HINSTANCE instance) {
  const HWND hwnd = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10,
                                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!hwnd) return nullptr;
  auto* pane = reinterpret_cast<PreviewPane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Shown only while the view is zoomed; no Tab stop, like the pane.
  pane->fitButton_ = CreateWindowExW(0, L"BUTTON", kFitCaption, WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PREVIEW_FIT)), instance,
                                     nullptr);
  return pane;
}

LRESULT PreviewPane::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // OnPaint covers every pixel
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wp), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd_) ReleaseCapture();
      OnButtonUp();
      return 0;
    case WM_CAPTURECHANGED:
      OnButtonUp();
      return 0;
    case WM_MOUSELEAVE:
      SetHover(-1);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnFit();
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_HOME) OnFit();
      if (wp == VK_DELETE && navigation_ && hasPreview_) navigation_->DeletePickedPoint();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);  // the focus frame
      return 0;
    case WM_TIMER:
      if (wp == kBusyTimer) OnBusyTimer();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == IDC_PREVIEW_FIT && HIWORD(wp) == BN_CLICKED) OnFit();
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void PreviewPane::SetMetrics(int drawingHeight, int gap, int dpi, HFONT statusFont, HFONT numberFont) {
  drawingHeight_ = drawingHeight;
  gap_ = gap;
  dpi_ = dpi;
  statusFont_ = statusFont;
  numberFont_ = numberFont;
  if (fitButton_) SendMessageW(fitButton_, WM_SETFONT, reinterpret_cast<WPARAM>(statusFont), FALSE);
  PlaceFitButton();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PreviewPane::Show(const TPreview* preview) {
  hasPreview_ = preview != nullptr;
  Convert(preview ? *preview : TPreview{});
  const bool zoomed = preview && !preview->view.Fitted();
  if (fitButton_ && (IsWindowVisible(fitButton_) != FALSE) != zoomed) {
    if (!zoomed && GetFocus() == fitButton_) SetFocus(hwnd_);
    ShowWindow(fitButton_, zoomed ? SW_SHOWNA : SW_HIDE);
  }
  hover_ = -1;
  hoverText_.clear();
  // A drag step's preview may come after the mouse moved on: the box stays with the point.
  if (dragging_ && draggedPoint_ > 0) HoverDraggedPoint();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PreviewPane::HoverDraggedPoint() {
  for (size_t i = 0; i < shown_.points.size(); ++i) {
    if (shown_.points[i].no != draggedPoint_) continue;
    hover_ = static_cast<int>(i);
    hoverText_.assign(Wide(PointInfoText(shown_.points[i])));
  }
}

void PreviewPane::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    SetTimer(hwnd_, kBusyTimer, kBusyDimDelayMs, nullptr);
    return;
  }
  KillTimer(hwnd_, kBusyTimer);
  if (dimmed_) {
    dimmed_ = false;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
}

void PreviewPane::OnBusyTimer() {
  KillTimer(hwnd_, kBusyTimer);
  if (!busy_ || dimmed_) return;
  dimmed_ = true;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PreviewPane::PlaceFitButton() {
  if (!fitButton_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int w = Scale(kFitButtonW, dpi_), h = Scale(kFitButtonH, dpi_), inset = Scale(kFitButtonInset, dpi_);
  MoveWindow(fitButton_, client.right - inset - w, inset, w, h, FALSE);
}

// The wheel's position comes in screen coordinates; one notch is WHEEL_DELTA.
void PreviewPane::OnWheel(int delta, POINT screen) {
  ScreenToClient(hwnd_, &screen);
  if (!navigation_ || !hasPreview_ || screen.y >= drawingHeight_) return;
  navigation_->ZoomPreview(screen.x, screen.y, static_cast<double>(delta) / WHEEL_DELTA);
}

void PreviewPane::OnButtonDown(POINT at) {
  SetFocus(hwnd_);
  if (at.y >= drawingHeight_) return;
  // On a point: pick it and drag it; elsewhere: pan the view.
  const int point = hasPreview_ ? PointAt(shown_, at.x, at.y, Scale(kHoverRadius, dpi_)) : -1;
  draggedPoint_ = point >= 0 ? shown_.points[static_cast<size_t>(point)].no : 0;
  if (navigation_) navigation_->PickPoint(draggedPoint_);
  dragging_ = true;
  dragFrom_ = at;
  SetCapture(hwnd_);
}

void PreviewPane::OnMouseMove(POINT at) {
  if (dragging_ && draggedPoint_ > 0) {
    if ((at.x != dragFrom_.x || at.y != dragFrom_.y) && navigation_) {
      dragFrom_ = at;
      navigation_->DragPoint(draggedPoint_, at.x, at.y);
      // The box follows the point with the coordinates of the preview shown.
      HoverDraggedPoint();
    }
    return;
  }
  if (dragging_) {
    const int dx = at.x - dragFrom_.x, dy = at.y - dragFrom_.y;
    if ((dx != 0 || dy != 0) && navigation_) {
      dragFrom_ = at;
      navigation_->PanPreview(dx, dy);
    }
    return;
  }
  // Told when the mouse leaves, so that the hover box goes with it.
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = hwnd_;
  TrackMouseEvent(&track);
  const bool inArea = at.y < drawingHeight_;
  SetHover(hasPreview_ && inArea ? PointAt(shown_, at.x, at.y, Scale(kHoverRadius, dpi_)) : -1);
}

void PreviewPane::OnButtonUp() {
  const bool pointDrag = dragging_ && draggedPoint_ > 0;
  dragging_ = false;
  draggedPoint_ = 0;
  if (pointDrag && navigation_) navigation_->EndPointDrag();
}

// The menu of the right button: what it offers is greyed where it cannot act.
void PreviewPane::OnContextMenu(POINT screen) {
  if (!navigation_) return;
  POINT at = screen;
  if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the pane's centre
    RECT client;
    GetClientRect(hwnd_, &client);
    at = POINT{client.right / 2, drawingHeight_ / 2};
    screen = at;
    ClientToScreen(hwnd_, &screen);
  } else {
    ScreenToClient(hwnd_, &at);
  }
  if (at.y >= drawingHeight_) return;
  const int point = hasPreview_ ? PointAt(shown_, at.x, at.y, Scale(kHoverRadius, dpi_)) : -1;
  if (point >= 0) navigation_->PickPoint(shown_.points[static_cast<size_t>(point)].no);
  const HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const auto item = [menu](UINT id, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  item(IDM_ADD_POINT, L"点を追加", hasPreview_ && point < 0);
  item(IDM_DELETE_POINT, L"点を削除\tDelete", hasPreview_ && (point >= 0 || shown_.picked > 0));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(IDM_UNDO, L"元に戻す\tCtrl+Z", navigation_->CanUndoEdit());
  item(IDM_REDO, L"やり直し\tCtrl+Y", navigation_->CanRedoEdit());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(IDM_FIT, L"全体表示", hasPreview_);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  switch (chosen) {
    case IDM_ADD_POINT: navigation_->AddPoint(at.x, at.y, Scale(kHoverRadius, dpi_)); break;
    case IDM_DELETE_POINT: navigation_->DeletePickedPoint(); break;
    case IDM_UNDO: navigation_->UndoEdit(); break;
    case IDM_REDO: navigation_->RedoEdit(); break;
    case IDM_FIT: OnFit(); break;
    default: break;
  }
}

void PreviewPane::OnFit() {
  if (navigation_ && hasPreview_) navigation_->FitPreview();
}

void PreviewPane::SetHover(int point) {
  if (point == hover_) return;
  hover_ = point;
  hoverText_.clear();
  if (point >= 0 && point < static_cast<int>(shown_.points.size())) {
    hoverText_.assign(Wide(PointInfoText(shown_.points[static_cast<size_t>(point)])));
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

}  // namespace kq73::win32
