// TextGrid's painting: the header row, row 1 with the current cell, and the grid lines.
#include "app/win32/text_grid.hpp"

#include <algorithm>

#include "app/win32/offscreen_paint.hpp"
#include "app/win32/wide.hpp"

namespace kq73::win32 {
namespace {

constexpr COLORREF kLineColour = RGB(192, 192, 192);

}  // namespace

// Drawn off screen first so that scrolling does not flicker.
void TextGrid::OnPaint() {
  PaintOffscreen(hwnd_, [this](HDC dc, const RECT& client) { Draw(dc, client); });
}

void TextGrid::Draw(HDC dc, const RECT& client) const {
  const HGDIOBJ oldFont = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  // A greyed grid looks like a greyed edit box: the face colour behind grey text, no current cell.
  const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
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
      } else if (col == col_ && enabled && !focused && !editing_) {
        FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      SetTextColor(dc, enabled ? text : GetSysColor(COLOR_GRAYTEXT));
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
  SelectObject(dc, oldFont);
}

}  // namespace kq73::win32
