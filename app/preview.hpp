// The dialog's preview without a toolkit: the curve that OK would write, collected from the
// same curve routine with the same parameters through a sink that merges consecutive
// segments staying within one pixel, the frame that fits points and curve into the pane
// (y up, one scale), and the status line. The Win32 pane and kq73-batch --preview only draw
// what this computes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/run_check.hpp"
#include "curves/conventions.hpp"

namespace kq73 {

struct TPreviewPoint {
  int no = 0;  // the point's number (1..99)
  double x = 0, y = 0;
};

struct TPreviewArc {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;  // degrees, counter-clockwise
};

// Maps drawing coordinates to pane pixels: px = left + (x - x0) * scale, py = top + (y1 - y) * scale.
struct TPreviewFrame {
  double x0 = 0, y1 = 0;  // drawing coordinates of the pane's top-left corner of the fitted box
  double scale = 1;       // pixels per drawing unit
  double left = 0, top = 0;
  TPoint ToPixel(TPoint p) const { return {left + (p.x - x0) * scale, top + (y1 - p.y) * scale}; }
};

struct TPreview {
  std::vector<TPreviewPoint> points;          // points 1..N in order
  bool closed = false;
  std::vector<TPoint> controlPolygon;         // the kind's control polygon, empty if it has none
  std::vector<std::vector<TPoint>> polylines; // the curve's segments, merged (drawing coordinates)
  std::vector<TPreviewArc> arcs;              // kind 0's arcs as arcs
  std::int64_t segmentCount = 0;              // straight lines OK writes
  std::int64_t arcCount = 0;                  // arcs OK writes
  TPreviewFrame frame;
  TRunCheck check;
  std::u16string status;                      // the status line under the pane
};

// Computes the preview of the input for a pane of width x height pixels; never throws (a
// preview that cannot be computed says so in its status line).
void BuildPreview(const TRunInput& in, int width, int height, TPreview& out);

}  // namespace kq73
