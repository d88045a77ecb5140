#include "curves/chains.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

#include "curves/curves.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// A line or circular arc that may join a chain. An arc runs counter-clockwise from a to b.
struct TElem {
  int entity = 0;  // position in JG.EntNo
  TPoint a, b;
  bool arc = false;
  double cx = 0, cy = 0, r = 0, start = 0, sweep = 0;  // arc: degrees, start includes the tilt
  int na = -1, nb = -1;                                // the nodes of the two ends
};

TPoint ArcPoint(const TElem& e, double deg) { return ArcPointDeg({e.cx, e.cy}, e.r, deg); }

bool Finite(std::initializer_list<double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// A circular arc record as an element: flatness 1; the tilt turns the circle, so it adds to
// both angles.
bool ArcElem(const TJwwEntArc& a, int entity, TElem& e) {
  if (!Finite({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}) || !WithinTol(a.he, 1) || !AboveTol(a.cr)) return false;
  const double sweep = ArcSweepDeg(a.sa, a.ea);
  e.entity = entity;
  e.arc = true;
  e.cx = a.cx;
  e.cy = a.cy;
  e.r = a.cr;
  e.start = a.sa + a.ka;
  e.sweep = sweep;
  e.a = ArcPoint(e, e.start);
  e.b = ArcPoint(e, e.start + sweep);
  return true;
}

std::vector<TElem> CollectElems(const TJGdata& JG) {
  std::vector<TElem> out;
  const int n = std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size()));
  for (int i = 0; i < n; ++i) {
    const TJwwEntNo& en = JG.EntNo[static_cast<std::size_t>(i)];
    if (en.yn == kEntLine && en.no >= 0 && en.no < JG.EntLineN && static_cast<std::size_t>(en.no) < JG.EntLine.size()) {
      const TJwwEntLine& l = JG.EntLine[static_cast<std::size_t>(en.no)];
      if (!Finite({l.x1, l.y1, l.x2, l.y2})) continue;
      TElem e;
      e.entity = i;
      e.a = {l.x1, l.y1};
      e.b = {l.x2, l.y2};
      out.push_back(e);
    } else if (en.yn == kEntArc && en.no >= 0 && en.no < JG.EntArcN && static_cast<std::size_t>(en.no) < JG.EntArc.size()) {
      TElem e;
      if (ArcElem(JG.EntArc[static_cast<std::size_t>(en.no)], i, e)) out.push_back(e);
    }
  }
  return out;
}

// The points where ends meet: an end joins the first node within tol of it, found through a
// grid of cells tol wide (exact coordinates when tol is 0).
class TNodes {
 public:
  explicit TNodes(double tol) : tol_(tol) {}

  int Find(TPoint p) {
    const double kx = Key(p.x), ky = Key(p.y);
    const double step = tol_ > 0 ? 1 : 0;
    for (double dx = -step; dx <= step; dx += 1)
      for (double dy = -step; dy <= step; dy += 1) {
        const auto it = cells_.find(TCell{kx + dx, ky + dy});
        if (it == cells_.end()) continue;
        for (const int n : it->second)
          if (PointsWithinTol(p.x, p.y, at_[static_cast<std::size_t>(n)].x, at_[static_cast<std::size_t>(n)].y, tol_))
            return n;
        if (step == 0) break;
      }
    const int n = static_cast<int>(at_.size());
    at_.push_back(p);
    cells_[TCell{kx, ky}].push_back(n);
    return n;
  }
  TPoint At(int n) const { return at_[static_cast<std::size_t>(n)]; }
  int Count() const { return static_cast<int>(at_.size()); }

 private:
  struct TCell {
    double x, y;
    bool operator==(const TCell&) const = default;
  };
  struct THash {
    std::size_t operator()(const TCell& c) const {
      return std::hash<double>{}(c.x) * 31u + std::hash<double>{}(c.y);
    }
  };
  double Key(double v) const { return tol_ > 0 ? std::floor(v / tol_) : v; }

  double tol_;
  std::vector<TPoint> at_;
  std::unordered_map<TCell, std::vector<int>, THash> cells_;
};

// The same shape as an earlier element: the same two nodes, and for arcs the same circle and
// middle point.
bool SameShape(const TElem& x, const TElem& y, double tol) {
  const bool sameEnds = (x.na == y.na && x.nb == y.nb) || (x.na == y.nb && x.nb == y.na);
  if (!sameEnds || x.arc != y.arc) return false;
  if (!x.arc) return true;
  const TPoint mx = ArcPoint(x, x.start + x.sweep / 2), my = ArcPoint(y, y.start + y.sweep / 2);
  return PointsWithinTol(x.cx, x.cy, y.cx, y.cy, tol) && WithinTol(x.r, y.r, tol) &&
         PointsWithinTol(mx.x, mx.y, my.x, my.y, tol);
}

// One step of a chain: an element, walked from a to b or (reversed) from b to a.
struct TStep {
  int elem;
  bool reversed;
};

// The inner points of an arc walked by a step: every kChainArcStepDeg at most, and closer where
// the chord would stray from the arc by more than tol.
void AppendArcInner(const TElem& e, bool reversed, double tol, std::vector<TPoint>& out) {
  double steps = std::ceil(e.sweep / kChainArcStepDeg);
  if (tol < e.r) {
    const double maxStepDeg = 2 * std::acos(1 - tol / e.r) / kRadPerDegExact;
    if (maxStepDeg > 0) steps = std::max(steps, std::ceil(e.sweep / maxStepDeg));
  }
  const int m = static_cast<int>(std::min(steps, static_cast<double>(kChainArcMostSteps)));
  for (int k = 1; k < m; ++k) {
    const int j = reversed ? m - k : k;
    out.push_back(ArcPoint(e, e.start + e.sweep * j / m));
  }
}

class TBuilder {
 public:
  TBuilder(std::vector<TElem> elems, double tol, TChainSet& set) : e_(std::move(elems)), tol_(tol), set_(set) {}

  void Run() {
    TNodes nodes(set_.joinTol);
    for (TElem& e : e_) {
      e.na = nodes.Find(e.a);
      e.nb = nodes.Find(e.b);
    }
    nodes_ = &nodes;
    KeepJoinable();
    at_.assign(static_cast<std::size_t>(nodes.Count()), {});
    for (int k = 0; k < static_cast<int>(e_.size()); ++k) {
      if (!use_[static_cast<std::size_t>(k)]) continue;
      at_[static_cast<std::size_t>(e_[static_cast<std::size_t>(k)].na)].push_back(k);
      at_[static_cast<std::size_t>(e_[static_cast<std::size_t>(k)].nb)].push_back(k);
    }
    for (const auto& list : at_)
      if (list.size() >= 3) ++set_.branchPoints;
    seen_.assign(e_.size(), false);
    for (int k = 0; k < static_cast<int>(e_.size()); ++k)
      if (use_[static_cast<std::size_t>(k)] && !seen_[static_cast<std::size_t>(k)]) Walk(k);
  }

 private:
  // Leaves out lines without length, full circles and later copies.
  void KeepJoinable() {
    use_.assign(e_.size(), true);
    std::unordered_map<long long, std::vector<int>> byEnds;
    for (int k = 0; k < static_cast<int>(e_.size()); ++k) {
      const TElem& e = e_[static_cast<std::size_t>(k)];
      if (e.na == e.nb) {
        use_[static_cast<std::size_t>(k)] = false;
        ++set_.zeroLength;
        continue;
      }
      auto& same = byEnds[static_cast<long long>(std::min(e.na, e.nb)) * (1LL << 31) + std::max(e.na, e.nb)];
      const bool copy = std::any_of(same.begin(), same.end(), [&](int j) {
        return SameShape(e_[static_cast<std::size_t>(j)], e, set_.joinTol);
      });
      if (copy) {
        use_[static_cast<std::size_t>(k)] = false;
        ++set_.duplicates;
      } else {
        same.push_back(k);
      }
    }
  }

  int Degree(int node) const { return static_cast<int>(at_[static_cast<std::size_t>(node)].size()); }

  // The other element at a node of degree 2.
  int Other(int node, int elem) const {
    const auto& l = at_[static_cast<std::size_t>(node)];
    return l[0] == elem ? l[1] : l[0];
  }

  // Walks from element k both ways to the ends of its chain.
  void Walk(int k) {
    std::deque<TStep> steps{{k, false}};
    seen_[static_cast<std::size_t>(k)] = true;
    bool closed = false;
    // Forward from k's end b.
    int cur = k, node = e_[static_cast<std::size_t>(k)].nb;
    while (Degree(node) == 2) {
      const int next = Other(node, cur);
      if (next == k) {
        closed = true;
        break;
      }
      if (seen_[static_cast<std::size_t>(next)]) break;
      const TElem& n = e_[static_cast<std::size_t>(next)];
      const bool rev = n.na != node;
      steps.push_back({next, rev});
      seen_[static_cast<std::size_t>(next)] = true;
      node = rev ? n.na : n.nb;
      cur = next;
    }
    // Backward from k's end a.
    cur = k;
    node = e_[static_cast<std::size_t>(k)].na;
    while (!closed && Degree(node) == 2) {
      const int prev = Other(node, cur);
      if (seen_[static_cast<std::size_t>(prev)]) break;
      const TElem& p = e_[static_cast<std::size_t>(prev)];
      const bool rev = p.nb != node;  // walked forward it must end at node
      steps.push_front({prev, rev});
      seen_[static_cast<std::size_t>(prev)] = true;
      node = rev ? p.nb : p.na;
      cur = prev;
    }
    if (steps.size() < 2) {
      ++set_.single;
      return;
    }
    Emit(steps, closed);
  }

  void Emit(const std::deque<TStep>& steps, bool closed) {
    TChain c;
    c.closed = closed;
    const TElem& first = e_[static_cast<std::size_t>(steps.front().elem)];
    c.points.push_back(nodes_->At(steps.front().reversed ? first.nb : first.na));
    c.joints.push_back(c.points.back());
    for (const TStep& s : steps) {
      const TElem& e = e_[static_cast<std::size_t>(s.elem)];
      c.entities.push_back(e.entity);
      if (e.arc) {
        AppendArcInner(e, s.reversed, tol_, c.points);
        ++c.arcs;
      }
      c.points.push_back(nodes_->At(s.reversed ? e.na : e.nb));
      c.joints.push_back(c.points.back());
    }
    c.vertices = static_cast<int>(c.points.size());
    if (c.vertices > kLastPointNo) {
      const std::vector<TPoint> all = std::move(c.points);
      ReduceChain(all, kLastPointNo, tol_, c);
      ++set_.reduced;
    }
    set_.chains.push_back(std::move(c));
  }

  std::vector<TElem> e_;
  double tol_;
  TChainSet& set_;
  TNodes* nodes_ = nullptr;
  std::vector<bool> use_, seen_;
  std::vector<std::vector<int>> at_;
};

double Dist(TPoint a, TPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// An angle relative to ref, in (-pi, pi].
double RelAngle(double a, double ref) {
  double d = std::remainder(a - ref, 2 * kPi);
  if (d <= -kPi) d += 2 * kPi;
  return d;
}

// The vertices reachable from i by one kept segment: every vertex between lies within tol of
// the line from p[i] to p[j] (the directions from p[i] that pass within tol of each vertex
// narrow to a cone) and none lies farther from p[i] than p[j] does by more than tol.
template <class F>
void ForEachReach(const std::vector<TPoint>& p, int i, double tol, F&& reach) {
  const int n = static_cast<int>(p.size());
  const TPoint o = p[static_cast<std::size_t>(i)];
  double lo = -kPi, hi = kPi, ref = 0, farthest = 0;
  bool haveRef = false;
  for (int j = i + 1; j < n; ++j) {
    const TPoint q = p[static_cast<std::size_t>(j)];
    const double d = Dist(o, q);
    if (d > tol && !haveRef) {
      ref = std::atan2(q.y - o.y, q.x - o.x);
      haveRef = true;
    }
    const double a = haveRef && d > 0 ? RelAngle(std::atan2(q.y - o.y, q.x - o.x), ref) : 0;
    const bool inCone = d <= tol ? farthest <= tol : (a >= lo && a <= hi);
    if (inCone && farthest <= d + tol) reach(j);
    if (d > tol) {
      const double w = std::asin(tol / d);
      lo = std::max(lo, a - w);
      hi = std::min(hi, a + w);
      if (lo > hi) return;  // no later vertex can be reached
    }
    farthest = std::max(farthest, d);
  }
}

}  // namespace

int TChainSet::Points() const {
  int n = 0;
  for (const TChain& c : chains) n += static_cast<int>(c.points.size());
  return n;
}

std::vector<int> ReducePolyline(const std::vector<TPoint>& p, double tol) {
  const int n = static_cast<int>(p.size());
  if (n <= 2) {
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) all[static_cast<std::size_t>(k)] = k;
    return all;
  }
  // Fewest segments from vertex 0 to each vertex, over the segments ForEachReach allows
  // (always at least the next vertex).
  std::vector<int> count(static_cast<std::size_t>(n), n + 1), from(static_cast<std::size_t>(n), -1);
  count[0] = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const int ci = count[static_cast<std::size_t>(i)];
    const auto relax = [&](int j) {
      if (ci + 1 < count[static_cast<std::size_t>(j)]) {
        count[static_cast<std::size_t>(j)] = ci + 1;
        from[static_cast<std::size_t>(j)] = i;
      }
    };
    relax(i + 1);
    ForEachReach(p, i, tol, relax);
  }
  std::vector<int> kept;
  for (int j = n - 1; j >= 0; j = from[static_cast<std::size_t>(j)]) kept.push_back(j);
  std::reverse(kept.begin(), kept.end());
  return kept;
}

namespace {

// Collects the segments a curve draws, in order.
class TSegments final : public TCurveSink {
 public:
  std::vector<TPoint> from, to;

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    from.push_back({x1, y1});
    to.push_back({x2, y2});
  }
  void OnArc(double, double, double, double, double) override {}
};

double ToSegment(TPoint q, TPoint a, TPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// The nearest of segments [lo, hi) to q.
double Nearest(TPoint q, const std::vector<TPoint>& a, const std::vector<TPoint>& b, std::size_t lo, std::size_t hi) {
  double d = HUGE_VAL;
  for (std::size_t s = lo; s < hi && s < a.size(); ++s) d = std::min(d, ToSegment(q, a[s], b[s]));
  return d;
}

// The largest distance of points q[lo .. hi) from segments lo2 .. hi2 of a-b.
double FarthestFrom(const std::vector<TPoint>& q, std::size_t lo, std::size_t hi, const std::vector<TPoint>& a,
                    const std::vector<TPoint>& b, std::size_t lo2, std::size_t hi2) {
  double worst = 0;
  for (std::size_t i = lo; i < hi; ++i) worst = std::max(worst, Nearest(q[i], a, b, lo2, hi2));
  return worst;
}

}  // namespace

double SplineDeviation(const std::vector<TPoint>& p, const std::vector<int>& kept, double stopAbove) {
  // The spline is drawn straight from the kept vertices (at most kLastPointNo of them).
  if (kept.size() < 2 || kept.size() > static_cast<std::size_t>(kLastPointNo)) return HUGE_VAL;
  TFigure fig;
  fig.N = static_cast<int>(kept.size());
  for (int k = 1; k <= fig.N; ++k) fig.P[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(kept[static_cast<std::size_t>(k - 1)])];
  const TPoint first = fig.P[1], last = fig.P[static_cast<std::size_t>(fig.N)];
  fig.closed = PointsWithinTol(first.x, first.y, last.x, last.y);
  TSegments curve;
  const TCurveParams params{kChainMeasureDivisions, 0.5, nullptr};
  try {
    CrvParaSpline(fig, params, curve);
  } catch (...) {
    return HUGE_VAL;
  }
  const std::size_t spans = kept.size() - 1, per = static_cast<std::size_t>(kChainMeasureDivisions);
  std::vector<TPoint> ca, cb;  // the chain's own segments
  for (std::size_t k = 0; k + 1 < p.size(); ++k) {
    ca.push_back(p[k]);
    cb.push_back(p[k + 1]);
  }
  const bool aligned = curve.from.size() == spans * per;
  double worst = 0;
  // Each span of the curve is compared with the stretch of chain between its two kept
  // vertices, and its neighbours; a curve that drew another number of segments is compared
  // whole.
  for (std::size_t k = 0; k < spans; ++k) {
    const std::size_t c0 = aligned ? (k > 0 ? k - 1 : 0) * per : 0;
    const std::size_t c1 = aligned ? std::min(spans, k + 2) * per : curve.from.size();
    const std::size_t p0 = static_cast<std::size_t>(kept[k > 0 ? k - 1 : 0]);
    const std::size_t p1 = static_cast<std::size_t>(kept[std::min(spans, k + 2)]);
    worst = std::max(worst, FarthestFrom(p, static_cast<std::size_t>(kept[k]), static_cast<std::size_t>(kept[k + 1]) + 1,
                                         curve.from, curve.to, c0, c1));
    const std::size_t s0 = aligned ? k * per : 0, s1 = aligned ? (k + 1) * per : curve.from.size();
    worst = std::max(worst, FarthestFrom(curve.to, s0, std::min(s1, curve.to.size()), ca, cb, aligned ? p0 : 0,
                                         aligned ? p1 : ca.size()));
    if (worst > stopAbove) break;
  }
  return worst;
}

namespace {

// The turn at vertex i (degrees): how far the chain's direction changes there.
double TurnDeg(const std::vector<TPoint>& p, std::size_t i) {
  const double a = std::atan2(p[i].y - p[i - 1].y, p[i].x - p[i - 1].x);
  const double b = std::atan2(p[i + 1].y - p[i].y, p[i + 1].x - p[i].x);
  return std::fabs(RelAngle(b, a)) / kRadPerDegExact;
}

// The vertices that every reduction keeps: both ends and every corner (a turn beyond
// kSharpTurnDeg), ascending.
std::vector<int> FixedVertices(const std::vector<TPoint>& p) {
  std::vector<int> fixed{0};
  for (std::size_t i = 1; i + 1 < p.size(); ++i)
    if (TurnDeg(p, i) > kSharpTurnDeg) fixed.push_back(static_cast<int>(i));
  fixed.push_back(static_cast<int>(p.size()) - 1);
  return fixed;
}

// `count` vertices of a chain (along: each vertex's distance from the start), spread evenly along it between the fixed vertices (each
// stretch between two of them gets inner vertices in proportion to its length).
std::vector<int> EvenVertices(const std::vector<double>& along, const std::vector<int>& fixed, int count) {
  const std::size_t stretches = fixed.size() - 1;
  const int inner = std::max(0, count - static_cast<int>(fixed.size()));
  const double total = along.back();
  std::vector<int> share(stretches, 0);
  std::vector<std::pair<double, std::size_t>> rest;
  int given = 0;
  for (std::size_t j = 0; j < stretches; ++j) {
    const double want = total > 0 ? inner * (along[static_cast<std::size_t>(fixed[j + 1])] - along[static_cast<std::size_t>(fixed[j])]) / total : 0;
    share[j] = static_cast<int>(std::floor(want));
    given += share[j];
    rest.push_back({want - share[j], j});
  }
  std::sort(rest.begin(), rest.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  for (std::size_t r = 0; given < inner && r < rest.size(); ++r, ++given) ++share[rest[r].second];
  std::vector<int> kept{fixed[0]};
  for (std::size_t j = 0; j < stretches; ++j) {
    const int a = fixed[j], b = fixed[j + 1];
    const double sa = along[static_cast<std::size_t>(a)], sb = along[static_cast<std::size_t>(b)];
    int i = a;
    for (int q = 1; q <= share[j]; ++q) {
      const double target = sa + (sb - sa) * q / (share[j] + 1);
      while (i + 1 < b && std::fabs(along[static_cast<std::size_t>(i + 1)] - target) <= std::fabs(along[static_cast<std::size_t>(i)] - target)) ++i;
      if (i > kept.back() && i < b) kept.push_back(i);
    }
    kept.push_back(b);
  }
  return kept;
}

// The fewest vertices spread evenly between the corners (fixed) through which the spline stays
// within tol. The spline's deviation does not fall steadily with their number: the kept
// vertices are vertices of the chain, so their steps along it differ by up to one of the
// chain's own, and the spline, stepping its parameter evenly from point to point, swings more
// at some numbers than at fewer. So every number up to most is tried from the fewest up (each
// measure stops at the first stretch beyond tol); when none stays within it, the number whose
// spline strays least.
std::vector<int> EvenReduction(const std::vector<TPoint>& p, const std::vector<int>& fixed, int most, double tol) {
  std::vector<double> along(p.size(), 0);
  for (std::size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  const int fewest = std::max(2, static_cast<int>(fixed.size()));
  for (int count = fewest; count <= most; ++count) {
    std::vector<int> k = EvenVertices(along, fixed, count);
    if (SplineDeviation(p, k, tol) <= tol) return k;
  }
  std::vector<int> kept;
  double least = HUGE_VAL;
  for (int count = fewest; count <= most; ++count) {
    std::vector<int> k = EvenVertices(along, fixed, count);
    const double d = SplineDeviation(p, k);
    if (d < least) least = d, kept = std::move(k);
  }
  return kept;
}

// How far the polyline through the kept vertices strays from the chain.
double PolylineStray(const std::vector<TPoint>& p, const std::vector<int>& kept) {
  double stray = 0;
  for (std::size_t k = 0; k + 1 < kept.size(); ++k)
    for (int i = kept[k]; i <= kept[k + 1]; ++i)
      stray = std::max(stray, ToSegment(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(kept[k])], p[static_cast<std::size_t>(kept[k + 1])]));
  return stray;
}

}  // namespace

void ReduceChain(const std::vector<TPoint>& p, int most, double tol, TChain& c) {
  std::vector<int> kept;
  const std::vector<int> fixed = FixedVertices(p);
  if (static_cast<int>(fixed.size()) > most) {
    // More corners than a curve takes: the finest polyline reduction to few enough.
    double t = tol * kChainReduceShare;
    kept = ReducePolyline(p, t);
    for (int k = 0; static_cast<int>(kept.size()) > most && k < 200; ++k) kept = ReducePolyline(p, t *= kChainReduceStep);
    c.reducedWithin = t;
  } else {
    kept = EvenReduction(p, fixed, most, tol);
    c.reducedWithin = 0;
  }
  c.deviation = SplineDeviation(p, kept);
  c.points.clear();
  for (const int k : kept) c.points.push_back(p[static_cast<std::size_t>(k)]);
  if (c.reducedWithin == 0) c.reducedWithin = PolylineStray(p, kept);
}

TChainSet BuildChains(const TJGdata& JG, double tol) {
  TChainSet set;
  try {
    std::vector<TElem> elems = CollectElems(JG);
    if (elems.empty()) return set;
    double x0 = elems[0].a.x, x1 = x0, y0 = elems[0].a.y, y1 = y0;
    for (const TElem& e : elems)
      for (const TPoint q : {e.a, e.b}) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
      }
    set.size = std::hypot(x1 - x0, y1 - y0);
    set.joinTol = std::isfinite(set.size) ? kChainJoinRel * set.size : 0;
    TBuilder(std::move(elems), tol, set).Run();
  } catch (...) {
    set = TChainSet{};  // out of memory: no chains, the selection stays as it is
  }
  return set;
}

}  // namespace kq73
