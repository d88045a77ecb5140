// The one SVG writer of kq73-batch's pictures. It draws a TPreview: the control polygon faint
// and dashed, the curve's polylines and arcs, the indicated points with their numbers placed by
// the preview's placer, and caption lines above the drawing or a wrapped caption under it.
// --preview draws the dialog's pane in the pane's style; --svg (tools/svg.hpp) draws the saved
// exchange file in the larger picture's style.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/preview.hpp"
#include "app/preview_labels.hpp"

namespace kq73 {

// How a picture draws its points, numbers and frame.
struct TSvgStyle {
  double dotRadius = 2.5;
  double firstRingRadius = 4;  // point 1 drawn as a ring of this radius; 0: a dot like the others
  double labelFontPx = 11;
  double labelDescent = 2.5;   // of a number's text below its baseline, within its rectangle
  TLabelMetrics labelMetrics;
  bool shareSpot = false;      // see TLabelOptions
  bool keepOffCurve = false;
  bool border = true;          // the pane's grey edge
  int belowMinLines = 3;       // room kept under the drawing for the caption, in lines
};

// A line of text at the top of the picture, inside the drawing; numbers keep off it.
struct TSvgTopLine {
  std::string text;  // UTF-8
  const char* colour = "#333333";
};

// The SVG document of the preview in its frame (p.width x p.height pixels), with the lines
// above and the caption below (UTF-8, wrapped to the width). Every number in it is finite;
// shapes whose pixels are not finite are left out.
std::string SvgDocumentOf(const TPreview& p, const TSvgStyle& style, const std::vector<TSvgTopLine>& above,
                          std::string_view below);

// The dialog's pane with the caption (usually its status line) under it, for --preview.
std::string PreviewSvgDocument(const TPreview& p, std::u16string_view caption);

}  // namespace kq73
