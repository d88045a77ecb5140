// TextGrid: a small grid of text cells in a window of its own: a fixed header row and one
// editable row, a column width and row heights in 96-dpi pixels, horizontal scrolling by
// columns, Tab and arrow keys between cells, and an edit control laid over the cell being
// edited. It only holds what it shows; what the texts mean is the dialog logic's business.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

namespace kq73::win32 {

class TextGrid {
 public:
  static constexpr int kRows = 2;  // row 0 is the fixed header row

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
  // Ends an edit in progress and keeps what was typed.
  void CommitEdit();

  TextGrid(const TextGrid&) = delete;
  TextGrid& operator=(const TextGrid&) = delete;

 private:
  explicit TextGrid(HWND hwnd) : hwnd_(hwnd) {}

  static LRESULT CALLBACK WndProcThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK EditProcThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT EditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp);

  void OnPaint();
  void OnKeyDown(WPARAM key);
  void OnChar(wchar_t ch);
  void OnLButtonDown(int x, int y);
  void OnHScroll(int code);
  UINT OnGetDlgCode(const MSG* msg) const;
  bool OnEditKeyDown(WPARAM key);

  void BeginEdit(const std::u16string* typed);
  void EndEdit(bool keep, bool refocus);
  void Tab(bool back);
  void MoveTo(int col);
  void ScrollTo(int leftCol);
  void UpdateScrollBar();

  int ColWidth() const;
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
  std::array<int, kRows> rowHeights_ = {12, 12};
  int colWidth_ = 32;
  int col_ = 0;      // the current cell's column (the current row is always 1)
  int leftCol_ = 0;  // first column shown
  bool editing_ = false;
};

}  // namespace kq73::win32
