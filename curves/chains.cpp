#include "curves/chains.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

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
      double used = 0;
      c.points = ReduceToAtMost(c.points, kLastPointNo, tol_ * kChainReduceShare, used);
      c.reducedWithin = used;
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

std::vector<TPoint> ReduceToAtMost(const std::vector<TPoint>& p, int most, double tol, double& usedTol) {
  const auto pick = [&p](const std::vector<int>& idx) {
    std::vector<TPoint> out;
    out.reserve(idx.size());
    for (const int k : idx) out.push_back(p[static_cast<std::size_t>(k)]);
    return out;
  };
  std::vector<int> best = ReducePolyline(p, tol);
  usedTol = tol;
  if (static_cast<int>(best.size()) <= most) return pick(best);
  // Too many even so: the smallest tolerance that gives few enough, by bisection between one
  // that gives too many and one that gives few enough.
  double lo = tol, hi = tol;
  for (int k = 0; k < 64; ++k) {
    hi *= 2;
    best = ReducePolyline(p, hi);
    if (static_cast<int>(best.size()) <= most) break;
  }
  for (int k = 0; k < 24; ++k) {
    const double mid = std::sqrt(lo * hi);
    const std::vector<int> r = ReducePolyline(p, mid);
    if (static_cast<int>(r.size()) <= most) {
      hi = mid;
      best = r;
    } else {
      lo = mid;
    }
  }
  usedTol = hi;
  return pick(best);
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
