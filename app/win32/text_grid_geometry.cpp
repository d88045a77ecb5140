// TextGrid's geometry: the font's measures, and the sizes and places of columns, rows and cells.
#include "app/win32/text_grid.hpp"

#include <algorithm>

#include "app/win32/dpi.hpp"
#include "app/win32/wide.hpp"

namespace kq73::win32 {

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

}  // namespace kq73::win32
