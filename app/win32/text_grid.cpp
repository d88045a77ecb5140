// TextGrid: the window, its cells, and moving between and scrolling through the columns.
#include "app/win32/text_grid.hpp"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>

#include "app/win32/child_window.hpp"
#include "app/win32/wide.hpp"

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73TextGrid";

}  // namespace

bool TextGrid::Register(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ChildWindowProc<TextGrid>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

TextGrid* TextGrid::Create(HWND parent, int id, DWORD extraStyle, HINSTANCE instance) {
  const HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | extraStyle, 0, 0, 10, 10,
                                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!hwnd) return nullptr;
  ImmAssociateContext(hwnd, nullptr);  // a typed character opens the editor: numbers only
  return reinterpret_cast<TextGrid*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT TextGrid::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // OnPaint covers every pixel
    case WM_SIZE:
      // Also when the scroll bar comes or goes: the rows fit the new client area.
      EndEdit(true, false);
      UpdateScrollBar();
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wp);
      if (edit_) SendMessageW(edit_, WM_SETFONT, wp, lp);
      MeasureFont();
      UpdateScrollBar();
      if (LOWORD(lp)) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      return OnGetDlgCode();
    case WM_ENABLE:
      UpdateScrollBar();  // greyed with the grid
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wp);
      return 0;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wp));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wp));
      return 0;
    case WM_MOUSEWHEEL:
      EndEdit(true, true);
      ScrollTo(leftCol_ + (GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -1 : 1));
      return 0;
    case WM_COMMAND:
      // The overlaid edit lost the focus to another control: keep what was typed.
      if (reinterpret_cast<HWND>(lp) == edit_ && HIWORD(wp) == EN_KILLFOCUS) EndEdit(true, false);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void TextGrid::SetColCount(int cols) {
  EndEdit(true, false);
  cells_.resize(static_cast<size_t>(std::max(1, cols)));
  MeasureFont();  // the widest header may have gone
  col_ = std::min(col_, ColCount() - 1);
  leftCol_ = std::min(leftCol_, col_);
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

std::u16string TextGrid::Cell(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= kRows) return {};
  if (editing_ && col == col_ && row == 1) return WindowText(edit_);
  return cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TextGrid::SetCell(int col, int row, const std::u16string& text) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= kRows) return;
  if (editing_ && col == col_ && row == 1) EndEdit(false, false);
  cells_[static_cast<size_t>(col)][static_cast<size_t>(row)] = text;
  if (row == 0) {
    const int before = ColWidth();
    MeasureHeader(text);
    if (ColWidth() != before) UpdateScrollBar();
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::SetRowHeight(int row, int pixels) {
  if (row < 0 || row >= kRows || pixels < 1) return;
  rowHeights_[static_cast<size_t>(row)] = pixels;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::SetDpi(int dpi) {
  EndEdit(true, false);
  dpi_ = dpi;
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::CommitEdit() { EndEdit(true, false); }

// The arrows and characters stay in the grid; Tab, Enter and Escape go to the dialog, which
// moves on to the next control or presses its buttons.
UINT TextGrid::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TextGrid::OnKeyDown(WPARAM key) {
  switch (key) {
    case VK_LEFT: MoveTo(col_ - 1); break;
    case VK_RIGHT: MoveTo(col_ + 1); break;
    case VK_HOME: MoveTo(0); break;
    case VK_END: MoveTo(ColCount() - 1); break;
    case VK_F2: BeginEdit(nullptr); break;
    default: break;
  }
}

void TextGrid::OnChar(wchar_t ch) {
  if (ch < L' ' || ch == 0x7f) return;
  const std::u16string typed(1, static_cast<char16_t>(ch));
  BeginEdit(&typed);
}

void TextGrid::OnLButtonDown(int x, int y) {
  EndEdit(true, false);
  SetFocus(hwnd_);
  const int col = ColAt(x);
  if (col < 0) return;
  MoveTo(col);
  if (RowAt(y) == 1) BeginEdit(nullptr);
}

void TextGrid::OnHScroll(int code) {
  EndEdit(true, true);
  const int page = FullyVisibleCols();
  switch (code) {
    case SB_LINELEFT: ScrollTo(leftCol_ - 1); break;
    case SB_LINERIGHT: ScrollTo(leftCol_ + 1); break;
    case SB_PAGELEFT: ScrollTo(leftCol_ - page); break;
    case SB_PAGERIGHT: ScrollTo(leftCol_ + page); break;
    case SB_LEFT: ScrollTo(0); break;
    case SB_RIGHT: ScrollTo(ColCount()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(hwnd_, SB_HORZ, &si)) ScrollTo(si.nTrackPos);
      break;
    }
    default: break;
  }
}

void TextGrid::MoveTo(int col) {
  col_ = std::clamp(col, 0, ColCount() - 1);
  const int page = FullyVisibleCols();
  if (col_ < leftCol_) leftCol_ = col_;
  if (col_ >= leftCol_ + page) leftCol_ = col_ - page + 1;
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::ScrollTo(int leftCol) {
  leftCol_ = std::clamp(leftCol, 0, std::max(0, ColCount() - FullyVisibleCols()));
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::UpdateScrollBar() {
  leftCol_ = std::clamp(leftCol_, 0, std::max(0, ColCount() - FullyVisibleCols()));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = ColCount() - 1;
  si.nPage = static_cast<UINT>(FullyVisibleCols());
  si.nPos = leftCol_;
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);  // hidden by Windows while every column fits
  // A shown scroll bar greys with the grid (a hidden one is left alone: enabling shows it).
  if (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_HSCROLL) {
    EnableScrollBar(hwnd_, SB_HORZ, IsWindowEnabled(hwnd_) ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  }
}

}  // namespace kq73::win32
