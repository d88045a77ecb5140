// MainWindow: the curve dialog as a Win32 window, a view of TForm1. It creates the controls
// of the layout table, shows the form's state and passes the user's actions to TForm1's
// handlers; every decision about curves, values and files is taken there.
// Its members are defined by concern: main_window.cpp (creation, showing, message handling),
// dialog_controls.cpp (creating and placing the controls, measuring captions),
// main_window_view.cpp (the TFormView interface), layout_report.cpp (the layout report).
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "app/form.hpp"
#include "app/form_view.hpp"
#include "app/win32/dialog_fonts.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/layout.hpp"
#include "app/win32/preview_pane.hpp"
#include "app/win32/text_grid.hpp"

namespace kq73::win32 {

class MainWindow final : public TFormView, private PreviewNavigation {
 public:
  explicit MainWindow(HINSTANCE instance) : instance_(instance) {}
  ~MainWindow() override;

  // Registers the window classes and creates the hidden window with its controls.
  bool Create();
  // The form whose handlers the window's events call.
  void Attach(TForm1& form) { form_ = &form; }
  // Runs FormShow, brings the window onto a monitor and shows it.
  void Show(int showCommand);
  HWND Handle() const { return hwnd_; }
  // Ctrl+Z and Ctrl+Y undo and redo the dialog's changes wherever the focus is; true when msg
  // was one of them.
  bool TranslateUndoKeys(const MSG& msg);
  // Lays the hidden window out at 100, 150 and 200 % with the preview on and off and writes,
  // per control, its rectangle and the size its caption needs in its font at that scale; used
  // by the tests to find clipped or overlapping captions. False when the file cannot be written.
  bool WriteLayoutReport(const std::u16string& path);

  // TFormView
  bool RadioChecked(int index) const override;
  void SelectRadio(int index) override;
  std::u16string EditText(int edit) const override;
  void SetEditText(int edit, const std::u16string& text) override;
  int GridColCount(int grid) const override;
  void SetGridColCount(int grid, int cols) override;
  std::u16string GridCell(int grid, int col, int row) const override;
  void SetGridCell(int grid, int col, int row, const std::u16string& text) override;
  void SetGridRowHeight(int grid, int row, int pixels) override;
  void SetStatus(const std::u16string& text, bool repaintNow) override;
  int Left() const override;
  int Top() const override;
  void SetPosition(int left, int top) override;
  void Close() override;
  bool CheckBoxChecked(TCheckBox box) const override;
  void SetCheckBox(TCheckBox box, bool checked) override;
  void EnableInput(TInputGroup group, bool enabled) override;
  int PreviewWidth() const override;
  int PreviewHeight() const override;
  void ShowPreview(const TPreview* preview) override;
  std::function<void()> WorkerWake() override;
  void SetPreviewBusy(bool busy) override;

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

 private:
  static LRESULT CALLBACK WndProcThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);

  void OnOk();
  void OnCancel();
  void OnRadioClicked(int index);
  void OnCheckClicked(int id);
  void OnCommand(int id, int code);
  void OnGetMinMaxInfo(MINMAXINFO& info) const;
  void OnInputChanged();
  void UpdateDefaultButton();
  void MoveTabStopTo(int index);
  void OnClose();
  void OnPaint();
  LRESULT OnCtlColor(HDC dc, HWND control);
  void OnActivate(bool active);
  void OnDpiChanged(int dpi, const RECT& suggested);
  bool OnMouseWheel(WPARAM wp, LPARAM lp);

  // PreviewNavigation: the pane's navigation goes to the form, which computes the new view.
  void ZoomPreview(double px, double py, double notches) override;
  void PanPreview(double dx, double dy) override;
  void FitPreview() override;
  void PickPoint(int k) override;
  void DragPoint(int k, double px, double py) override;
  void EndPointDrag() override;
  void AddPoint(double px, double py, double radius) override;
  void DeletePickedPoint() override;
  void UndoEdit() override;
  void RedoEdit() override;
  bool CanUndoEdit() const override;
  bool CanRedoEdit() const override;

  static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  static constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
  // The client width with or without the preview pane, at 96 dpi.
  static int ClientWidth(bool preview) { return kClientWidth + (preview ? kPaneWidth : 0); }

  void CreateControls();
  // Takes the scale of another monitor: new fonts, every control placed anew.
  void SetScale(int dpi);
  void ApplyLayout();
  void ApplyWindowSize();
  HFONT FontFor(FontKind kind) const { return fonts_.Get(kind); }
  SIZE CaptionNeed(const ControlSpec& spec) const;
  RECT ControlRect(const ControlSpec& spec) const;
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  TextGrid* Grid(int grid) const;

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  TForm1* form_ = nullptr;
  HBRUSH background_ = nullptr;
  DialogFonts fonts_;
  std::array<TextGrid*, 2> grids_{};
  PreviewPane* pane_ = nullptr;
  HWND focusBeforeDeactivation_ = nullptr;
  int dpi_ = kBaseDpi;
  bool previewOn_ = true;  // the pane is shown and the window wide enough for it
  bool quiet_ = false;     // the form is filling the controls: their changes are not input
  bool closing_ = false;
};

}  // namespace kq73::win32
