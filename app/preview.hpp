// The dialog's preview without a toolkit: the curve that OK would write, collected from the
// same curve routine with the same parameters through a sink that merges consecutive
// segments staying within one pixel, the frame that fits points and curve into the pane
// (y up, one scale), and the status line. The Win32 pane and kq73-batch --preview only draw
// what this computes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/preview_frame.hpp"
#include "app/preview_view.hpp"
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
// An arc whose radius exceeds this many pixels is too large for GDI's Arc: the fitted view
// draws it as its chord (its sagitta across the pane is below a pixel there), a zoomed view
// as a polyline within kPreviewMergePx of it.
inline constexpr double kPreviewMaxArcRadiusPx = 1.0e5;
// The preview measures the deviation of a run by the divisions against its dense reference
// while divisions x points stays within this (a few tens of milliseconds); a denser run is
// measured at the largest division count within it and the deviation scaled down with the
// square of the divisions (a chord's distance from a smooth curve falls with the square of
// its length), so the dialog stays quick. OK and kq73-batch --stats measure every run whole.
inline constexpr long long kPreviewMeasureMaxSegments = 2000;

// While a point is dragged, a curve that takes more straight segments than this (the divisions
// times the points, or any run within a tolerance) is drawn with fewer divisions, so that
// each step stays quick; the exact curve follows when the button is released.
inline constexpr long long kDragMaxSegments = 20000;

// A zoomed view keeps the curve's shapes that come this close to the pane (pixels), so that
// a line's width at the edge is drawn whole.
inline constexpr double kPreviewClipMarginPx = 4;

struct TPreviewPoint {
  int no = 0;  // the point's number (1..99)
  double x = 0, y = 0;
};

struct TPreviewArc {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;  // degrees, counter-clockwise
};

struct TPreview {
  std::vector<TPreviewPoint> points;          // points 1..N of the first figure, in order
  bool closed = false;
  std::vector<TPoint> controlPolygon;         // the kind's control polygon, empty if it has none
  std::vector<std::vector<TPoint>> polylines; // the curve's segments, merged (drawing coordinates)
  std::vector<TPreviewArc> arcs;              // kind 0's arcs as arcs
  // Drawn faint under everything else: the selected lines and arcs the curves were made of,
  // in a picture of a selection (drawing coordinates).
  std::vector<std::vector<TPoint>> underlay;
  std::int64_t segmentCount = 0;              // straight lines OK writes
  std::int64_t arcCount = 0;                  // arcs OK writes
  TCurveReport report;                        // the tolerance kept and how far the curve strays
  TPreviewFrame fitted;                       // the frame that shows everything
  TPreviewView view;                          // the part of the drawing shown
  TPreviewFrame frame;                        // the view's frame: what the shapes are drawn in
  int width = 0, height = 0;                  // the pane the frame was fitted to (pixels)
  TRunCheck check;
  std::u16string status;                      // the status line under the pane
  int picked = 0;                             // the picked point's number, 0 for none
};

// Computes the preview of the input for a pane of width x height pixels; never throws (a
// preview that cannot be computed says so in its status line). With a tap, every segment and
// arc the routine draws also goes there as it comes, before any merging (for tests that need
// the shapes themselves).
void BuildPreview(const TRunInput& in, int width, int height, TPreview& out, TCurveSink* tap = nullptr);

// The preview of the input in a view of its fitted frame. A zoomed view holds the curve's
// shapes that reach the pane, merged within kPreviewMergePx of the zoomed frame; the counts,
// the check and the status are those of the whole curve.
void BuildPreview(const TRunInput& in, int width, int height, TPreviewView view, TPreview& out);

// The preview of the input in the frames of an earlier preview `kept` of the same pane: the
// drawing stays where it was (a dragged point stays under the mouse) instead of being fitted
// anew. kept may be out itself.
void BuildPreviewInFrame(const TRunInput& in, const TPreview& kept, TPreview& out);

// Shows another view of a preview BuildPreview made from the same input: a zoomed view
// computes the curve's shapes again for its frame (one run of the routine).
void ChangeView(const TRunInput& in, TPreviewView view, TPreview& out);

// Whether kind draws its points as control points, shown joined by the control polygon.
bool HasControlPolygon(int kind);

}  // namespace kq73
