#include "app/preview_labels.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "util/numfmt.hpp"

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

}  // namespace

bool LabelsOverlap(const TPreviewLabel& a, const TPreviewLabel& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<TPreviewLabel> PlaceLabels(const TPreview& preview, const TLabelMetrics& m) {
  std::vector<TPreviewLabel> placed;
  const int count = static_cast<int>(preview.points.size());
  const double width = preview.width, height = preview.height;
  for (const int i : LabelOrder(count)) {
    const TPreviewPoint& p = preview.points[static_cast<std::size_t>(i)];
    const TPoint at = preview.frame.ToPixel({p.x, p.y});
    if (!(at.x >= 0 && at.x < width && at.y >= 0 && at.y < height)) continue;  // not in the pane
    const double w = m.digitWidth * static_cast<double>(std::to_string(p.no).size()), h = std::max(m.height, 1.0);
    const double right = at.x + m.offset, left = at.x - m.offset - w;
    const double above = at.y - m.offset - h, below = at.y + m.offset;
    const TPreviewLabel places[] = {{i, right, above, right + w, above + h},
                                    {i, right, below, right + w, below + h},
                                    {i, left, above, left + w, above + h},
                                    {i, left, below, left + w, below + h}};
    const bool always = i == 0 || i == count - 1;
    const TPreviewLabel* chosen = nullptr;
    for (const TPreviewLabel& l : places) {
      if (Inside(l, width, height) && Free(l, placed)) {
        chosen = &l;
        break;
      }
    }
    if (chosen) {
      placed.push_back(*chosen);
      continue;
    }
    if (!always) continue;
    // Point 1 and the last point show even where the pane's edge cuts their number: in the
    // first free place, else below their mark, one line lower for every number in the way.
    for (const TPreviewLabel& l : places) {
      if (Free(l, placed)) {
        chosen = &l;
        break;
      }
    }
    if (chosen) {
      placed.push_back(*chosen);
      continue;
    }
    TPreviewLabel l = places[1];
    while (!Free(l, placed)) {
      l.top += h;
      l.bottom += h;
    }
    placed.push_back(l);
  }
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
