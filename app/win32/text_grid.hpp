// TextGrid: a small grid of text cells in a window of its own: a fixed header row and one
// editable row, horizontal scrolling by columns, and an edit control laid over the cell being
// edited. It only holds what it shows; what the texts mean is the dialog logic's business.
//
// Keys: the grid is one stop of the dialog's Tab order (Tab and Shift+Tab leave it at once);
// Left, Right, Home and End move between the cells; F2 or a typed character opens the cell
// editor. In the editor Enter keeps the text and Escape drops it, both leaving the dialog
// open; Tab and Shift+Tab keep the text and go on to the next or previous control. The input
// method is off in the grid and its editor: cells hold numbers.
//
// Sizes: the column width and the row heights asked for are in 96-dpi pixels; the grid
// widens its columns to the widest header text and, while the columns scroll, to a whole
// number of columns across the window, so that no header is cut. The row heights come from
// the font's text height and the client area above the horizontal scroll bar: row 1 is
// served first (its text, then the header's text, then a pixel of room above and below each,
// then the heights asked for), so a grid too low for the heights asked for shrinks its rows
// and the scroll bar never covers row 1. NeededHeight() says how tall the window must be for
// the heights asked for.
//
// Notification: every edit the user commits with a changed text is reported to the parent
// window as WM_COMMAND with
//   wParam = MAKEWPARAM(the grid's control id, TextGrid::kCellCommitted)  (EN_CHANGE, 0x0300)
//   lParam = the grid's window handle,
// sent after the new text is stored (Cell() returns it). It uses an edit box's EN_CHANGE code
// so that one handler serves both. Texts set with SetCell send nothing.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

namespace kq73::win32 {

class TextGrid {
 public:
  static constexpr int kRows = 2;  // row 0 is the fixed header row
  // The WM_COMMAND notification code of a committed cell edit (see above).
  static constexpr WORD kCellCommitted = EN_CHANGE;

  static bool Register(HINSTANCE instance);
  // Creates the grid window; the object lives as long as the window does.
  static TextGrid* Create(HWND parent, int id, DWORD extraStyle, HINSTANCE instance);

  HWND Handle() const { return hwnd_; }

  int ColCount() const { return static_cast<int>(cells_.size()); }
  // A grid keeps at least one column.
  void SetColCount(int cols);
  std::u16string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::u16string& text);
  void SetRowHeight(int row, int pixels);
  void SetDpi(int dpi);
  // Ends an edit in progress and keeps what was typed (notifying the parent if it changed).
  void CommitEdit();
  // The window height at which both rows show in full above a horizontal scroll bar, with
  // the current font, DPI and window frame.
  int NeededHeight() const;

  TextGrid(const TextGrid&) = delete;
  TextGrid& operator=(const TextGrid&) = delete;

 private:
  explicit TextGrid(HWND hwnd) : hwnd_(hwnd) {}

  static constexpr int kTextInset = 2;  // text starts this far right of its cell's left edge
  static constexpr int kTextTop = 1;    // and this far below its top (less in a row just as tall
                                        // as the text); as much room stays below it
  static constexpr int kGridLines = 2;  // one-pixel lines below the header and below row 1

  template <class T>
  friend LRESULT CALLBACK ChildWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK EditProcThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT EditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp);

  // Members by file: text_grid.cpp (window, cells, moving and scrolling), text_grid_geometry.cpp
  // (measures and places), text_grid_paint.cpp, text_grid_editor.cpp (the cell editor).
  void OnPaint();
  void Draw(HDC dc, const RECT& client) const;
  void OnKeyDown(WPARAM key);
  void OnChar(wchar_t ch);
  void OnLButtonDown(int x, int y);
  void OnHScroll(int code);
  static UINT OnGetDlgCode();
  void NotifyCommitted();
  bool OnEditKeyDown(WPARAM key);

  void BeginEdit(const std::u16string* typed);
  void EndEdit(bool keep, bool refocus);
  void LeaveGrid(bool back);
  void MoveTo(int col);
  void ScrollTo(int leftCol);
  void UpdateScrollBar();
  void MeasureFont();
  void MeasureHeader(const std::u16string& text);

  int MinColWidth() const;
  int ColWidth() const;
  int MinRowHeight() const;
  int RowHeight(int row) const;
  int RowTop(int row) const;
  int FullyVisibleCols() const;
  RECT CellRect(int col, int row) const;
  int ColAt(int x) const;
  int RowAt(int y) const;

  HWND hwnd_;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::vector<std::array<std::u16string, kRows>> cells_ = std::vector<std::array<std::u16string, kRows>>(1);
  std::array<int, kRows> rowHeights_ = {12, 12};  // asked for, at 96 dpi
  int colWidth_ = 32;                              // asked for, at 96 dpi
  int textHeight_ = 12;                            // of the font, in pixels
  int headerWidth_ = 0;                            // widest header text, in pixels
  int col_ = 0;      // the current cell's column (the current row is always 1)
  int leftCol_ = 0;  // first column shown
  bool editing_ = false;
};

}  // namespace kq73::win32
