// The picture kq73-batch draws with --svg: caption lines, the indicated points (dots with
// their numbers) and the segments, arcs and circles of the saved exchange file as the exchange
// reader reads them back, scaled to fit, y pointing up. It is drawn by the pictures' one SVG
// writer (tools/preview_svg.hpp) with the preview's label placer: each number beside its dot
// where it covers neither the curve nor another label; points on the same spot share one label
// ("1=5" for a closed figure).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/run_check.hpp"

namespace kq73 {

struct TSvgPoint {
  int no = 0;
  double x = 0, y = 0;
};

struct TSvgSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An arc as the exchange file writes it: centre, radius, start and end angle in degrees
// counter-clockwise, flatness and tilt in degrees; a circle has start 0, end 360, h 1, tilt 0.
struct TSvgArc {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 360, h = 1, ka = 0;
};

struct TSvgPicture {
  std::string caption;  // UTF-8, one line at the top; empty for none
  std::string note;     // UTF-8, a line under the caption (why nothing is drawn); empty for none
  std::vector<TSvgPoint> points;
  // The kind's control polygon through these points in order (drawn faint, dashed, as the
  // dialog's preview draws it); empty for a kind without one.
  std::vector<TSvgPoint> controlPolygon;
  std::vector<TSvgSegment> segments;
  std::vector<TSvgArc> arcs;
  // A selection's lines and arcs the curves were made of, as they were selected (runs of
  // points): drawn wide and faint under the curves.
  std::vector<std::vector<TPoint>> selected;
};

// Adds the segments, arcs and circles of an exchange file, read by the exchange reader, in the
// file's order; any other entity, and any shape with a number that is not finite or no
// radius, is left out. Throws std::bad_alloc when the reader runs out of memory.
void AddExchangeShapes(std::string_view fileBytes, TSvgPicture& pic);

// The caption of a run that pressed OK: the kind's number and caption, the point count, open
// or closed, what was written (segments, arcs), a for the cardinal spline and the divisions
// per span for every kind that reads them (the tolerance in their place when it divided), and
// with a measured report how far the written curve strays from the true curve.
std::string CurveCaptionLine(const TRunCheck& check, std::size_t segments, std::size_t arcs,
                             const TCurveReport* report = nullptr);

// The SVG document of the picture. Every number in it is finite.
std::string SvgDocument(const TSvgPicture& pic);

}  // namespace kq73
