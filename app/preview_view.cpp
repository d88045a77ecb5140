#include "app/preview_view.hpp"

#include <algorithm>
#include <cmath>

namespace kq73 {

namespace {

// The fitted view of a preview: its centre is the fitted frame's.
TPreviewView FittedView(const TPreviewFrame& fitted) { return TPreviewView{1, fitted.x0, fitted.y1}; }

// The centre kept within the part of the drawing the fitted frame shows (the pane's centre
// is at (left, top), so that part reaches left / scale either side of x0, likewise in y).
TPreviewView Clamped(const TPreviewFrame& fitted, TPreviewView v) {
  const double hx = fitted.left / fitted.scale, hy = fitted.top / fitted.scale;
  v.cx = std::clamp(v.cx, fitted.x0 - hx, fitted.x0 + hx);
  v.cy = std::clamp(v.cy, fitted.y1 - hy, fitted.y1 + hy);
  return v;
}

}  // namespace

TPreviewFrame ViewFrame(const TPreviewFrame& fitted, const TPreviewView& view) {
  if (view.Fitted() || !std::isfinite(view.zoom)) return fitted;
  TPreviewFrame f = fitted;
  f.scale = fitted.scale * std::min(view.zoom, kPreviewMaxZoom);
  f.x0 = view.cx, f.y1 = view.cy;
  return f;
}

TPreviewView ZoomAt(const TPreviewFrame& fitted, const TPreviewView& view, double px, double py, double notches) {
  const TPreviewFrame f = ViewFrame(fitted, view);
  const double zoom = std::clamp(std::min(view.zoom, kPreviewMaxZoom) * std::pow(kPreviewZoomStep, notches), 1.0,
                                 kPreviewMaxZoom);
  if (!(zoom > 1)) return FittedView(fitted);
  // The point under (px, py) now, and the centre that keeps it there at the new scale.
  const TPoint d = f.ToDrawing({px, py});
  const double scale = fitted.scale * zoom;
  TPreviewView v{zoom, d.x - (px - f.left) / scale, d.y + (py - f.top) / scale};
  if (!std::isfinite(v.cx) || !std::isfinite(v.cy)) return view;
  return Clamped(fitted, v);
}

TPreviewView Pan(const TPreviewFrame& fitted, const TPreviewView& view, double dx, double dy) {
  if (view.Fitted()) return FittedView(fitted);
  const double scale = fitted.scale * std::min(view.zoom, kPreviewMaxZoom);
  TPreviewView v = view;
  v.cx -= dx / scale;
  v.cy += dy / scale;
  if (!std::isfinite(v.cx) || !std::isfinite(v.cy)) return view;
  return Clamped(fitted, v);
}

}  // namespace kq73
