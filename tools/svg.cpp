#include "tools/svg.hpp"

#include "tools/svg_text.hpp"
#include "tools/xml_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/curve_kinds.hpp"
#include "app/status_text.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/plane.hpp"
#include "util/text_file.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

constexpr double kWidth = 800, kMargin = 40;
constexpr double kMinHeight = 240, kMaxHeight = 800;  // picture height range (pixels)
constexpr double kDotRadius = 3.5;
constexpr double kLabelClash = 1;   // dots closer than this (pixels) share one label
constexpr double kFontSize = 14;    // point labels
constexpr double kCharWidth = 8;    // width of a digit or '=' at kFontSize, rounded up
constexpr double kAscent = 11, kDescent = 3;  // of a label's text above and below its baseline
constexpr double kLabelGap = 5;     // from the dot's centre to the nearest edge of its label
constexpr double kFarGap = 14;      // the second ring of label places, for crowded dots
constexpr double kCell = 4;         // side of a cell of the grid that marks where the curve runs
constexpr double kCaptionX = 10, kCaptionY = 22, kCaptionSize = 13;
constexpr double kNoteY = 42;  // the baseline of the note under the caption
constexpr double kArcStepDeg = 3;  // one chord per this many degrees of an arc

struct TXY {
  double x = 0, y = 0;
};

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A whole token as a finite number.
bool ParseNumber(std::string_view tok, double& v) {
  const char* end = tok.data() + tok.size();
  const auto r = std::from_chars(tok.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

bool ParseNumbers(const std::vector<std::string_view>& toks, std::size_t from, double* v, std::size_t n) {
  if (toks.size() != from + n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!ParseNumber(toks[from + i], v[i])) return false;
  return true;
}

// The arc as a chain of points, from its start angle counter-clockwise to its end angle.
std::vector<TXY> ArcPoints(const TSvgArc& a) {
  const double sweep = ArcSweepDeg(a.sa, a.ea);
  const int steps = std::max(2, static_cast<int>(std::ceil(sweep / kArcStepDeg)));
  const double c = std::cos(a.ka * kRadPerDegExact), s = std::sin(a.ka * kRadPerDegExact);
  std::vector<TXY> pts;
  pts.reserve(steps + 1);
  for (int k = 0; k <= steps; ++k) {
    const double th = (a.sa + sweep * k / steps) * kRadPerDegExact;
    const double u = a.r * std::cos(th), v = a.r * a.h * std::sin(th);
    pts.push_back({a.cx + u * c - v * s, a.cy + u * s + v * c});
  }
  return pts;
}

// Maps drawing coordinates into the picture: uniform scale, centred, y up.
class TFit {
 public:
  void Add(double x, double y) { box_.Add({x, y}); }
  void Finish() {
    if (box_.Empty()) return;
    const TPoint centre = box_.Centre(), half = box_.Half();
    cx_ = centre.x, cy_ = centre.y;
    // The height follows the drawing's proportions within kMinHeight..kMaxHeight.
    if (half.x > 0 && half.y > 0)
      height_ = std::clamp(2 * kMargin + (kWidth - 2 * kMargin) * (half.y / half.x), kMinHeight, kMaxHeight);
    const double k = FitScale(half, kWidth / 2 - kMargin, height_ / 2 - kMargin);
    scale_ = std::isfinite(k) && k > 0 ? k : 1;
  }
  double Height() const { return height_; }
  // False when the mapped point is not finite (it is then left out).
  bool Map(double x, double y, double& px, double& py) const {
    px = kWidth / 2 + (x - cx_) * scale_;
    py = height_ / 2 - (y - cy_) * scale_;
    return std::isfinite(px) && std::isfinite(py);
  }

 private:
  TPlaneBox box_;
  double cx_ = 0, cy_ = 0, scale_ = 1, height_ = kMinHeight;
};

void AppendNum(std::string& out, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  out += buf;
}

struct TBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, top, right, bottom (pixels)
  bool Overlaps(const TBox& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

// The cells of the picture the curve passes through.
class TCurveCells {
 public:
  TCurveCells(double width, double height)
      : cols_(static_cast<int>(std::ceil(width / kCell))), rows_(static_cast<int>(std::ceil(height / kCell))),
        cells_(static_cast<std::size_t>(cols_) * rows_, 0) {}
  // Marks the segment, sampled at least every half cell.
  void Mark(double x1, double y1, double x2, double y2) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    const int steps = std::clamp(static_cast<int>(std::ceil(len / (kCell / 2))), 1, 1 << 16);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      MarkPoint(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
  }
  // Cells of the box the curve passes through.
  int Covered(const TBox& b) const {
    int n = 0;
    for (int r = Cell(b.y0); r <= Cell(b.y1); ++r)
      for (int c = Cell(b.x0); c <= Cell(b.x1); ++c)
        if (r >= 0 && r < rows_ && c >= 0 && c < cols_) n += cells_[static_cast<std::size_t>(r) * cols_ + c];
    return n;
  }

 private:
  static int Cell(double v) { return static_cast<int>(std::floor(v / kCell)); }
  void MarkPoint(double x, double y) {
    const int c = Cell(x), r = Cell(y);
    if (r >= 0 && r < rows_ && c >= 0 && c < cols_) cells_[static_cast<std::size_t>(r) * cols_ + c] = 1;
  }
  int cols_, rows_;
  std::vector<unsigned char> cells_;
};

// Where a label of the given width goes beside the dot at (px, py): of sixteen places around
// it (eight directions, near and far), the one that covers the least of the curve, of other
// dots and of labels already placed, and stays inside the picture; ties go to the earlier
// place (upper right first).
TBox PlaceLabel(double px, double py, double width, const TCurveCells& curve, const std::vector<TBox>& taken,
                const std::vector<TXY>& dots, double pictureW, double pictureH) {
  const double h = kAscent + kDescent;
  TBox best;
  double bestScore = INFINITY;
  for (double gap : {kLabelGap, kFarGap}) {
    const double d = gap * 0.7071;  // the gap along each axis on a diagonal
    const TXY corners[] = {{px + d, py - d - h},         {px + gap, py - h / 2},     {px - width / 2, py - gap - h},
                           {px + d, py + d},             {px - d - width, py - d - h}, {px - gap - width, py - h / 2},
                           {px - width / 2, py + gap},   {px - d - width, py + d}};
    for (const TXY& c : corners) {
      const TBox b{c.x, c.y, c.x + width, c.y + h};
      double score = 10.0 * curve.Covered(b);
      for (const TBox& t : taken)
        if (b.Overlaps(t)) score += 1000;
      for (const TXY& q : dots)
        if ((q.x != px || q.y != py) && b.Overlaps({q.x - kDotRadius, q.y - kDotRadius, q.x + kDotRadius, q.y + kDotRadius}))
          score += 100;
      if (b.x0 < 0 || b.y0 < 0 || b.x1 > pictureW || b.y1 > pictureH) score += 5000;
      if (score < bestScore) bestScore = score, best = b;
    }
  }
  return best;
}

// A line of text at (x, y) in the pictures' font.
void AppendText(std::string& out, double x, double y, double size, const char* colour, const std::string& text) {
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

void AppendXY(std::string& out, char cmd, double x, double y) {
  out += cmd;
  AppendNum(out, x);
  out += ' ';
  AppendNum(out, y);
}

// Appends the points (anything with x and y) to the path data d as one run of lines, marking
// the cells they cross; a point the picture cannot hold breaks the run.
template <class TPoints>
void AppendRun(std::string& d, TCurveCells& cells, const TFit& fit, const TPoints& points) {
  bool started = false;
  double qx = 0, qy = 0;
  for (const auto& p : points) {
    double px, py;
    if (!fit.Map(p.x, p.y, px, py)) {
      started = false;
      continue;
    }
    if (started) cells.Mark(qx, qy, px, py);
    if (!d.empty()) d += ' ';
    AppendXY(d, started ? 'L' : 'M', px, py);
    started = true, qx = px, qy = py;
  }
}

}  // namespace

void AddExchangeShapes(std::string_view bytes, TSvgPicture& pic) {
  if (HasUtf8Mark(bytes)) bytes.remove_prefix(kUtf8Mark.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t j = i;
    while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n') ++j;
    const std::vector<std::string_view> toks = Tokens(bytes.substr(i, j - i));
    i = j + 1;
    double v[7];
    if (ParseNumbers(toks, 0, v, 4)) {
      pic.segments.push_back({v[0], v[1], v[2], v[3]});
    } else if (!toks.empty() && toks[0] == "ci") {
      if (ParseNumbers(toks, 1, v, 7) && v[2] > 0)
        pic.arcs.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
      else if (ParseNumbers(toks, 1, v, 3) && v[2] > 0)
        pic.arcs.push_back({v[0], v[1], v[2], 0, kFullCircleDeg, 1, 0});
    }
  }
}

std::string SvgDocument(const TSvgPicture& pic) {
  std::vector<std::vector<TXY>> arcs;
  for (const TSvgArc& a : pic.arcs) arcs.push_back(ArcPoints(a));

  TFit fit;
  for (const TSvgPoint& p : pic.points) fit.Add(p.x, p.y);
  for (const TSvgSegment& s : pic.segments) fit.Add(s.x1, s.y1), fit.Add(s.x2, s.y2);
  for (const auto& chain : arcs)
    for (const TXY& q : chain) fit.Add(q.x, q.y);
  fit.Finish();

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string w = std::to_string(static_cast<int>(kWidth));
  const std::string h = std::to_string(static_cast<int>(std::lround(fit.Height())));
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
         " " + h + "\">\n";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";

  if (!pic.caption.empty()) AppendText(out, kCaptionX, kCaptionY, kCaptionSize, "#333333", pic.caption);
  if (!pic.note.empty()) AppendText(out, kCaptionX, kNoteY, kCaptionSize, "#c0392b", pic.note);

  // The control polygon, faint and dashed under the curve, as the dialog's preview draws it.
  TCurveCells cells(kWidth, fit.Height());
  {
    std::string d;
    AppendRun(d, cells, fit, pic.controlPolygon);
    if (!d.empty())
      out += "<path fill=\"none\" stroke=\"#b8c4d6\" stroke-width=\"1\" stroke-dasharray=\"4 3\" d=\"" + d + "\"/>\n";
  }

  // The written curve: consecutive segments that share an end point form one run.
  std::string d;
  bool open = false;
  double lastX = 0, lastY = 0;
  for (const TSvgSegment& s : pic.segments) {
    double x1, y1, x2, y2;
    if (!fit.Map(s.x1, s.y1, x1, y1) || !fit.Map(s.x2, s.y2, x2, y2)) {
      open = false;
      continue;
    }
    cells.Mark(x1, y1, x2, y2);
    if (!open || s.x1 != lastX || s.y1 != lastY) {
      if (!d.empty()) d += ' ';
      AppendXY(d, 'M', x1, y1);
    }
    d += ' ';
    AppendXY(d, 'L', x2, y2);
    open = true, lastX = s.x2, lastY = s.y2;
  }
  for (const auto& chain : arcs) AppendRun(d, cells, fit, chain);
  if (!d.empty())
    out += "<path fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"1.5\" stroke-linejoin=\"round\" d=\"" + d + "\"/>\n";

  // The indicated points: one dot each; points on the same spot share one label, their
  // numbers joined by '=' in the order given (the last point of a closed figure: "1=N").
  struct TGroup {
    double px = 0, py = 0;
    std::string label;
  };
  std::vector<TGroup> groups;
  std::vector<TXY> dots;
  for (const TSvgPoint& p : pic.points) {
    double px, py;
    if (!fit.Map(p.x, p.y, px, py)) continue;
    dots.push_back({px, py});
    out += "<circle cx=\"";
    AppendNum(out, px);
    out += "\" cy=\"";
    AppendNum(out, py);
    out += "\" r=\"";
    AppendNum(out, kDotRadius);
    out += "\" fill=\"#c0392b\"/>\n";
    const auto same = std::find_if(groups.begin(), groups.end(), [&](const TGroup& g) {
      return std::fabs(g.px - px) < kLabelClash && std::fabs(g.py - py) < kLabelClash;
    });
    if (same != groups.end()) {
      same->label += '=';
      same->label += std::to_string(p.no);
    } else {
      groups.push_back({px, py, std::to_string(p.no)});
    }
  }
  std::vector<TBox> taken;
  if (!pic.caption.empty())
    taken.push_back({kCaptionX, kCaptionY - kCaptionSize, kCaptionX + SvgTextWidth(pic.caption, kCaptionSize), kCaptionY + 4});
  if (!pic.note.empty())
    taken.push_back({kCaptionX, kNoteY - kCaptionSize, kCaptionX + SvgTextWidth(pic.note, kCaptionSize), kNoteY + 4});
  for (const TGroup& g : groups) {
    const double width = kCharWidth * static_cast<double>(g.label.size());
    const TBox b = PlaceLabel(g.px, g.py, width, cells, taken, dots, kWidth, fit.Height());
    taken.push_back(b);
    AppendText(out, b.x0, b.y0 + kAscent, kFontSize, "#c0392b", g.label);
  }
  out += "</svg>\n";
  return out;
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
  if (report && report->measured) out += kSep + ("max deviation \u2248 " + U16ToUtf8(ApproxLength(report->deviation)));
  return out;
}

}  // namespace kq73
