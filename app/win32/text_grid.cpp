#include "app/win32/text_grid.hpp"

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>

#include "app/win32/child_window.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/wide.hpp"

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73TextGrid";
constexpr UINT_PTR kEditSubclassId = 1;
constexpr int kTextInset = 2;           // text starts this far right of its cell's left edge
constexpr int kTextTop = 1;             // and this far below its top (less in a row just as tall
                                        // as the text); as much room stays below it
constexpr int kGridLines = 2;           // one-pixel lines below the header and below row 1
constexpr COLORREF kLineColour = RGB(192, 192, 192);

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

LRESULT CALLBACK TextGrid::EditProcThunk(HWND edit, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  try {
    return reinterpret_cast<TextGrid*>(self)->EditProc(edit, msg, wp, lp);
  } catch (...) {
    return DefSubclassProc(edit, msg, wp, lp);
  }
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

LRESULT TextGrid::EditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Enter, Escape and Tab end the edit instead of pressing the dialog's buttons.
      return DefSubclassProc(edit, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (OnEditKeyDown(wp)) return 0;
      break;
    case WM_CHAR:
      if (wp == L'\r' || wp == L'\x1b' || wp == L'\t') return 0;  // handled on key down; no beep
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, EditProcThunk, kEditSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, msg, wp, lp);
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

// The text height of the font and the widest header, measured with the font the grid draws with.
void TextGrid::MeasureFont() {
  const HDC dc = GetDC(hwnd_);
  if (!dc) return;
  const HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  if (GetTextMetricsW(dc, &tm)) textHeight_ = static_cast<int>(tm.tmHeight);
  headerWidth_ = 0;
  for (const auto& col : cells_) {
    SIZE size{};
    if (!col[0].empty() && GetTextExtentPoint32W(dc, Wide(col[0]), static_cast<int>(col[0].size()), &size)) {
      headerWidth_ = std::max(headerWidth_, static_cast<int>(size.cx));
    }
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
}

// Widens the columns for one more header text (a shorter one leaves them as they are).
void TextGrid::MeasureHeader(const std::u16string& text) {
  if (text.empty()) return;
  const HDC dc = GetDC(hwnd_);
  if (!dc) return;
  const HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  if (GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &size)) {
    headerWidth_ = std::max(headerWidth_, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
}

// The column width asked for, or more where a header text needs it (with room on both sides
// and for the header's raised edge).
int TextGrid::MinColWidth() const { return std::max(Scale(colWidth_, dpi_), headerWidth_ + 2 * kTextInset + 1); }

// While the columns scroll they share the client width evenly, so the last one shown is
// never cut; otherwise each has its minimum width.
int TextGrid::ColWidth() const {
  const int width = MinColWidth();
  const int shown = FullyVisibleCols();
  if (shown >= ColCount()) return width;
  RECT client;
  GetClientRect(hwnd_, &client);
  return std::max(width, static_cast<int>((client.right + 1) / shown - 1));
}

int TextGrid::MinRowHeight() const { return textHeight_ + 2 * kTextTop; }

// The client area (which ends above the horizontal scroll bar) is shared out in this order:
// row 1 as tall as its text, the header as tall as its text, both with room around the text,
// the header as tall as asked for, row 1 as tall as asked for. A client area too low for the
// heights asked for takes row 1's extra height first and its text height last: the scroll bar
// covers nothing of row 1 while the client area holds one line of text.
int TextGrid::RowHeight(int row) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  std::array<int, kRows> height = {0, 0};
  int left = static_cast<int>(client.bottom) - kGridLines;
  const auto grant = [&](int r, int upTo) {
    int& h = height[static_cast<size_t>(r)];
    const int more = std::clamp(upTo - h, 0, std::max(0, left));
    h += more;
    left -= more;
  };
  grant(1, textHeight_);
  grant(0, textHeight_);
  grant(1, MinRowHeight());
  grant(0, MinRowHeight());
  grant(0, Scale(rowHeights_[0], dpi_));
  grant(1, Scale(rowHeights_[1], dpi_));
  return std::max(1, height[static_cast<size_t>(row)]);
}

// Each row is followed by a one-pixel grid line.
int TextGrid::RowTop(int row) const { return row == 0 ? 0 : RowHeight(0) + 1; }

int TextGrid::NeededHeight() const {
  RECT window, client;
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  int frame = static_cast<int>(window.bottom - window.top - client.bottom);
  // The frame without a scroll bar lacks its height; the system's is scaled to the grid's DPI.
  if (!(GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_HSCROLL)) {
    const HDC screen = GetDC(nullptr);
    const int systemDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    frame += MulDiv(GetSystemMetrics(SM_CYHSCROLL), dpi_, systemDpi > 0 ? systemDpi : kBaseDpi);
  }
  const int least = MinRowHeight();
  return frame + std::max(least, Scale(rowHeights_[0], dpi_)) + std::max(least, Scale(rowHeights_[1], dpi_)) +
         kGridLines;
}

int TextGrid::FullyVisibleCols() const {
  RECT client;
  GetClientRect(hwnd_, &client);
  return std::max(1, static_cast<int>((client.right + 1) / (MinColWidth() + 1)));
}

RECT TextGrid::CellRect(int col, int row) const {
  const int x = (col - leftCol_) * (ColWidth() + 1);
  const int y = RowTop(row);
  return RECT{x, y, x + ColWidth(), y + RowHeight(row)};
}

int TextGrid::ColAt(int x) const {
  if (x < 0) return -1;
  const int col = leftCol_ + x / (ColWidth() + 1);
  return col < ColCount() ? col : -1;
}

int TextGrid::RowAt(int y) const {
  if (y < 0) return -1;
  if (y < RowTop(1)) return 0;
  return y < RowTop(1) + RowHeight(1) ? 1 : -1;
}

void TextGrid::OnPaint() {
  PAINTSTRUCT ps;
  const HDC target = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  // Drawn off screen first so that scrolling does not flicker.
  const HDC dc = CreateCompatibleDC(target);
  const HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ oldFont = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);

  const bool focused = GetFocus() == hwnd_;
  const HPEN pen = CreatePen(PS_SOLID, 1, kLineColour);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const int bottom = RowTop(1) + RowHeight(1);
  // While the columns scroll, only whole ones are drawn (not the sliver the division leaves).
  const int shown = FullyVisibleCols();
  const int end = shown < ColCount() ? std::min(ColCount(), leftCol_ + shown) : ColCount();
  for (int col = leftCol_; col < end; ++col) {
    const RECT first = CellRect(col, 0);
    if (first.left >= client.right) break;
    for (int row = 0; row < kRows; ++row) {
      RECT cell = CellRect(col, row);
      COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
      if (row == 0) {
        FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
        text = GetSysColor(COLOR_BTNTEXT);
      } else if (col == col_ && !focused && !editing_) {
        FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      SetTextColor(dc, text);
      RECT inside = cell;
      inside.left += kTextInset;
      inside.top += std::min(kTextTop, std::max(0, RowHeight(row) - textHeight_));
      const std::u16string& s = cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
      DrawTextW(dc, Wide(s), static_cast<int>(s.size()), &inside,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
      if (row == 1 && col == col_ && focused && !editing_) DrawFocusRect(dc, &cell);
    }
    MoveToEx(dc, first.right, 0, nullptr);
    LineTo(dc, first.right, bottom + 1);
  }
  const LONG right = std::min(client.right, CellRect(end, 0).left);
  for (const int y : {RowTop(1) - 1, bottom}) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, right, y);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(hwnd_, &ps);
}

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

// Keys of the overlaid edit: true when the grid handled the key.
bool TextGrid::OnEditKeyDown(WPARAM key) {
  DWORD start = 0, end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit_));
  switch (key) {
    case VK_RETURN: EndEdit(true, true); return true;
    case VK_ESCAPE: EndEdit(false, true); return true;
    case VK_UP:
    case VK_DOWN: EndEdit(true, true); return true;
    case VK_TAB:
      EndEdit(true, true);
      LeaveGrid(GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_LEFT:
      if (start != 0 || end != 0) return false;  // the caret moves inside the text first
      EndEdit(true, true);
      MoveTo(col_ - 1);
      return true;
    case VK_RIGHT:
      if (start != length || end != length) return false;
      EndEdit(true, true);
      MoveTo(col_ + 1);
      return true;
    default: return false;
  }
}

void TextGrid::BeginEdit(const std::u16string* typed) {
  if (editing_) return;
  MoveTo(col_);
  if (!edit_) {
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd_, nullptr,
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE)), nullptr);
    if (!edit_) return;
    SetWindowSubclass(edit_, EditProcThunk, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    ImmAssociateContext(edit_, nullptr);  // numbers only: the input method stays off
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  RECT cell = CellRect(col_, 1);
  RECT client;
  GetClientRect(hwnd_, &client);
  cell.right = std::min(cell.right, client.right);
  cell.bottom = std::min(cell.bottom, client.bottom);
  SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kTextInset - 1, 0));
  SetWindowPos(edit_, HWND_TOP, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, 0);
  const std::u16string text = typed ? *typed : cells_[static_cast<size_t>(col_)][1];
  SetWindowTextW(edit_, Wide(text));
  editing_ = true;
  ShowWindow(edit_, SW_SHOW);
  SetFocus(edit_);
  if (typed) {
    SendMessageW(edit_, EM_SETSEL, text.size(), text.size());
  } else {
    SendMessageW(edit_, EM_SETSEL, 0, -1);
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::EndEdit(bool keep, bool refocus) {
  if (!editing_) return;
  editing_ = false;  // first, so that the focus change below does not end it twice
  bool changed = false;
  if (keep) {
    std::u16string& cell = cells_[static_cast<size_t>(col_)][1];
    std::u16string typed = WindowText(edit_);
    changed = typed != cell;
    cell = std::move(typed);
  }
  const bool hadFocus = GetFocus() == edit_;
  ShowWindow(edit_, SW_HIDE);
  if (refocus && hadFocus) SetFocus(hwnd_);
  InvalidateRect(hwnd_, nullptr, FALSE);
  if (changed) NotifyCommitted();
}

void TextGrid::NotifyCommitted() {
  if (const HWND parent = GetParent(hwnd_)) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kCellCommitted),
                 reinterpret_cast<LPARAM>(hwnd_));
  }
}

// Tab in the editor: on to the neighbouring control of the dialog, as Tab does in the grid.
void TextGrid::LeaveGrid(bool back) {
  const HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (const HWND other = GetNextDlgTabItem(root, hwnd_, back ? TRUE : FALSE)) SetFocus(other);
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
}

}  // namespace kq73::win32
