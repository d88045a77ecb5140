#include "app/preview_labels.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "util/numfmt.hpp"
#include "util/plane.hpp"

namespace kq73 {

namespace {

// The order in which the numbers claim their places: the first and the last point, then the
// middle of every interval between points already taken, breadth first.
std::vector<int> LabelOrder(int count) {
  std::vector<int> order;
  if (count <= 0) return order;
  order.push_back(0);
  if (count == 1) return order;
  order.push_back(count - 1);
  std::deque<std::pair<int, int>> intervals{{0, count - 1}};
  while (!intervals.empty()) {
    const auto [a, b] = intervals.front();
    intervals.pop_front();
    if (b - a < 2) continue;
    const int m = a + (b - a) / 2;
    order.push_back(m);
    intervals.emplace_back(a, m);
    intervals.emplace_back(m, b);
  }
  return order;
}

bool Inside(const TPreviewLabel& l, double width, double height) {
  return l.left >= 0 && l.top >= 0 && l.right <= width && l.bottom <= height;
}

bool Free(const TPreviewLabel& l, const std::vector<TPreviewLabel>& placed) {
  for (const TPreviewLabel& other : placed) {
    if (LabelsOverlap(l, other)) return false;
  }
  return true;
}

// The cells of the pane that the curve and the control polygon pass through, in squares of
// kCurveCellPx pixels.
class TCurveCells {
 public:
  static constexpr double kCurveCellPx = 4;
  // An arc is followed in chords of at most this many degrees.
  static constexpr double kArcStepDeg = 3;

  explicit TCurveCells(const TPreview& p)
      : cols_(static_cast<int>(std::ceil(std::max(p.width, 1) / kCurveCellPx))),
        rows_(static_cast<int>(std::ceil(std::max(p.height, 1) / kCurveCellPx))),
        cells_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0) {
    const TPreviewFrame& f = p.frame;
    MarkRun(f, p.controlPolygon);
    for (const std::vector<TPoint>& line : p.polylines) MarkRun(f, line);
    for (const TPreviewArc& a : p.arcs) {
      const double sweep = ArcSweepDeg(a.sa, a.ea);
      const int steps = std::max(2, static_cast<int>(std::ceil(sweep / kArcStepDeg)));
      std::vector<TPoint> chain;
      for (int k = 0; k <= steps; ++k) chain.push_back(ArcPointDeg({a.cx, a.cy}, a.r, a.sa + sweep * k / steps));
      MarkRun(f, chain);
    }
  }

  // Whether the curve passes through a cell the label covers.
  bool Crosses(const TPreviewLabel& l) const {
    for (int r = Cell(l.top); r <= Cell(l.bottom); ++r)
      for (int c = Cell(l.left); c <= Cell(l.right); ++c)
        if (r >= 0 && r < rows_ && c >= 0 && c < cols_ && cells_[Index(r, c)]) return true;
    return false;
  }

 private:
  static int Cell(double v) { return static_cast<int>(std::clamp(std::floor(v / kCurveCellPx), -1.0, 1e6)); }
  std::size_t Index(int r, int c) const { return static_cast<std::size_t>(r) * cols_ + static_cast<std::size_t>(c); }

  void MarkRun(const TPreviewFrame& f, const std::vector<TPoint>& pts) {
    for (std::size_t i = 1; i < pts.size(); ++i) Mark(f.ToPixel(pts[i - 1]), f.ToPixel(pts[i]));
  }

  // Marks the segment, sampled at least every half cell; the part outside the pane is skipped.
  void Mark(TPoint a, TPoint b) {
    if (!IsFinitePoint(a) || !IsFinitePoint(b)) return;
    const double w = cols_ * kCurveCellPx, h = rows_ * kCurveCellPx;
    if (std::max(a.x, b.x) < 0 || std::min(a.x, b.x) > w || std::max(a.y, b.y) < 0 || std::min(a.y, b.y) > h) return;
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = static_cast<int>(std::clamp(std::ceil(len / (kCurveCellPx / 2)), 1.0, kMaxMarkSteps));
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const int c = Cell(a.x + (b.x - a.x) * t), r = Cell(a.y + (b.y - a.y) * t);
      if (r >= 0 && r < rows_ && c >= 0 && c < cols_) cells_[Index(r, c)] = 1;
    }
  }

  // A segment far longer than the pane is sampled no finer than this (its part in the pane
  // still gets a sample per cell for any pane of a few thousand pixels).
  static constexpr double kMaxMarkSteps = 1 << 16;

  int cols_, rows_;
  std::vector<unsigned char> cells_;
};

// The points that share a label: one group per spot (every point its own with shareSpot off).
struct TLabelGroup {
  int first = 0;  // index in TPreview::points
  TPoint at;      // pixels
  std::string text;
};

std::vector<TLabelGroup> LabelGroups(const TPreview& preview, bool shareSpot) {
  std::vector<TLabelGroup> groups;
  for (std::size_t i = 0; i < preview.points.size(); ++i) {
    const TPreviewPoint& p = preview.points[i];
    const TPoint at = preview.frame.ToPixel({p.x, p.y});
    if (shareSpot) {
      const auto same = std::find_if(groups.begin(), groups.end(), [&](const TLabelGroup& g) {
        return std::fabs(g.at.x - at.x) < 1 && std::fabs(g.at.y - at.y) < 1;
      });
      if (same != groups.end()) {
        same->text += '=' + std::to_string(p.no);
        continue;
      }
    }
    groups.push_back({static_cast<int>(i), at, std::to_string(p.no)});
  }
  return groups;
}

// The places a group's number may take, in the order they are tried: the four places of the
// pane's rule, then (off the curve only) the same ring one line farther out and the four
// places straight beside, above and below the mark. The first four are the rule's.
std::vector<TPreviewLabel> CandidatePlaces(const TLabelGroup& group, const TLabelMetrics& m, bool offCurve, double w,
                                           double h) {
  const int i = group.first;
  const TPoint at = group.at;
  std::vector<TPreviewLabel> places;
  for (const double off : {m.offset, m.offset + h}) {
    const double right = at.x + off, left = at.x - off - w, above = at.y - off - h, below = at.y + off;
    places.push_back({i, right, above, right + w, above + h, group.text});
    places.push_back({i, right, below, right + w, below + h, group.text});
    places.push_back({i, left, above, left + w, above + h, group.text});
    places.push_back({i, left, below, left + w, below + h, group.text});
    if (!offCurve) break;
  }
  if (offCurve) {
    const double midX = at.x - w / 2, midY = at.y - h / 2;
    places.push_back({i, at.x + m.offset, midY, at.x + m.offset + w, midY + h, group.text});
    places.push_back({i, at.x - m.offset - w, midY, at.x - m.offset, midY + h, group.text});
    places.push_back({i, midX, at.y - m.offset - h, midX + w, at.y - m.offset, group.text});
    places.push_back({i, midX, at.y + m.offset, midX + w, at.y + m.offset + h, group.text});
  }
  return places;
}

// The first place inside the pane and free of the numbers placed, off the curve when curve is
// given; else the first of the rule's four that fits; nullptr when none does.
const TPreviewLabel* ChoosePlace(const std::vector<TPreviewLabel>& places, const std::vector<TPreviewLabel>& placed,
                                 const TCurveCells* curve, double width, double height) {
  const auto fits = [&](const TPreviewLabel& l) { return Inside(l, width, height) && Free(l, placed); };
  if (curve) {
    for (const TPreviewLabel& l : places)
      if (fits(l) && !curve->Crosses(l)) return &l;
  }
  for (std::size_t k = 0; k < 4; ++k)
    if (fits(places[k])) return &places[k];
  return nullptr;
}

// Point 1 and the last point show even where the pane's edge cuts their number: in the first
// free place of the rule's four, else below their mark, one line lower for every number in
// the way.
TPreviewLabel EdgePlace(const std::vector<TPreviewLabel>& places, const std::vector<TPreviewLabel>& placed, double h) {
  for (std::size_t k = 0; k < 4; ++k)
    if (Free(places[k], placed)) return places[k];
  TPreviewLabel l = places[1];
  while (!Free(l, placed)) {
    l.top += h;
    l.bottom += h;
  }
  return l;
}

}  // namespace

bool LabelsOverlap(const TPreviewLabel& a, const TPreviewLabel& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<TPreviewLabel> PlaceLabels(const TPreview& preview, const TLabelMetrics& m, const TLabelOptions& options) {
  std::vector<TPreviewLabel> placed = options.keepOut;
  const std::vector<TLabelGroup> groups = LabelGroups(preview, options.shareSpot);
  std::optional<TCurveCells> curve;
  if (options.keepOffCurve) curve.emplace(preview);
  const int count = static_cast<int>(groups.size());
  const double width = preview.width, height = preview.height;
  for (const int g : LabelOrder(count)) {
    const TLabelGroup& group = groups[static_cast<std::size_t>(g)];
    const TPoint at = group.at;
    if (!(at.x >= 0 && at.x < width && at.y >= 0 && at.y < height)) continue;  // not in the pane
    const double w = m.digitWidth * static_cast<double>(group.text.size()), h = std::max(m.height, 1.0);
    const std::vector<TPreviewLabel> places = CandidatePlaces(group, m, curve.has_value(), w, h);
    if (const TPreviewLabel* chosen = ChoosePlace(places, placed, curve ? &*curve : nullptr, width, height)) {
      placed.push_back(*chosen);
    } else if (g == 0 || g == count - 1) {
      placed.push_back(EdgePlace(places, placed, h));
    }
  }
  placed.erase(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(options.keepOut.size()));
  return placed;
}

int PointAt(const TPreview& preview, double px, double py, double radius) {
  int best = -1;
  double bestD2 = radius * radius;
  for (std::size_t i = 0; i < preview.points.size(); ++i) {
    const TPreviewPoint& p = preview.points[i];
    const TPoint at = preview.frame.ToPixel({p.x, p.y});
    const double dx = at.x - px, dy = at.y - py, d2 = dx * dx + dy * dy;
    // The nearest wins; of points on one place, the first (point 1 before a closing point).
    if (d2 <= bestD2 && (best < 0 || d2 < bestD2)) {
      best = static_cast<int>(i);
      bestD2 = d2;
    }
  }
  return best;
}

std::u16string PointInfoText(const TPreviewPoint& point) {
  try {
    return u"点 " + IntToTxt(point.no) + u"：X = " + FltToTxt(point.x) + u"　Y = " + FltToTxt(point.y);
  } catch (...) {
    return {};
  }
}

}  // namespace kq73
