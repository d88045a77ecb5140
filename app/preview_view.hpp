// Which part of the drawing the preview pane shows: the fitted frame, zoomed about a pixel
// of the pane and panned. The view lives only while the dialog is open (it is not stored);
// the preview is computed anew for it, so a zoomed view is as exact as the fitted one.
#pragma once

#include "app/preview_frame.hpp"

namespace kq73 {

// One notch of the mouse wheel zooms by this factor.
inline constexpr double kPreviewZoomStep = 1.25;
// The deepest zoom, against the fitted frame. With it, the fitted box (at most the pane's
// size) spans below a million pixels, which keeps every coordinate the pane draws within
// what GDI takes.
inline constexpr double kPreviewMaxZoom = 1000;

struct TPreviewView {
  double zoom = 1;         // the view's scale over the fitted one; 1 is the fitted view
  double cx = 0, cy = 0;   // the drawing point at the pane's centre while zoomed
  bool Fitted() const { return !(zoom > 1); }
};

// The frame of the view on a preview fitted with `fitted`.
TPreviewFrame ViewFrame(const TPreviewFrame& fitted, const TPreviewView& view);

// The view zoomed by kPreviewZoomStep to the power `notches` (negative: out) about the pane
// pixel (px, py): the drawing point under that pixel stays under it. The zoom stays within
// 1 and kPreviewMaxZoom; reaching 1 is the fitted view again.
TPreviewView ZoomAt(const TPreviewFrame& fitted, const TPreviewView& view, double px, double py, double notches);

// The view moved by (dx, dy) pane pixels: the drawing follows the mouse. The centre stays in
// the part of the drawing that the fitted view shows, so the figure cannot be lost.
TPreviewView Pan(const TPreviewFrame& fitted, const TPreviewView& view, double dx, double dy);

}  // namespace kq73
