// MainWindow as a TFormView: the form reads and sets the controls through these.
#include "app/win32/main_window.hpp"

#include "app/win32/wide.hpp"
#include "app/win32/window_placement.hpp"

namespace kq73::win32 {
namespace {

int EditId(int edit) {
  switch (edit) {
    case kEditA: return IDC_EDIT1;
    case kEditN: return IDC_EDIT2;
    case kEditX: return IDC_EDIT_X;
    case kEditY: return IDC_EDIT_Y;
    default: return IDC_EDIT_TOL;
  }
}

int CheckId(TCheckBox box) {
  switch (box) {
    case TCheckBox::Preview: return IDC_CHECK_PREVIEW;
    case TCheckBox::CurveAttribute: return IDC_CHECK_CURVE;
    case TCheckBox::Tolerance: return IDC_CHECK_TOL;
    case TCheckBox::Arcs: return IDC_CHECK_ARCS;
    case TCheckBox::Closed: return IDC_CHECK_CLOSED;
    case TCheckBox::KeepOriginals: return IDC_CHECK_KEEP;
  }
  return IDC_CHECK_PREVIEW;
}

}  // namespace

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

TextGrid* MainWindow::Grid(int grid) const { return IsGrid(grid) ? grids_[static_cast<size_t>(grid)] : nullptr; }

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

int MainWindow::Left() const { return RestoredRect(hwnd_).left; }
int MainWindow::Top() const { return RestoredRect(hwnd_).top; }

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
  static constexpr int kDivisions[] = {IDC_LABEL2, IDC_EDIT2};
  static constexpr int kTolerance[] = {IDC_CHECK_TOL};
  static constexpr int kWithTolerance[] = {IDC_EDIT_TOL, IDC_CHECK_ARCS};
  static constexpr int kPickedPoint[] = {IDC_LABEL_X, IDC_EDIT_X, IDC_LABEL_Y, IDC_EDIT_Y};
  static constexpr int kKeepOriginals[] = {IDC_CHECK_KEEP};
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
    case TInputGroup::Divisions: set(kDivisions); break;
    case TInputGroup::Tolerance: set(kTolerance); break;
    case TInputGroup::WithTolerance: set(kWithTolerance); break;
    case TInputGroup::PickedPoint: set(kPickedPoint); break;
    case TInputGroup::KeepOriginals: set(kKeepOriginals); break;
  }
}

int MainWindow::PreviewWidth() const { return Scale(kPreviewW, dpi_); }
int MainWindow::PreviewHeight() const { return Scale(kPreviewDrawH, dpi_); }

void MainWindow::ShowPreview(const TPreview* preview) {
  if (pane_) pane_->Show(preview);
}

void MainWindow::SetPreviewBusy(bool busy) {
  if (pane_) pane_->SetBusy(busy);
}

}  // namespace kq73::win32
