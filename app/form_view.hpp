// TFormView: what the dialog logic needs of a window, so that the Win32 dialog and
// kq73-batch are two views of the same TForm1.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kq73 {

struct TPreview;

// The dialog's check boxes: the preview and 曲線属性 in the bottom panel, 許容差 and 円弧で近似
// beside the divisions; 閉じる closes or opens the figure; 元の線を残す keeps a selection's
// lines and arcs beside the new curves.
enum class TCheckBox { Preview = 0, CurveAttribute = 1, Tolerance = 2, Arcs = 3, Closed = 4, KeepOriginals = 5 };
inline constexpr int kCheckBoxCount = 6;

// Groups of controls that a curve kind may not read; the view greys a whole group.
enum class TInputGroup {
  ConstantA = 0,       // the label 定数ａ and Edit1
  Grids = 1,           // the knot and weight grids with their labels
  CurveAttribute = 2,  // the check box 曲線属性 (arcs cannot be written as one polyline)
  Divisions = 3,       // the label 分割数 and Edit2 (greyed while the tolerance divides)
  Tolerance = 4,       // the check box 許容差 (kinds that divide the curve)
  WithTolerance = 5,   // the tolerance's box (mm) and the check box 円弧で近似 (許容差 checked)
  PickedPoint = 6,     // the X and Y boxes of the picked point (greyed while none is picked)
  KeepOriginals = 7,   // the check box 元の線を残す (only a selection has lines to keep)
};
inline constexpr int kInputGroupCount = 8;

// The edit boxes: Edit1 (constant a), Edit2 (divisions per span), the tolerance (mm), and the
// picked point's X and Y.
inline constexpr int kEditA = 0, kEditN = 1, kEditTolerance = 2, kEditX = 3, kEditY = 4;
inline constexpr int kEditCount = 5;
// The grids: SG1 holds the knots, SG2 the weights.
inline constexpr int kKnotGrid = 0, kWeightGrid = 1;
inline constexpr bool IsGrid(int grid) { return grid == kKnotGrid || grid == kWeightGrid; }

// Where the window stands on the screen (pixels) until the settings place it, and when they
// hold no position.
inline constexpr int kDefaultLeft = 50, kDefaultTop = 50;

// Characters an edit box accepts when typed into.
inline constexpr int kEditMaxChars = 8;

// The preview pane's drawing area at 96 dots per inch, without its status line (pixels).
inline constexpr int kPreviewPaneWidth = 352, kPreviewPaneHeight = 326;

class TFormView {
 public:
  virtual ~TFormView() = default;

  // Radio buttons: index 0..13 in dispatch order.
  virtual bool RadioChecked(int index) const = 0;
  // Checks one radio button (the others clear); -1 clears all fourteen.
  virtual void SelectRadio(int index) = 0;

  // Edit boxes: kEditA, kEditN, kEditTolerance.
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

  // A view with a message loop returns a function that wakes it: the form's worker thread
  // calls it when a result is ready, and it must only hand over (post a message) so that the
  // window thread then calls TForm1::WorkerDone. An empty function (the default) makes the
  // form compute everything on the caller's thread.
  virtual std::function<void()> WorkerWake() { return {}; }
  // The preview shown is no longer that of the input (a newer one is being computed): the
  // pane shows it dimmed with kComputingText.
  virtual void SetPreviewBusy(bool busy) { (void)busy; }
};

// What the pane and its status line say while a preview or OK's curve is being computed.
inline constexpr std::u16string_view kComputingText = u"計算中…";

}  // namespace kq73
