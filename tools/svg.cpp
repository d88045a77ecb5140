#include "tools/svg.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kq73 {

namespace {

constexpr double kWidth = 800, kMargin = 40;
constexpr double kMinHeight = 240, kMaxHeight = 800;  // picture height range (pixels)
constexpr double kDotRadius = 3.5;
constexpr double kLabelLine = 16;   // height of one point label
constexpr double kLabelClash = 1;   // labels of dots closer than this (pixels) are stacked
constexpr double kArcStepDeg = 3;  // one chord per this many degrees of an arc
constexpr double kFullCircleDeg = 360;
constexpr double kDegToRad = 3.14159265358979323846 / 180;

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
  double sweep = std::fmod(a.ea - a.sa, kFullCircleDeg);
  if (!(sweep > 0)) sweep += kFullCircleDeg;  // equal angles: the whole turn
  const int steps = std::max(2, static_cast<int>(std::ceil(sweep / kArcStepDeg)));
  const double c = std::cos(a.ka * kDegToRad), s = std::sin(a.ka * kDegToRad);
  std::vector<TXY> pts;
  pts.reserve(steps + 1);
  for (int k = 0; k <= steps; ++k) {
    const double th = (a.sa + sweep * k / steps) * kDegToRad;
    const double u = a.r * std::cos(th), v = a.r * a.h * std::sin(th);
    pts.push_back({a.cx + u * c - v * s, a.cy + u * s + v * c});
  }
  return pts;
}

// Maps drawing coordinates into the picture: uniform scale, centred, y up.
class TFit {
 public:
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
    any_ = true;
  }
  void Finish() {
    if (!any_) return;
    // Halves first, so that a span near the limit of a double cannot overflow.
    cx_ = minX_ / 2 + maxX_ / 2, cy_ = minY_ / 2 + maxY_ / 2;
    const double hx = maxX_ / 2 - minX_ / 2, hy = maxY_ / 2 - minY_ / 2;
    // The height follows the drawing's proportions within kMinHeight..kMaxHeight.
    if (hx > 0 && hy > 0) height_ = std::clamp(2 * kMargin + (kWidth - 2 * kMargin) * (hy / hx), kMinHeight, kMaxHeight);
    double k = 0;
    if (hx > 0) k = (kWidth / 2 - kMargin) / hx;
    if (hy > 0) k = k > 0 ? std::min(k, (height_ / 2 - kMargin) / hy) : (height_ / 2 - kMargin) / hy;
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
  double minX_ = INFINITY, maxX_ = -INFINITY, minY_ = INFINITY, maxY_ = -INFINITY;
  double cx_ = 0, cy_ = 0, scale_ = 1, height_ = kMinHeight;
  bool any_ = false;
};

void AppendNum(std::string& out, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  out += buf;
}

void AppendXY(std::string& out, char cmd, double x, double y) {
  out += cmd;
  AppendNum(out, x);
  out += ' ';
  AppendNum(out, y);
}

}  // namespace

void AddExchangeShapes(std::string_view bytes, TSvgPicture& pic) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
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
    if (!open || s.x1 != lastX || s.y1 != lastY) {
      if (!d.empty()) d += ' ';
      AppendXY(d, 'M', x1, y1);
    }
    d += ' ';
    AppendXY(d, 'L', x2, y2);
    open = true, lastX = s.x2, lastY = s.y2;
  }
  for (const auto& chain : arcs) {
    bool started = false;
    for (const TXY& q : chain) {
      double px, py;
      if (!fit.Map(q.x, q.y, px, py)) {
        started = false;
        continue;
      }
      if (!d.empty()) d += ' ';
      AppendXY(d, started ? 'L' : 'M', px, py);
      started = true;
    }
  }
  if (!d.empty())
    out += "<path fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"1.5\" stroke-linejoin=\"round\" d=\"" + d + "\"/>\n";

  // The indicated points, numbered; the labels of points drawn on the same spot (the last
  // point of a closed figure on the first) are stacked instead of overprinted.
  std::vector<TXY> drawn;
  for (const TSvgPoint& p : pic.points) {
    double px, py;
    if (!fit.Map(p.x, p.y, px, py)) continue;
    const auto same = std::count_if(drawn.begin(), drawn.end(), [&](const TXY& q) {
      return std::fabs(q.x - px) < kLabelClash && std::fabs(q.y - py) < kLabelClash;
    });
    drawn.push_back({px, py});
    out += "<circle cx=\"";
    AppendNum(out, px);
    out += "\" cy=\"";
    AppendNum(out, py);
    out += "\" r=\"";
    AppendNum(out, kDotRadius);
    out += "\" fill=\"#c0392b\"/>\n<text x=\"";
    AppendNum(out, px + 6);
    out += "\" y=\"";
    AppendNum(out, py - 6 + kLabelLine * static_cast<double>(same));
    out += "\" font-family=\"sans-serif\" font-size=\"14\" fill=\"#c0392b\">" + std::to_string(p.no) + "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace kq73
