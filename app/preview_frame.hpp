// TPreviewFrame: how the preview maps drawing coordinates (y up) to pane pixels (y down).
#pragma once

#include "curves/conventions.hpp"

namespace kq73 {

// px = left + (x - x0) * scale, py = top + (y1 - y) * scale. (x0, y1) is the drawing point
// shown at pixel (left, top), the pane's centre: measured from the centre, no distance within
// the fitted box can overflow, even for coordinates near the limit of a double.
struct TPreviewFrame {
  double x0 = 0, y1 = 0;  // the drawing point shown at pixel (left, top)
  double scale = 1;       // pixels per drawing unit
  double left = 0, top = 0;
  TPoint ToPixel(TPoint p) const { return {left + (p.x - x0) * scale, top + (y1 - p.y) * scale}; }
  TPoint ToDrawing(TPoint px) const { return {x0 + (px.x - left) / scale, y1 - (px.y - top) / scale}; }
};

}  // namespace kq73
