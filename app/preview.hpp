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

// Empty space between the fitted points and curve and the pane's edges, in pixels.
inline constexpr double kPreviewMarginPx = 16;
// Each of the two merging passes keeps every collected point within this many pixels of the
// drawn polyline; together they stay within one pixel of the final frame.
inline constexpr double kPreviewMergePx = 0.5;
// Pixels per drawing unit when points and curve have no extent at all (a single place).
inline constexpr double kPreviewDegenerateScale = 1;

struct TPreviewPoint {
  int no = 0;  // the point's number (1..99)
  double x = 0, y = 0;
};

struct TPreviewArc {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;  // degrees, counter-clockwise
};

// Maps drawing coordinates to pane pixels: px = left + (x - x0) * scale, py = top + (y1 - y) * scale.
// (x0, y1) is the centre of the fitted box, drawn at the pane's centre (left, top): measured from
// the centre, no distance within the box can overflow, even for coordinates near the limit of
// a double.
struct TPreviewFrame {
  double x0 = 0, y1 = 0;  // the drawing point shown at pixel (left, top)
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
  int width = 0, height = 0;                  // the pane the frame was fitted to (pixels)
  TRunCheck check;
  std::u16string status;                      // the status line under the pane
};

// Computes the preview of the input for a pane of width x height pixels; never throws (a
// preview that cannot be computed says so in its status line). With a tap, every segment and
// arc the routine draws also goes there as it comes, before any merging (for tests that need
// the shapes themselves).
void BuildPreview(const TRunInput& in, int width, int height, TPreview& out, TCurveSink* tap = nullptr);

// The grid cells of the input as OK reads them, for running a curve routine without the
// dialog: full-width forms read as ASCII; a weight the routine sets stays in the snapshot.
class TGridSnapshot final : public TCurveGrids {
 public:
  explicit TGridSnapshot(const TRunInput& in);
  int KnotCount() const override { return static_cast<int>(knots_.size()); }
  int WeightCount() const override { return static_cast<int>(weights_.size()); }
  std::u16string KnotCell(int col) const override { return Cell(knots_, col); }
  std::u16string WeightCell(int col) const override { return Cell(weights_, col); }
  void SetWeightCell(int col, const std::u16string& text) override;

 private:
  static std::u16string Cell(const std::vector<std::u16string>& v, int col) {
    return col >= 0 && col < static_cast<int>(v.size()) ? v[col] : std::u16string();
  }
  std::vector<std::u16string> knots_, weights_;
};

// Whether kind draws its points as control points, shown joined by the control polygon.
bool HasControlPolygon(int kind);

}  // namespace kq73
