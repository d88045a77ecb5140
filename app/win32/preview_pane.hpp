// PreviewPane: the window that shows a computed TPreview: the drawing area on top (white, the
// control polygon faint, the curve's polylines and arcs, the indicated points as marks with
// the numbers that fit, point 1 marked differently) and the status line under it. It converts
// the preview to pixels once when it is given one and only draws on WM_PAINT, off screen first
// so that nothing flickers. It computes nothing about curves.
//
// Looking around: the wheel zooms about the cursor, dragging with the left button pans,
// a double click, the button "全体" (shown while zoomed) or Home (while the pane has the focus)
// shows everything again. The pane passes these on to its PreviewNavigation, which computes
// the new view and gives the pane a new preview. Hovering over a point shows its number and
// coordinates in a box beside it.
//
// Shaping: pressing the left button on a point picks it and dragging moves it (the box shows
// its coordinates as it goes); the right button opens a menu (点を追加 / 点を削除 / 元に戻す /
// やり直し / 全体表示); Delete deletes the picked point while the pane has the focus.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/preview.hpp"
#include "app/preview_labels.hpp"

namespace kq73::win32 {

// What the pane asks of its owner when the user looks around in it (pane pixels).
class PreviewNavigation {
 public:
  virtual void ZoomPreview(double px, double py, double notches) = 0;
  virtual void PanPreview(double dx, double dy) = 0;
  virtual void FitPreview() = 0;
  // Point k (1-based) of the preview's points is picked (0: none).
  virtual void PickPoint(int k) = 0;
  // Point k is dragged to (px, py) / the drag ends.
  virtual void DragPoint(int k, double px, double py) = 0;
  virtual void EndPointDrag() = 0;
  // A point is added at (px, py) when it lies within radius of the curve or of a line
  // between two points.
  virtual void AddPoint(double px, double py, double radius) = 0;
  virtual void DeletePickedPoint() = 0;
  virtual void UndoEdit() = 0;
  virtual void RedoEdit() = 0;
  virtual bool CanUndoEdit() const = 0;
  virtual bool CanRedoEdit() const = 0;

 protected:
  ~PreviewNavigation() = default;
};

class PreviewPane {
 public:
  static bool Register(HINSTANCE instance);
  // Creates the pane window; the object lives as long as the window does.
  static PreviewPane* Create(HWND parent, int id, HINSTANCE instance);

  HWND Handle() const { return hwnd_; }

  void SetNavigation(PreviewNavigation* navigation) { navigation_ = navigation; }
  // The drawing area's height in pixels (the status line fills the rest below a gap), the
  // scale for line widths and marks, and the fonts of the status line and of the numbers.
  void SetMetrics(int drawingHeight, int gap, int dpi, HFONT statusFont, HFONT numberFont);
  // Takes the preview to draw (nullptr: an empty pane). The pane keeps its own pixels, so the
  // object need not outlive the call.
  void Show(const TPreview* preview);
  // A newer preview is being computed: unless it comes within kBusyDimDelayMs (most do), the
  // preview shown is dimmed and the pane and its status line say 計算中….
  void SetBusy(bool busy);

  PreviewPane(const PreviewPane&) = delete;
  PreviewPane& operator=(const PreviewPane&) = delete;

 private:
  explicit PreviewPane(HWND hwnd) : hwnd_(hwnd) {}

  template <class T>
  friend LRESULT CALLBACK ChildWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  void OnPaint();
  void OnWheel(int delta, POINT screen);
  void OnButtonDown(POINT at);
  void OnMouseMove(POINT at);
  void OnButtonUp();
  void OnContextMenu(POINT screen);
  void OnFit();
  void SetHover(int point);
  // The hover box on the point being dragged, with its coordinates in the preview shown.
  void HoverDraggedPoint();
  void PlaceFitButton();
  void OnBusyTimer();

  // preview_pane_paint.cpp: the preview in pixels, and drawing it.
  void Convert(const TPreview& preview);
  TLabelMetrics LabelMetrics() const;
  void Draw(HDC dc, const RECT& client) const;
  void DrawShapes(HDC dc) const;
  void DrawMarks(HDC dc) const;
  void DrawHover(HDC dc, const RECT& area) const;
  void DrawComputing(HDC dc, const RECT& area) const;

  struct Label {
    RECT box;
    std::wstring text;
  };

  HWND hwnd_;
  HWND fitButton_ = nullptr;
  PreviewNavigation* navigation_ = nullptr;
  HFONT statusFont_ = nullptr;
  HFONT numberFont_ = nullptr;
  int drawingHeight_ = 0;
  int gap_ = 0;
  int dpi_ = 96;
  bool hasPreview_ = false;
  // The points and the frame of the preview shown: what hovering finds points in.
  TPreview shown_;
  std::vector<std::vector<POINT>> polylines_;  // the curve: its segments and its arcs, in pixels
  std::vector<POINT> controlPolygon_;
  std::vector<std::vector<POINT>> underlay_;  // a selection's lines and arcs, drawn faint beneath
  std::vector<POINT> marks_;
  std::vector<Label> labels_;
  std::u16string status_;
  int hover_ = -1;  // the point under the mouse, -1 for none
  std::wstring hoverText_;
  bool dragging_ = false;
  POINT dragFrom_{};
  bool busy_ = false;    // a newer preview is being computed
  bool dimmed_ = false;  // ... for long enough to show it
  int draggedPoint_ = 0;  // the number of the point being dragged, 0 while panning
};

}  // namespace kq73::win32
