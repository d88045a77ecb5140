// PreviewPane: the window that paints a computed TPreview: the drawing area on top (white,
// the control polygon faint, the curve's polylines and arcs, the indicated points as marks
// with their numbers, point 1 marked differently) and the status line under it. It converts
// the preview to pixels once when it is given one and only draws on WM_PAINT, off screen
// first so that nothing flickers. It computes nothing about curves.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kq73 {
struct TPreview;
}

namespace kq73::win32 {

class PreviewPane {
 public:
  static bool Register(HINSTANCE instance);
  // Creates the pane window; the object lives as long as the window does.
  static PreviewPane* Create(HWND parent, int id, HINSTANCE instance);

  HWND Handle() const { return hwnd_; }

  // The drawing area's height in pixels (the status line fills the rest below a gap), the
  // scale for line widths and marks, and the fonts of the status line and of the numbers.
  void SetMetrics(int drawingHeight, int gap, int dpi, HFONT statusFont, HFONT numberFont);
  // Takes the preview to draw (nullptr: an empty pane). The pane keeps its own pixels, so the
  // object need not outlive the call.
  void Show(const TPreview* preview);

  PreviewPane(const PreviewPane&) = delete;
  PreviewPane& operator=(const PreviewPane&) = delete;

 private:
  explicit PreviewPane(HWND hwnd) : hwnd_(hwnd) {}

  template <class T>
  friend LRESULT CALLBACK ChildWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  void OnPaint();
  void Draw(HDC dc, const RECT& client) const;

  // An arc in pixels: its bounding square and the two radial points in GDI's order.
  struct PixelArc {
    RECT box;
    POINT from, to;
    bool asLine;  // too large or too small for GDI's Arc: drawn as its chord
  };
  struct Mark {
    POINT at;
    int labelLine;  // how many earlier points share this place: the label moves down
    std::wstring label;
  };

  HWND hwnd_;
  HFONT statusFont_ = nullptr;
  HFONT numberFont_ = nullptr;
  int drawingHeight_ = 0;
  int gap_ = 0;
  int dpi_ = 96;
  bool hasPreview_ = false;
  std::vector<std::vector<POINT>> polylines_;
  std::vector<POINT> controlPolygon_;
  std::vector<PixelArc> arcs_;
  std::vector<Mark> marks_;
  std::wstring status_;
};

}  // namespace kq73::win32
