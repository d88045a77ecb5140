#include "tools/preview_svg.hpp"
#include "tools/svg_text.hpp"
#include "tools/xml_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/plane.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// The caption under the drawing, wrapped to the picture's width as the dialog wraps its status
// line: the gap above it, the height of one line of text, the font and the inset at both sides.
constexpr double kCaptionGap = 4;
constexpr double kCaptionLineHeight = 16;
constexpr double kCaptionFontPx = 12;
constexpr double kCaptionInset = 2;
// The lines above the drawing: where the first baseline stands, the distance between
// baselines, and the font.
constexpr double kTopX = 10, kTopFirstY = 22, kTopLineStep = 20, kTopFontPx = 13;
constexpr double kTopDescent = 4;  // below a top line's baseline, kept free of numbers
constexpr double kHalfCircleDeg = 180;

// The pane of the dialog: the numbers' measures are digits taken as 0.55 em wide (the widest
// of the picture's fonts; the pane's ＭＳ ゴシック has half-width digits of 0.5 em, so a label
// never gets less room than in the pane); a line is 12 pixels, of which 2.5 lie below the
// baseline; the near corner stands 2 pixels off point 1's ring. The pane measures its own font.
constexpr TSvgStyle kPaneStyle{2.5, 4, 11, 2.5, TLabelMetrics{6.1, 12, 4 + 2}, false, false, true, 3};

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

// A line of text with its baseline at (x, y) in the pictures' font.
void AppendText(std::string& out, double x, double y, double size, const char* colour, std::string_view text) {
  out += "<text x=\"";
  AppendNum(out, x);
  out += "\" y=\"";
  AppendNum(out, y);
  out += "\" font-family=\"";
  out += kSvgFontFamily;
  out += "\" font-size=\"";
  AppendNum(out, size);
  out += "\" fill=\"";
  out += colour;
  out += "\">" + XmlText(text) + "</text>\n";
}

// Path data of points in pixels: a run of finite points joined, a non-finite one breaks it.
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
// end angle; on the picture, y down, that is SVG's negative sweep. A whole turn is two halves.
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

void AppendCurve(std::string& out, const TPreview& p) {
  const TPreviewFrame& f = p.frame;
  for (const auto& line : p.underlay) {
    std::string d;
    AppendRun(d, f, line);
    if (!d.empty()) out += "<path fill=\"none\" stroke=\"#9a9a9a\" stroke-width=\"3\" stroke-opacity=\"0.45\" d=\"" + d + "\"/>\n";
  }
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
}

// The points (point 1 as a ring where the style says, so a closed figure's last point shows on
// it) and their numbers where they fit.
void AppendPoints(std::string& out, const TPreview& p, const TSvgStyle& style, const TLabelOptions& options) {
  for (const TPreviewPoint& q : p.points) {
    const TPoint px = p.frame.ToPixel({q.x, q.y});
    if (!IsFinitePoint(px)) continue;
    const bool ring = q.no == 1 && style.firstRingRadius > 0;
    out += "<circle cx=\"";
    AppendNum(out, px.x);
    out += "\" cy=\"";
    AppendNum(out, px.y);
    out += "\" r=\"";
    AppendNum(out, ring ? style.firstRingRadius : style.dotRadius);
    out += ring ? "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"1.5\"/>\n" : "\" fill=\"#c0392b\"/>\n";
  }
  for (const TPreviewLabel& l : PlaceLabels(p, style.labelMetrics, options))
    AppendText(out, l.left, l.bottom - style.labelDescent, style.labelFontPx, "#c0392b", l.text);
}

}  // namespace

std::string SvgDocumentOf(const TPreview& p, const TSvgStyle& style, const std::vector<TSvgTopLine>& above,
                          std::string_view below) {
  const int w = std::max(p.width, 1), paneH = std::max(p.height, 1);
  const std::vector<std::string> lines = WrapSvgText(below, w - 2 * kCaptionInset, kCaptionFontPx);
  const int captionLines = std::max(static_cast<int>(lines.size()), style.belowMinLines);
  const int h = paneH + (captionLines > 0 ? static_cast<int>(kCaptionGap + kCaptionLineHeight * captionLines) : 0);
  const std::string ws = std::to_string(w), hs = std::to_string(h);

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " + ws +
         " " + hs + "\">\n";
  out += "<rect width=\"" + ws + "\" height=\"" + std::to_string(paneH) + "\" fill=\"white\"" +
         (style.border ? " stroke=\"#a0a0a0\"" : "") + "/>\n";

  TLabelOptions options;
  options.shareSpot = style.shareSpot;
  options.keepOffCurve = style.keepOffCurve;
  for (std::size_t i = 0; i < above.size(); ++i) {
    if (above[i].text.empty()) continue;
    const double y = kTopFirstY + kTopLineStep * static_cast<double>(i);
    AppendText(out, kTopX, y, kTopFontPx, above[i].colour, above[i].text);
    options.keepOut.push_back({0, kTopX, y - kTopFontPx, kTopX + SvgTextWidth(above[i].text, kTopFontPx), y + kTopDescent, {}});
  }
  AppendCurve(out, p);
  AppendPoints(out, p, style, options);

  // Each line's baseline sits a descent above the bottom of its line box.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    AppendText(out, kCaptionInset, paneH + kCaptionGap + kCaptionLineHeight * static_cast<double>(i + 1) - 3,
               kCaptionFontPx, "black", lines[i]);
  }
  out += "</svg>\n";
  return out;
}

std::string PreviewSvgDocument(const TPreview& p, std::u16string_view caption) {
  return SvgDocumentOf(p, kPaneStyle, {}, U16ToUtf8(caption));
}

}  // namespace kq73
