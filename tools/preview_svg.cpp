#include "tools/preview_svg.hpp"
#include "tools/svg_text.hpp"
#include "tools/xml_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/preview_labels.hpp"
#include "util/text.hpp"
#include "util/plane.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// The status line under the pane, wrapped to the pane's width as the dialog wraps it: the
// gap above it, the height of one line of text, the font and the inset at both sides.
constexpr double kCaptionGap = 4;
constexpr double kCaptionLineHeight = 16;
constexpr double kCaptionFontPx = 12;
constexpr double kCaptionInset = 2;
constexpr int kCaptionMinLines = 3;  // the dialog keeps room for three lines
constexpr double kDotRadius = 2.5;      // an indicated point
constexpr double kFirstDotRadius = 4;   // point 1, drawn as a ring
constexpr double kLabelFontPx = 11;
// The numbers' measures: digits taken as 0.55 em wide (the widest of the picture's fonts; the
// pane's ＭＳ ゴシック has half-width digits of 0.5 em, so a label never gets less room than
// in the pane); a line is 12 pixels, of which 2.5 lie below the baseline; the near corner
// stands 2 pixels off point 1's ring. The pane measures its own font.
constexpr TLabelMetrics kLabelMetrics{6.1, 12, kFirstDotRadius + 2};
constexpr double kLabelDescent = 2.5;
constexpr double kHalfCircleDeg = 180;

void AppendNum(std::string& out, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  out += buf;
}

void AppendXY(std::string& out, char cmd, TPoint q) {
  out += cmd;
  AppendNum(out, q.x);
  out += ' ';
  AppendNum(out, q.y);
}


// Path data of points in pane pixels: a run of finite points joined, a non-finite one breaks it.
void AppendRun(std::string& d, const TPreviewFrame& f, const std::vector<TPoint>& pts) {
  bool started = false;
  for (const TPoint& q : pts) {
    const TPoint px = f.ToPixel(q);
    if (!IsFinitePoint(px)) {
      started = false;
      continue;
    }
    if (!d.empty()) d += ' ';
    AppendXY(d, started ? 'L' : 'M', px);
    started = true;
  }
}

// Path data of an arc: from its start angle counter-clockwise (in the drawing, y up) to its
// end angle; on the pane, y down, that is SVG's negative sweep. A whole turn is two halves.
void AppendArc(std::string& d, const TPreviewFrame& f, const TPreviewArc& a) {
  const double sweep = ArcSweepDeg(a.sa, a.ea);
  const double r = a.r * f.scale;
  auto at = [&](double deg) { return f.ToPixel(ArcPointDeg({a.cx, a.cy}, a.r, deg)); };
  const int pieces = sweep > kHalfCircleDeg ? 2 : 1;
  const TPoint start = at(a.sa);
  if (!IsFinitePoint(start) || !std::isfinite(r)) return;
  std::string part;
  AppendXY(part, 'M', start);
  for (int k = 1; k <= pieces; ++k) {
    const TPoint end = at(a.sa + sweep * k / pieces);
    if (!IsFinitePoint(end)) return;
    part += " A";
    AppendNum(part, r);
    part += ' ';
    AppendNum(part, r);
    part += " 0 0 0 ";
    AppendNum(part, end.x);
    part += ' ';
    AppendNum(part, end.y);
  }
  if (!d.empty()) d += ' ';
  d += part;
}

}  // namespace

std::string PreviewSvgDocument(const TPreview& p, std::u16string_view caption) {
  const int w = std::max(p.width, 1), paneH = std::max(p.height, 1);
  const std::vector<std::string> lines = WrapSvgText(U16ToUtf8(caption), w - 2 * kCaptionInset, kCaptionFontPx);
  const int captionLines = std::max(static_cast<int>(lines.size()), kCaptionMinLines);
  const int h = paneH + static_cast<int>(kCaptionGap + kCaptionLineHeight * captionLines);
  const std::string ws = std::to_string(w), hs = std::to_string(h);
  const TPreviewFrame& f = p.frame;

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " + ws +
         " " + hs + "\">\n";
  out += "<rect width=\"" + ws + "\" height=\"" + std::to_string(paneH) + "\" fill=\"white\" stroke=\"#a0a0a0\"/>\n";

  if (!p.controlPolygon.empty()) {
    std::string d;
    AppendRun(d, f, p.controlPolygon);
    if (!d.empty())
      out += "<path fill=\"none\" stroke=\"#b8c4d6\" stroke-width=\"1\" stroke-dasharray=\"4 3\" d=\"" + d + "\"/>\n";
  }
  for (const auto& line : p.polylines) {
    std::string pts;
    for (const TPoint& q : line) {
      const TPoint px = f.ToPixel(q);
      if (!IsFinitePoint(px)) continue;
      if (!pts.empty()) pts += ' ';
      AppendNum(pts, px.x);
      pts += ',';
      AppendNum(pts, px.y);
    }
    if (!pts.empty())
      out += "<polyline fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"1.5\" stroke-linejoin=\"round\" points=\"" +
             pts + "\"/>\n";
  }
  if (!p.arcs.empty()) {
    std::string d;
    for (const TPreviewArc& a : p.arcs) AppendArc(d, f, a);
    if (!d.empty()) out += "<path fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"1.5\" d=\"" + d + "\"/>\n";
  }

  // The points; point 1 as a ring, so a closed figure's last point shows on it.
  for (const TPreviewPoint& q : p.points) {
    const TPoint px = f.ToPixel({q.x, q.y});
    if (!IsFinitePoint(px)) continue;
    out += "<circle cx=\"";
    AppendNum(out, px.x);
    out += "\" cy=\"";
    AppendNum(out, px.y);
    out += "\" r=\"";
    AppendNum(out, q.no == 1 ? kFirstDotRadius : kDotRadius);
    out += q.no == 1 ? "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"1.5\"/>\n" : "\" fill=\"#c0392b\"/>\n";
  }
  // Their numbers where they fit without overprinting, as the pane places them.
  for (const TPreviewLabel& l : PlaceLabels(p, kLabelMetrics)) {
    out += "<text x=\"";
    AppendNum(out, l.left);
    out += "\" y=\"";
    AppendNum(out, l.bottom - kLabelDescent);
    out += "\" font-family=\"";
    out += kSvgFontFamily;
    out += "\" font-size=\"";
    AppendNum(out, kLabelFontPx);
    out += "\" fill=\"#c0392b\">" + std::to_string(p.points[static_cast<std::size_t>(l.point)].no) + "</text>\n";
  }

  // Each line's baseline sits a descent above the bottom of its line box.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += "<text x=\"";
    AppendNum(out, kCaptionInset);
    out += "\" y=\"";
    AppendNum(out, paneH + kCaptionGap + kCaptionLineHeight * static_cast<double>(i + 1) - 3);
    out += "\" font-family=\"";
    out += kSvgFontFamily;
    out += "\" font-size=\"";
    AppendNum(out, kCaptionFontPx);
    out += "\" fill=\"black\">" + XmlText(lines[i]) + "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace kq73
