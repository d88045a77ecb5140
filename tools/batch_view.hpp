// TBatchView: the dialog's view held in memory for kq73-batch: the selected radio button,
// the two edit texts, the two grids, the check boxes, the status label, the window position
// and the preview last shown. Like the dialog's edit boxes, the 8-character limit applies to
// what is typed (TypeEditText), not to what the program sets (SetEditText). Close() hands
// control to the callback (TForm1::FormClose).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/form_view.hpp"

namespace kq73 {

class TBatchView final : public TFormView {
 public:
  explicit TBatchView(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

  bool RadioChecked(int index) const override { return index >= 0 && index == radio_; }
  void SelectRadio(int index) override;
  std::u16string EditText(int edit) const override;
  // Keeps the whole text, as an edit box does when the program sets it.
  void SetEditText(int edit, const std::u16string& text) override;
  // Replaces the box's text by typing: at most the first kEditMaxChars characters stay, like
  // the boxes.
  void TypeEditText(int edit, const std::u16string& text);
  int GridColCount(int grid) const override;
  void SetGridColCount(int grid, int cols) override;
  std::u16string GridCell(int grid, int col, int row) const override;
  void SetGridCell(int grid, int col, int row, const std::u16string& text) override;
  void SetGridRowHeight(int, int, int) override {}
  void SetStatus(const std::u16string& text, bool) override { status_ = text; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  void SetPosition(int left, int top) override { left_ = left; top_ = top; }
  // Closes once: the callback runs on the first call only.
  void Close() override;
  bool CheckBoxChecked(TCheckBox box) const override { return checks_[static_cast<int>(box)]; }
  void SetCheckBox(TCheckBox box, bool checked) override { checks_[static_cast<int>(box)] = checked; }
  void EnableInput(TInputGroup group, bool enabled) override { enabled_[static_cast<int>(group)] = enabled; }
  // The pane of the dialog at 96 dots per inch once OpenPreviewPane was called; before that
  // there is no pane, and no preview is computed (a plain run computes the curve once only).
  int PreviewWidth() const override { return paneOpen_ ? kPreviewPaneWidth : 0; }
  int PreviewHeight() const override { return paneOpen_ ? kPreviewPaneHeight : 0; }
  void OpenPreviewPane() { paneOpen_ = true; }
  void ShowPreview(const TPreview* preview) override { preview_ = preview; }

  bool InputEnabled(TInputGroup group) const { return enabled_[static_cast<int>(group)]; }
  // The preview last shown, nullptr when none is.
  const TPreview* Preview() const { return preview_; }

  bool Closed() const { return closed_; }
  const std::u16string& Status() const { return status_; }

 private:
  struct TGrid {
    std::vector<std::u16string> header, cells;  // rows 0 and 1, one entry per column
  };
  TGrid* GridAt(int grid);
  const TGrid* GridAt(int grid) const;

  std::function<void()> onClose_;
  bool closed_ = false;
  int radio_ = -1;
  std::u16string edits_[kEditCount];
  TGrid grids_[2];
  std::u16string status_;
  int left_ = 0, top_ = 0;
  // The preview's box starts checked, like the dialog's; every group starts enabled.
  bool checks_[kCheckBoxCount] = {true};
  bool enabled_[kInputGroupCount] = {true, true, true, true, true, true, true};
  const TPreview* preview_ = nullptr;
  bool paneOpen_ = false;
};

}  // namespace kq73
