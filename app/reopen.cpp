#include "app/reopen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "util/tolerances.hpp"

namespace kq73 {

namespace {

double SizeOf(const std::vector<TPoint>& p) {
  if (p.empty()) return 0;
  double x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
  for (const TPoint q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return std::hypot(x1 - x0, y1 - y0);
}

// Which chain joint joint i of the recorded curve lies on: the chain read forward or backward,
// and a closed chain from any of its joints.
struct TAlignment {
  std::int64_t shapes = 0, start = 0;
  bool backward = false, closed = false;
  std::size_t At(std::int64_t i) const {
    std::int64_t k = backward ? start - i : start + i;
    if (closed) k = ((k % shapes) + shapes) % shapes;
    return static_cast<std::size_t>(k);
  }
};

bool Verify(const std::vector<TPoint>& drawn, const TChain& chain, const TAlignment& al, const TSimilarity& s, double tol) {
  if (static_cast<std::int64_t>(drawn.size()) != al.shapes + 1) return false;
  for (std::int64_t i = 0; i <= al.shapes; ++i) {
    const TPoint p = s.Apply(drawn[static_cast<std::size_t>(i)]);
    const TPoint q = chain.joints[al.At(i)];
    if (!PointsWithinTol(p.x, p.y, q.x, q.y, tol)) return false;
  }
  return true;
}

// The move that takes the record's samples (from) onto the chain's joints in the alignment al
// within tol, checked on every joint of the redrawn curve (drawn once, kept for the next
// alignment), when there is one.
bool FitsAlignment(const TCurveRecord& r, const TChain& chain, const TAlignment& al, double tol,
                   const std::vector<TPoint>& from, const TRedrawJoints& redraw,
                   std::optional<std::vector<TPoint>>& drawn, TSimilarity& move) {
  std::vector<TPoint> to(from.size());
  for (std::size_t k = 0; k < from.size(); ++k) to[k] = chain.joints[al.At(r.print.samples[k].index)];
  TSimilarity s;
  double worst = 0;
  if (!FitSimilarity(from, to, s, worst) || !(worst <= tol)) return false;
  if (!drawn) drawn = redraw(r);
  if (!Verify(*drawn, chain, al, s, tol)) return false;
  move = s;
  return true;
}

// The move that takes the record's curve onto the chain, when there is one.
bool Matches(const TCurveRecord& r, const TChain& chain, double tol, const TRedrawJoints& redraw, TSimilarity& move) {
  const std::int64_t shapes = r.print.Shapes();
  if (!r.print.connected || shapes != static_cast<std::int64_t>(chain.entities.size()) ||
      r.print.arcs != chain.arcs || r.print.samples.size() < 2 ||
      chain.joints.size() != static_cast<std::size_t>(shapes) + 1)
    return false;
  std::vector<TPoint> from;
  for (const TJointSample& s : r.print.samples) from.push_back(s.at);
  std::optional<std::vector<TPoint>> drawn;
  const std::int64_t starts = chain.closed ? shapes : 1;
  for (std::int64_t start = 0; start < starts; ++start)
    for (const bool backward : {false, true}) {
      const TAlignment al{shapes, chain.closed ? start : (backward ? shapes : 0), backward, chain.closed};
      if (FitsAlignment(r, chain, al, tol, from, redraw, drawn, move)) return true;
    }
  return false;
}

}  // namespace

TReopen FindRecordedCurve(const TChain& chain, const std::vector<TCurveRecord>& history, const TRedrawJoints& redraw) {
  TReopen found;
  try {
    const double tol = kReopenMatchRel * SizeOf(chain.joints);
    if (!(tol > 0) || !std::isfinite(tol)) return found;
    for (int k = static_cast<int>(history.size()) - 1; k >= 0; --k) {
      if (Matches(history[static_cast<std::size_t>(k)], chain, tol, redraw, found.move)) {
        found.record = k;
        return found;
      }
    }
  } catch (...) {
    found = TReopen{};  // out of memory: the chain is taken as it is
  }
  return found;
}

std::vector<TPoint> MovedPoints(const TCurveRecord& r, const TSimilarity& move) {
  std::vector<TPoint> out;
  out.reserve(r.points.size());
  for (const TPoint p : r.points) out.push_back(move.Apply(p));
  return out;
}

}  // namespace kq73
