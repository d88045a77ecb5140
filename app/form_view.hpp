// TFormView: what the dialog logic needs of a window, so that the Win32 dialog and
// kq73-batch are two views of the same TForm1. Grids: 0 = SG1 (knots), 1 = SG2 (weights).
#pragma once

#include <string>

namespace kq73 {

struct TPreview;

// The dialog's check boxes in its bottom panel.
enum class TCheckBox { Preview = 0, CurveAttribute = 1 };

// Groups of controls that a curve kind may not read; the view greys a whole group.
enum class TInputGroup {
  ConstantA = 0,       // the label 定数ａ and Edit1
  Grids = 1,           // the knot and weight grids with their labels
  CurveAttribute = 2,  // the check box 曲線属性 (arcs cannot be written as one polyline)
};

class TFormView {
 public:
  virtual ~TFormView() = default;

  // Radio buttons: index 0..13 in dispatch order.
  virtual bool RadioChecked(int index) const = 0;
  // Checks one radio button (the others clear); -1 clears all fourteen.
  virtual void SelectRadio(int index) = 0;

  // Edit boxes: 0 = Edit1 (constant a), 1 = Edit2 (divisions per span).
  virtual std::u16string EditText(int edit) const = 0;
  virtual void SetEditText(int edit, const std::u16string& text) = 0;

  // Grids: column count, cell texts (row 0 is the header row), height of row 1.
  virtual int GridColCount(int grid) const = 0;
  virtual void SetGridColCount(int grid, int cols) = 0;
  virtual std::u16string GridCell(int grid, int col, int row) const = 0;
  virtual void SetGridCell(int grid, int col, int row, const std::u16string& text) = 0;
  virtual void SetGridRowHeight(int grid, int row, int pixels) = 0;

  // The status label LabelM; repaintNow paints it before returning.
  virtual void SetStatus(const std::u16string& text, bool repaintNow) = 0;

  // Window position on the screen, in pixels.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetPosition(int left, int top) = 0;

  // Closes the window; the view then calls TForm1::FormClose.
  virtual void Close() = 0;

  // Check boxes.
  virtual bool CheckBoxChecked(TCheckBox box) const = 0;
  virtual void SetCheckBox(TCheckBox box, bool checked) = 0;

  // Greys (enabled = false) or enables a group of controls; their values stay as they are.
  virtual void EnableInput(TInputGroup group, bool enabled) = 0;

  // The preview pane's drawing area in pixels (without the status line under it); 0 when the
  // view has no pane, and then no preview is computed.
  virtual int PreviewWidth() const = 0;
  virtual int PreviewHeight() const = 0;
  // Shows a newly computed preview, or hides the pane (nullptr). The object stays valid and
  // unchanged until the next call, so that a repaint draws it again without computing.
  virtual void ShowPreview(const TPreview* preview) = 0;
};

}  // namespace kq73
