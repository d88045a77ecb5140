#include "tools/svg.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/curve_kinds.hpp"
#include "app/status_text.hpp"
#include "exchange/jgdata.hpp"
#include "tools/preview_svg.hpp"
#include "util/numfmt.hpp"
#include "util/plane.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

constexpr double kWidth = 800, kMargin = 40;
constexpr double kMinHeight = 240, kMaxHeight = 800;  // picture height range (pixels)
constexpr double kArcStepDeg = 3;  // one chord per this many degrees of a flattened or tilted arc

// Dots of 3.5 pixels, all alike; numbers of 14 pixels (a digit or '=' 8 wide, 3 of the 14
// below the baseline) whose nearest corner stands 5 pixels off the dot's centre; points on
// one spot share a number, and numbers keep off the curve. No caption is kept under it.
constexpr TSvgStyle kPictureStyle{3.5, 0, 14, 3, TLabelMetrics{8, 14, 5}, true, true, false, 0};

bool Finite(std::initializer_list<double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// A flattened or tilted arc as a chain of points, from its start angle counter-clockwise to
// its end angle: x along the tilted axis, y flattened by h.
std::vector<TPoint> EllipsePoints(const TSvgArc& a) {
  const double sweep = ArcSweepDeg(a.sa, a.ea);
  const int steps = std::max(2, static_cast<int>(std::ceil(sweep / kArcStepDeg)));
  const double c = std::cos(a.ka * kRadPerDegExact), s = std::sin(a.ka * kRadPerDegExact);
  std::vector<TPoint> pts;
  pts.reserve(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    const double th = (a.sa + sweep * k / steps) * kRadPerDegExact;
    const double u = a.r * std::cos(th), v = a.r * a.h * std::sin(th);
    pts.push_back({a.cx + u * c - v * s, a.cy + u * s + v * c});
  }
  return pts;
}

// The picture's shapes as the preview holds them: segments that continue one another as one
// polyline, round arcs as arcs, flattened or tilted ones as polylines.
void AddShapes(const TSvgPicture& pic, TPreview& p) {
  bool open = false;
  TPoint last;
  for (const TSvgSegment& s : pic.segments) {
    if (!open || s.x1 != last.x || s.y1 != last.y) p.polylines.push_back({{s.x1, s.y1}});
    p.polylines.back().push_back({s.x2, s.y2});
    open = true, last = {s.x2, s.y2};
  }
  for (const TSvgArc& a : pic.arcs) {
    if (a.h == 1 && a.ka == 0)
      p.arcs.push_back({a.cx, a.cy, a.r, a.sa, a.ea});
    else
      p.polylines.push_back(EllipsePoints(a));
  }
  p.underlay = pic.selected;
}

// The frame of the picture: 800 pixels wide, the height following the drawing's proportions
// within kMinHeight..kMaxHeight, the drawing centred with kMargin pixels around it, y up.
void FitPicture(TPreview& p) {
  TPlaneBox box;
  for (const TPreviewPoint& q : p.points) box.Add({q.x, q.y});
  for (const auto& line : p.polylines)
    for (const TPoint& q : line) box.Add(q);
  for (const TPreviewArc& a : p.arcs) box.AddArc({a.cx, a.cy}, a.r, a.sa, a.ea);
  for (const auto& line : p.underlay)
    for (const TPoint& q : line) box.Add(q);
  double height = kMinHeight, scale = 1;
  TPoint centre;
  if (!box.Empty()) {
    centre = box.Centre();
    const TPoint half = box.Half();
    if (half.x > 0 && half.y > 0)
      height = std::clamp(2 * kMargin + (kWidth - 2 * kMargin) * (half.y / half.x), kMinHeight, kMaxHeight);
    const double k = FitScale(half, kWidth / 2 - kMargin, height / 2 - kMargin);
    if (std::isfinite(k) && k > 0) scale = k;
  }
  p.width = static_cast<int>(kWidth);
  p.height = static_cast<int>(std::lround(height));
  p.frame = TPreviewFrame{centre.x, centre.y, scale, kWidth / 2, height / 2};
}

}  // namespace

void AddExchangeShapes(std::string_view bytes, TSvgPicture& pic) {
  TJGdata saved;
  saved.LoadBytes(bytes);
  if (saved.ReadFailed) throw std::bad_alloc();  // reported like any picture that cannot be drawn
  for (int i = 0; i < saved.EntN; ++i) {
    const TJwwEntNo& e = saved.EntNo[static_cast<std::size_t>(i)];
    const auto no = static_cast<std::size_t>(e.no);
    if (e.yn == kEntLine) {
      const TJwwEntLine& l = saved.EntLine[no];
      if (Finite({l.x1, l.y1, l.x2, l.y2})) pic.segments.push_back({l.x1, l.y1, l.x2, l.y2});
    } else if (e.yn == kEntArc) {
      const TJwwEntArc& a = saved.EntArc[no];
      if (Finite({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}) && a.cr > 0)
        pic.arcs.push_back({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka});
    } else if (e.yn == kEntCirc) {
      const TJwwEntCircle& c = saved.EntCirc[no];
      if (Finite({c.cx, c.cy, c.cr}) && c.cr > 0) pic.arcs.push_back({c.cx, c.cy, c.cr, 0, kFullCircleDeg, 1, 0});
    }
  }
}

std::string SvgDocument(const TSvgPicture& pic) {
  TPreview p;
  for (const TSvgPoint& q : pic.points) p.points.push_back({q.no, q.x, q.y});
  for (const TSvgPoint& q : pic.controlPolygon) p.controlPolygon.push_back({q.x, q.y});
  AddShapes(pic, p);
  FitPicture(p);
  return SvgDocumentOf(p, kPictureStyle, {{pic.caption, "#333333"}, {pic.note, "#c0392b"}}, {});
}

std::string CurveCaptionLine(const TRunCheck& c, std::size_t segments, std::size_t arcs, const TCurveReport* report) {
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // Parts are joined by a middle dot: SVG text shows a run of spaces as one.
  constexpr const char* kSep = " \u00B7 ";
  std::string out = std::to_string(c.kind) + " " + U16ToUtf8(CurveCaption(c.kind));
  out += kSep + count(static_cast<std::size_t>(c.pointCount), "point", "points") + (c.closed ? ", closed" : ", open");
  out += kSep;
  out += "wrote ";
  if (arcs > 0 && segments > 0)
    out += count(segments, "segment", "segments") + " and " + count(arcs, "arc", "arcs");
  else if (arcs > 0)
    out += count(arcs, "arc", "arcs");
  else
    out += count(segments, "segment", "segments");
  if (c.kindReadsA) out += kSep + ("a = " + U16ToUtf8(FltToTxt(c.aUsed)));
  if (report && report->tolerance)
    out += kSep + ("tolerance = " + U16ToUtf8(FltToTxt(report->tolUsed)));
  else if (c.kindReadsN)
    out += kSep + ("divisions = " + std::to_string(c.nUsed));
  if (report && report->measured) out += kSep + ("max deviation \u2248 " + U16ToUtf8(ApproxLength(report->deviation)) + " mm");
  return out;
}

}  // namespace kq73
