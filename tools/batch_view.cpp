/*
 * Keeps the dialog's state in plain members and checks every edit, grid, column and row index at
 * the door. Reading a place that does not exist gives an empty text or 0, and writing there does
 * nothing.
 */
#include "tools/batch_view.hpp"

#include <algorithm>

#include "app/curve_kinds.hpp"
#include "util/text.hpp"

namespace kq73 {

// An index without a curve kind clears the selection: RadioChecked turns down negative indexes, so
// -1 matches no button.
void TBatchView::SelectRadio(int index) { radio_ = index >= 0 && index < kCurveKindCount ? index : -1; }

namespace {
bool IsEdit(int edit) { return edit >= 0 && edit < kEditCount; }
}  // namespace

std::u16string TBatchView::EditText(int edit) const { return IsEdit(edit) ? edits_[edit] : std::u16string{}; }

void TBatchView::SetEditText(int edit, const std::u16string& text) {
  if (IsEdit(edit)) edits_[edit] = text;
}

void TBatchView::TypeEditText(int edit, const std::u16string& text) {
  if (!IsEdit(edit)) return;
  // Counted in UTF-16 units: with a limit of 8, a surrogate pair at indexes 7 and 8 would be
  // split, so n drops to 7.
  std::size_t n = std::min<std::size_t>(text.size(), kEditMaxChars);
  // Never keep half of a surrogate pair.
  if (n < text.size() && n > 0 && SurrogateKind(std::u16string_view(text).substr(n - 1, 1)) == 1) --n;
  edits_[edit] = text.substr(0, n);
}

TBatchView::TGrid* TBatchView::GridAt(int grid) { return IsGrid(grid) ? &grids_[grid] : nullptr; }

const TBatchView::TGrid* TBatchView::GridAt(int grid) const {
  return IsGrid(grid) ? &grids_[grid] : nullptr;
}

int TBatchView::GridColCount(int grid) const {
  const TGrid* g = GridAt(grid);
  return g ? static_cast<int>(g->cells.size()) : 0;
}

void TBatchView::SetGridColCount(int grid, int cols) {
  TGrid* g = GridAt(grid);
  if (!g) return;
  // Header and cells get the same length, which lets GridCell and SetGridCell check col against
  // the cells alone.
  const std::size_t n = static_cast<std::size_t>(std::max(cols, 1));  // a grid keeps one column
  g->header.resize(n);
  g->cells.resize(n);
}

std::u16string TBatchView::GridCell(int grid, int col, int row) const {
  const TGrid* g = GridAt(grid);
  if (!g || col < 0 || col >= GridColCount(grid) || row < 0 || row > 1) return {};
  return row == 0 ? g->header[col] : g->cells[col];
}

void TBatchView::SetGridCell(int grid, int col, int row, const std::u16string& text) {
  TGrid* g = GridAt(grid);
  if (!g || col < 0 || col >= GridColCount(grid) || row < 0 || row > 1) return;
  (row == 0 ? g->header[col] : g->cells[col]) = text;
}

void TBatchView::Close() {
  if (closed_) return;
  // Set before the callback runs, so a Close made from inside it returns at once.
  closed_ = true;
  if (onClose_) onClose_();
}

}  // namespace kq73
