// The point numbers of the preview without overprinting, and what hovering over a point
// shows. The pane and kq73-batch's picture place their numbers with PlaceLabels, each with
// the measures of its own font, so both show the same numbers for the same view.
#pragma once

#include <string>
#include <vector>

#include "app/preview.hpp"

namespace kq73 {

// The measures of a number's text in pixels: its digits' width, its height and how far its
// nearest corner stands from the centre of the point's mark in each direction.
struct TLabelMetrics {
  double digitWidth = 7;
  double height = 11;
  double offset = 4;
};

// A placed number: the index of its point in TPreview::points, its rectangle in pane pixels
// (left and top inclusive, right and bottom exclusive) and its text (the point's number, or
// with TLabelOptions::shareSpot the numbers of every point on the spot, "1=5").
struct TPreviewLabel {
  int point = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
};

// How a picture wants its numbers placed beyond the pane's rule.
struct TLabelOptions {
  // Points whose marks lie within a pixel of each other share one label, their numbers joined
  // by '=' in order (a closed figure's first point reads "1=N").
  bool shareSpot = false;
  // Places the curve or the control polygon crosses are taken only when no other place is
  // free, and a second ring of places one line farther out is tried first.
  bool keepOffCurve = false;
  // Rectangles of the picture no number may cover (its caption lines).
  std::vector<TPreviewLabel> keepOut;
};

// Whether two label rectangles share any pixel (touching edges do not).
bool LabelsOverlap(const TPreviewLabel& a, const TPreviewLabel& b);

// The numbers that fit the preview's frame without overlapping: point 1 and the last point
// whenever they are in the pane, then the others in an order that spreads them evenly (the
// middle point of every interval before the middle points of its halves), each put in the
// first of four places around its mark (right above, right below, left above, left below)
// that lies in the pane and overlaps no number placed before it. More fit as the view zooms in.
// The options change which places are tried first and what a label holds, never that rule.
std::vector<TPreviewLabel> PlaceLabels(const TPreview& preview, const TLabelMetrics& metrics,
                                       const TLabelOptions& options = {});

// The point whose mark is nearest to the pane pixel (px, py) and no farther than radius
// pixels, as an index into TPreview::points; -1 when there is none.
int PointAt(const TPreview& preview, double px, double py, double radius);

// What hovering over a point shows: its number and its coordinates as the exchange file
// writes them, e.g. "点 12：X = 1250.5　Y = -310".
std::u16string PointInfoText(const TPreviewPoint& point);

}  // namespace kq73
