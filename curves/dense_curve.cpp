#include "curves/dense_curve.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "curves/draw_curve.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

double Largest(TPoint a) { return std::max(std::fabs(a.x), std::fabs(a.y)); }

// The length of (x, y). The dense runs are in the figure's scale (coordinates below 2^333),
// where the squares cannot overflow; a length that underflows to 0 draws no parabola.
double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Gathers segments into chains and keeps arcs, in drawing order.
class TDenseSink final : public TCurveSink {
 public:
  explicit TDenseSink(TDenseCurve& out) : out_(out) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    const TPoint a{x1, y1}, b{x2, y2};
    if (out_.items.empty() || out_.items.back().arc || !SamePlace(out_.items.back().pts.back(), a)) {
      out_.items.emplace_back();
      out_.items.back().pts.push_back(a);
    }
    // A segment whose ends are one place (the joint a routine draws from one span's end to
    // the next span's start, apart by rounding only) adds no chord: its direction is rounding
    // noise, and beside its neighbours it would read as the tip of a turn.
    std::vector<TPoint>& chain = out_.items.back().pts;
    if (chain.size() >= 2 && SamePlace(a, b)) return;
    chain.push_back(b);
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    TDenseItem item;
    item.arc = true;
    item.arcShape = TShape::Arc(cx, cy, r, sa, ea);
    out_.items.push_back(item);
  }

 private:
  TDenseCurve& out_;
};

// The angle (radians, 0..pi) between the chords a-b and b-c; 0 when either has no length.
double TurnAngle(TPoint a, TPoint b, TPoint c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
  if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) return 0;
  return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

// How far the parabola f(v) = v * (cx, cy) + D * (v^2 - v) / 2, 0 <= v <= 1, which runs from
// the chord's start to its end, strays from the chord: across it at most |D x u| / 8 (at
// v = 1/2), and along it beyond an end where the parabola turns back within the chord.
double ParabolaSag(double cx, double cy, double dx, double dy) {
  const double h = Length(cx, cy);
  if (!(h > 0)) return 0;
  const double ux = cx / h, uy = cy / h;
  const double across = std::fabs(ux * dy - uy * dx) / 8;
  const double along = ux * dx + uy * dy;
  double beyond = 0;
  if (along != 0) {
    const double v = 0.5 - h / along;  // where the distance along the chord turns back
    if (v > 0 && v < 1) {
      const double at = v * h + along * (v * v - v) / 2;
      beyond = std::max({0.0, -at, at - h});
    }
  }
  return beyond == 0 ? across : std::hypot(across, beyond);
}

// The sag of the chord a-b (first = true) or b-c from the parabola through a, b, c, taken two
// ways: by chord length (which holds where two spans of different parameter length meet) and,
// with `uniform`, by a uniform parameter (the routines step their parameter evenly within a
// span); the larger. Negative: no parabola (a chord without length, or a neighbour far shorter
// than the chord: a joint the routine draws between two spans, straight or all but without
// length, says nothing of the bend of the curve beside it). A short chord beside long ones
// (across a tip) keeps its parabolas.
double ParabolaChordSag(TPoint a, TPoint b, TPoint c, bool first, bool uniform) {
  const double h1 = Length(b.x - a.x, b.y - a.y), h2 = Length(c.x - b.x, c.y - b.y);
  if (!(h1 > 0) || !(h2 > 0) || !std::isfinite(h1 + h2)) return -1;
  const double h = first ? h1 : h2;
  const double other = first ? h2 : h1;
  if (other < kSagNeighbourMinRatio * h) return -1;
  const TPoint chord = first ? TPoint{b.x - a.x, b.y - a.y} : TPoint{c.x - b.x, c.y - b.y};
  // Uniform: D = a - 2b + c. By chord length: m2 = ((c - b) / h2 - (b - a) / h1) / (h1 + h2),
  // D = 2 m2 h^2.
  const double ux = (c.x - b.x) - (b.x - a.x), uy = (c.y - b.y) - (b.y - a.y);
  const double k = 2 * h * h / (h1 + h2);
  const double lx = k * ((c.x - b.x) / h2 - (b.x - a.x) / h1), ly = k * ((c.y - b.y) / h2 - (b.y - a.y) / h1);
  const double even = uniform ? ParabolaSag(chord.x, chord.y, ux, uy) : 0;
  const double sag = std::max(even, ParabolaSag(chord.x, chord.y, lx, ly));
  return std::isfinite(sag) ? sag : -1;
}

// True when the chord from p to q is far longer than one of length h.
bool FarLonger(const TPoint* p, TPoint q, double h) {
  return p && Length(q.x - p->x, q.y - p->y) * kSagNeighbourMinRatio > h;
}

void KeepThirds(TDenseItem& c);

// Marks the points every fit keeps and snaps indicated points; bounds each chord's sag.
void Mark(TDenseItem& c, const std::vector<TPoint>& indicated, bool closedFigure, double& maxSag) {
  const std::size_t n = c.pts.size();
  c.keep.assign(n, kFree);
  c.keep.front() = c.keep.back() = kVertex;
  c.closed = n > 2 && SamePlace(c.pts.front(), c.pts.back());
  for (TPoint& p : c.pts)
    if (IsIndicated(p, indicated, &p)) c.keep[static_cast<std::size_t>(&p - c.pts.data())] = kVertex;

  c.sag.assign(n - 1, 0.0);
  for (std::size_t s = 0; s + 1 < n; ++s) {
    const TPoint* a = s > 0 && !c.keep[s] ? &c.pts[s - 1] : nullptr;
    const TPoint* d = s + 2 < n && !c.keep[s + 1] ? &c.pts[s + 2] : nullptr;
    c.sag[s] = ChordSag(a, c.pts[s], c.pts[s + 1], d);
    maxSag = std::max(maxSag, c.sag[s]);
  }

  const double sharp = kSharpTurnDeg * kRadPerDegExact;
  for (std::size_t i = 1; i + 1 < n; ++i)
    if (!c.keep[i] && TurnAngle(c.pts[i - 1], c.pts[i], c.pts[i + 1]) > sharp) c.keep[i] = kSharpTurn;

  if (c.closed || closedFigure) KeepThirds(c);
}

// A closed chain (or any chain of a closed figure, which some kinds draw round and on over
// their start) keeps at least three pieces, whatever the tolerance: with fewer it would stop
// being a closed figure. Vertices every third of the way round do that; the way round ends
// where the chain first comes back to its start (all of it when it never does).
void KeepThirds(TDenseItem& c) {
  const std::size_t n = c.pts.size();
  if (n < 4) return;
  std::size_t inner = 0;
  for (std::size_t i = 1; i + 1 < n; ++i) inner += c.keep[i] == kVertex;
  if (inner >= 2) return;
  std::vector<double> along(n, 0.0);
  for (std::size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + std::hypot(c.pts[i].x - c.pts[i - 1].x, c.pts[i].y - c.pts[i - 1].y);
  std::size_t round = n - 1;
  for (std::size_t i = 2; i + 1 < n; ++i)
    if (SamePlace(c.pts[i], c.pts.front())) {
      round = i;
      break;
    }
  const double third = along[round] / 3;
  if (!(third > 0)) return;
  for (double at = third; at < along.back(); at += third) {
    const auto it = std::lower_bound(along.begin() + 1, along.end() - 1, at);
    c.keep[static_cast<std::size_t>(it - along.begin())] = kVertex;
  }
}

}  // namespace

bool SamePlace(TPoint a, TPoint b) {
  const double tol = kEqTol + kSamePlaceRelTol * std::max(Largest(a), Largest(b));
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

double ChordSag(const TPoint* a, TPoint b, TPoint c, const TPoint* d) {
  // A neighbour far longer than the chord while the other neighbour is not is no step of the
  // chord's even parameter (a straight joint the routine draws to the curve's start, or a span
  // of another parameter length): only its parabola by chord length holds. Where both are far
  // longer the chord crosses a tip, and both parabolas hold.
  const double h = Length(c.x - b.x, c.y - b.y);
  const bool longBefore = FarLonger(a, b, h), longAfter = d && FarLonger(&c, *d, h);
  const double before = a ? ParabolaChordSag(*a, b, c, false, !longBefore || (longAfter || !d)) : -1;
  const double after = d ? ParabolaChordSag(b, c, *d, true, !longAfter || (longBefore || !a)) : -1;
  // Two parabolas bracket the curve up to its third-order term, which their difference
  // measures; one alone gets a margin for that term.
  if (before >= 0 && after >= 0) return (std::max(before, after) + std::fabs(before - after)) * kSagModelMargin;
  if (before >= 0) return before * kOneSidedSagMargin;
  if (after >= 0) return after * kOneSidedSagMargin;
  return 0;
}

std::vector<TPoint> ScaledPoints(const TPointList& pts, int scaleExp) {
  std::vector<TPoint> out;
  const std::size_t n = std::min<std::size_t>(pts.size(), kLastPointNo);
  for (std::size_t k = 0; k < n; ++k) out.push_back({std::ldexp(pts[k].x, scaleExp), std::ldexp(pts[k].y, scaleExp)});
  std::sort(out.begin(), out.end(), [](TPoint a, TPoint b) { return a.x < b.x; });
  return out;
}

bool IsIndicated(TPoint p, const std::vector<TPoint>& indicated, TPoint* exact) {
  // indicated is sorted by x: look only at the points within the place tolerance in x.
  const double reach = kEqTol + kSamePlaceRelTol * Largest(p) * 2;
  auto it = std::lower_bound(indicated.begin(), indicated.end(), p.x - reach,
                             [](TPoint q, double x) { return q.x < x; });
  for (; it != indicated.end() && it->x <= p.x + reach; ++it)
    if (SamePlace(*it, p)) {
      if (exact) *exact = *it;
      return true;
    }
  return false;
}

TDenseCurve SampleCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, int divisions) {
  TDenseCurve out;
  TDenseSink sink(out);
  if (!DrawCurveFigureScale(routine, pts, TCurveParams{divisions, p.Crv1_a, p.Grids}, sink, out.scaleExp))
    throw std::bad_alloc();

  const std::vector<TPoint> indicated = ScaledPoints(pts, out.scaleExp);
  const int N = static_cast<int>(std::min<std::size_t>(pts.size(), kLastPointNo));
  const bool closedFigure = N >= 3 && SameAsFirst(pts, N);
  for (TDenseItem& item : out.items) {
    if (item.arc) {
      out.size = std::max(out.size, std::fabs(item.arcShape.cx) + item.arcShape.r);
      out.size = std::max(out.size, std::fabs(item.arcShape.cy) + item.arcShape.r);
      continue;
    }
    Mark(item, indicated, closedFigure, out.maxSag);
    out.points += static_cast<std::int64_t>(item.pts.size());
    for (const TPoint& q : item.pts) out.size = std::max(out.size, Largest(q));
  }
  return out;
}

}  // namespace kq73
