#include "curves/chain_fit.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "util/tolerances.hpp"

namespace kq73 {

namespace {


TPoint Sub(TPoint a, TPoint b) { return {a.x - b.x, a.y - b.y}; }
TPoint Add(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
TPoint Scale(TPoint a, double k) { return {a.x * k, a.y * k}; }
double Len(TPoint a) { return std::hypot(a.x, a.y); }
TPoint Unit(TPoint a) {
  const double l = Len(a);
  return l > 0 ? TPoint{a.x / l, a.y / l} : TPoint{};
}
// The signed angle (radians, -pi..pi) that turns u into v.
double AngleFrom(TPoint u, TPoint v) { return std::atan2(Cross(u, v), Dot(u, v)); }
TPoint Rotate(TPoint u, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {u.x * c - u.y * s, u.x * s + u.y * c};
}

// Tangents of the parabola through a, b, c (parameter: chord length), measured from b so that
// large coordinates keep their precision: at a, at b and at c.
TPoint TangentFirst(TPoint a, TPoint b, TPoint c) {
  const TPoint u = Sub(b, a), v = Sub(c, b);
  const double h1 = Len(u), h2 = Len(v), s = h1 + h2;
  if (h1 == 0 || h2 == 0) return Unit(Sub(c, a));
  return Unit(Sub(Scale(u, (2 * h1 + h2) / (h1 * s)), Scale(v, h1 / (h2 * s))));
}
TPoint TangentMiddle(TPoint a, TPoint b, TPoint c) {
  const TPoint u = Sub(b, a), v = Sub(c, b);
  const double h1 = Len(u), h2 = Len(v), s = h1 + h2;
  if (h1 == 0 || h2 == 0) return Unit(Sub(c, a));
  return Unit(Add(Scale(u, h2 / (h1 * s)), Scale(v, h1 / (h2 * s))));
}
TPoint TangentLast(TPoint a, TPoint b, TPoint c) {
  const TPoint u = Sub(b, a), v = Sub(c, b);
  const double h1 = Len(u), h2 = Len(v), s = h1 + h2;
  if (h1 == 0 || h2 == 0) return Unit(Sub(c, a));
  return Unit(Sub(Scale(v, (h1 + 2 * h2) / (h2 * s)), Scale(u, h2 / (h1 * s))));
}

// One fitted piece in coordinates relative to an origin: a straight segment a-b, or an arc
// from a to b about c with radius r, turning counter-clockwise (dir = 1) or clockwise (-1).
struct TPiece {
  bool line = true;
  TPoint a, b, c;
  double r = 0, sweep = 0;  // sweep in radians, 0..kMaxArcSweep
  int dir = 1;
  TPoint endTangent;        // the direction at b
};

// The arc from a, leaving in direction t (unit), to b; a straight segment when it is nearly
// straight. No piece when a and b coincide or the arc would sweep too far.
std::optional<TPiece> ArcFrom(TPoint a, TPoint t, TPoint b) {
  const TPoint v = Sub(b, a);
  const double len = Len(v);
  if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
  const double theta = AngleFrom(t, v);
  if (2 * std::fabs(theta) > kMaxArcSweepDeg * kRadPerDegExact) return std::nullopt;
  TPiece p;
  p.a = a, p.b = b;
  p.endTangent = Rotate(t, 2 * theta);
  const double s2 = 2 * std::sin(theta);
  if (std::fabs(s2) * kMaxArcRadiusPerChord < 1) return p;  // straight
  const double r = len / s2;                                 // signed: positive turns left
  p.line = false;
  p.c = Add(a, Scale(TPoint{-t.y, t.x}, r));
  p.r = std::fabs(r);
  p.dir = r > 0 ? 1 : -1;
  p.sweep = 2 * std::fabs(theta);
  return p;
}

class TFitter {
 public:
  // arcs: the chain's sharp turns are vertices too (an arc pair cannot follow them).
  TFitter(const TDenseItem& c, double tol, TCurveSink& sink, bool arcs)
      : c_(c), pts_(c.pts), sag_(c.sag), tol_(tol), sink_(sink), next_(c.pts.size()) {
    // next_[s]: the first vertex at or after s (the last point is always one), found once so
    // that each piece finds its bound in constant time.
    const std::size_t n = pts_.size();
    next_[n - 1] = n - 1;
    for (std::size_t s = n - 1; s-- > 0;) next_[s] = c.keep[s] == kVertex || (arcs && c.keep[s]) ? s : next_[s + 1];
  }

  // Greedy: from each vertex, the farthest chain point that the next fit reaches, up to the
  // next kept point.
  template <class Fits, class Emit>
  double Run(Fits fits, Emit emit) {
    for (std::size_t i = 0; i + 1 < pts_.size();) {
      const std::size_t good = Reach(i, fits);
      emit(i, good);
      i = good;
    }
    return max_;
  }

  // The farthest chain point, up to the next kept one, that a piece from chain point i
  // reaches (found by a growing step, then halving, as in Run).
  template <class Fits>
  std::size_t Reach(std::size_t i, Fits fits) {
    const std::size_t end = next_[i + 1];
    std::size_t good = i + 1, bad = end + 1;
    for (std::size_t step = 2; good < end; step *= 2) {
      const std::size_t j = std::min(i + step, end);
      if (!fits(i, j)) {
        bad = j;
        break;
      }
      good = j;
    }
    while (bad - good > 1 && bad <= end) {
      const std::size_t mid = good + (bad - good) / 2;
      (fits(i, mid) ? good : bad) = mid;
    }
    return good;
  }

  // The fewest shapes from the first chain point to the last by the shortest path through the
  // chain points, where a piece from i reaches as far as `one` (one shape) or `two` (two
  // shapes) reach from i.
  template <class One, class Two>
  std::int64_t Fewest(One one, Two two) {
    const std::size_t n = pts_.size();
    constexpr std::int64_t kNone = INT64_MAX;
    std::vector<std::int64_t> best(n, kNone);
    best[0] = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (best[i] == kNone) continue;
      const std::size_t r1 = Reach(i, one);
      const std::size_t r2 = std::max(r1, Reach(i, two));
      for (std::size_t j = i + 1; j <= r2; ++j) best[j] = std::min(best[j], best[i] + (j <= r1 ? 1 : 2));
    }
    return best[n - 1];
  }

  // Straight segments between chain points. The curve between two chain points strays from
  // their chord by at most the chord's sag, and the chord from the segment by at most the
  // larger distance of its ends (the distance to a segment is convex): their sum bounds how far
  // the curve strays from the segment over the chord.
  bool LineFits(std::size_t i, std::size_t j, double* worst) const {
    const double m = LineDeviation(i, j, tol_);
    if (!(m <= tol_)) return false;
    if (worst) *worst = m;
    return true;
  }
  // The measure of LineFits; stops as soon as it passes `stop`.
  double LineDeviation(std::size_t i, std::size_t j, double stop) const {
    double m = 0, prev = 0;
    for (std::size_t s = i; s < j; ++s) {
      const double next = s + 1 == j ? 0 : DistanceToSegment(pts_[s + 1], pts_[i], pts_[j]);
      const double d = std::max(prev, next) + sag_[s];
      if (!(d <= stop)) return d;
      m = std::max(m, d);
      prev = next;
    }
    return m;
  }
  void EmitLine(std::size_t i, std::size_t j) {
    // A piece beyond the tolerance (a chord the dense run could not refine further) is still
    // drawn, and its deviation reported.
    max_ = std::max(max_, LineDeviation(i, j, INFINITY));
    sink_.Line(pts_[i].x, pts_[i].y, pts_[j].x, pts_[j].y);
  }

  // One arc (or segment) from chain point i, leaving in the curve's direction there, to chain
  // point j, arriving in the curve's direction there: a pair of arcs that would lie on one
  // circle or one line is drawn as this one piece.
  bool SingleFits(std::size_t i, std::size_t j, double* worst, TPiece* out) {
    const TPoint o = pts_[i];
    const auto p = ArcFrom({0, 0}, Tangent(i, false), Sub(pts_[j], o));
    if (!p) return false;
    if (std::fabs(AngleFrom(p->endTangent, Tangent(j, true))) > kCornerDeg * kRadPerDegExact / 2) return false;
    if (!Within(*p, i, i + 1, j, o)) return false;
    const double m = Intervals(i, j, j, *p, *p, 0);
    if (!(m <= tol_)) return false;
    if (worst) *worst = m;
    if (out) *out = *p;
    return true;
  }

  // The circle through 0 and b (relative to chain point i) on which the joints of all arc pairs
  // from chain point i to j lie: centre c and signed radius R, or a straight line along b.
  struct TJointCircle {
    TPoint ub, c;
    double R = 0;
    bool straight = false;
  };

  // Where the chain from chain point i to j crosses the joint circle nearest the middle of the
  // chain points: the chord k-(k+1) and the fraction u along it; none when it does not cross.
  std::optional<std::pair<std::size_t, double>> JointCrossing(std::size_t i, std::size_t j, const TJointCircle& jc) const {
    const TPoint o = pts_[i];
    const double mid = (static_cast<double>(i) + static_cast<double>(j)) / 2;
    std::optional<std::pair<std::size_t, double>> at;
    auto consider = [&](std::size_t k, double u) {
      if (!(u >= 0 && u <= 1)) return;
      if (!at || std::fabs(static_cast<double>(k) + u - mid) < std::fabs(static_cast<double>(at->first) + at->second - mid))
        at = std::pair{k, u};
    };
    for (std::size_t k = i; k < j; ++k) {
      const TPoint A = Sub(pts_[k], o), B = Sub(pts_[k + 1], o), d = Sub(B, A);
      const double a = Dot(d, d);
      if (!(a > 0)) continue;
      if (jc.straight) {
        const double sa = Cross(jc.ub, A), sb = Cross(jc.ub, B);
        if (k == i || k + 1 == j || (sa > 0) == (sb > 0) || sa == sb) continue;
        consider(k, sa / (sa - sb));
      } else if (k == i && k + 1 == j) {
        continue;  // both ends lie on the circle: no joint between them
      } else if (k == i) {
        consider(k, -2 * Dot(d, Sub(A, jc.c)) / a);  // A = 0 lies on the circle: the other crossing
      } else if (k + 1 == j) {
        consider(k, 1 - 2 * Dot(d, Sub(B, jc.c)) / a);  // B = b lies on the circle
      } else {
        const TPoint ac = Sub(A, jc.c);
        const double beta = Dot(d, ac), dist = Len(ac);
        const double disc = beta * beta - a * ((dist - std::fabs(jc.R)) * (dist + std::fabs(jc.R)));
        if (disc < 0) continue;
        const double root = std::sqrt(disc);
        consider(k, (-beta - root) / a);
        consider(k, (-beta + root) / a);
      }
    }
    return at;
  }

  // The joint of the arc pair from chain point i to j (relative to chain point i), and k: the
  // chain points up to k come before it.
  TPoint Joint(std::size_t i, std::size_t j, const TJointCircle& jc, TPoint b, double h, std::size_t& k) const {
    const TPoint o = pts_[i];
    if (const auto at = JointCrossing(i, j, jc)) {
      k = at->first;
      const TPoint A = Sub(pts_[k], o), B = Sub(pts_[k + 1], o);
      return Add(A, Scale(Sub(B, A), at->second));
    }
    k = i;
    const double len = Len(b);
    const TPoint nb{-jc.ub.y, jc.ub.x};
    // No chain point between: the circle's point halfway between the two.
    if (j == i + 1) return Add(Scale(b, 0.5), Scale(nb, -len / 2 * std::tan(h / 2)));
    // The chain touches the circle without crossing it (it follows the circle closely): the
    // point of the circle nearest to the chain point nearest to it.
    double best = INFINITY;
    for (std::size_t q = i + 1; q < j; ++q) {
      const TPoint A = Sub(pts_[q], o);
      const double g = jc.straight ? std::fabs(Cross(jc.ub, A)) : std::fabs(Len(Sub(A, jc.c)) - std::fabs(jc.R));
      if (g < best) best = g, k = q;
    }
    const TPoint A = Sub(pts_[k], o);
    return jc.straight ? Sub(A, Scale(nb, Cross(jc.ub, A))) : Add(jc.c, Scale(Unit(Sub(A, jc.c)), std::fabs(jc.R)));
  }

  // A pair of arcs from chain point i to chain point j, meeting at a point of the chain.
  bool BiarcFits(std::size_t i, std::size_t j, double* worst, TPiece* out) {
    const TPoint o = pts_[i];
    const TPoint b = Sub(pts_[j], o);
    const TPoint t0 = Tangent(i, false), t1 = Tangent(j, true);
    const double len = Len(b);
    if (!(len > 0)) return false;
    // The joints of all arc pairs from (0, t0) to (b, t1) lie on one circle through 0 and b,
    // which leaves 0 turned by -h from the chord (a straight line when h is about 0). The joint
    // taken is where the chain crosses that circle, nearest the middle of the chain points.
    const double h = AngleFrom(t0, t1) / 2;
    TJointCircle jc;
    jc.ub = Scale(b, 1 / len);
    jc.straight = std::fabs(2 * std::sin(h)) * kMaxArcRadiusPerChord < 1;
    const TPoint d0 = Rotate(jc.ub, -h);
    jc.R = jc.straight ? 0 : len / (2 * std::sin(h));
    jc.c = Scale(TPoint{-d0.y, d0.x}, jc.R);
    std::size_t k = i;
    const TPoint joint = Joint(i, j, jc, b, h, k);
    const auto first = ArcFrom({0, 0}, t0, joint);
    if (!first) return false;
    const auto second = ArcFrom(joint, first->endTangent, b);
    if (!second) return false;
    // The pair ends in the curve's own direction (a check on rounding only).
    if (std::fabs(AngleFrom(second->endTangent, t1)) > kCornerDeg * kRadPerDegExact / 2) return false;
    if (!Within(*first, i, i + 1, k + 1, o) || !Within(*second, i, k + 1, j, o)) return false;
    // Where the joint does not lie on the chord it falls in, the chord is that much farther.
    const double off = DistanceToSegment(joint, Sub(pts_[k], o), Sub(pts_[k + 1], o));
    const double m = Intervals(i, j, k, *first, *second, off);
    if (!(m <= tol_)) return false;
    if (worst) *worst = m;
    if (out) out[0] = *first, out[1] = *second;
    return true;
  }
  void EmitBiarc(std::size_t i, std::size_t j) {
    TPiece pair[2];
    double worst = 0;
    if (SingleFits(i, j, &worst, pair)) {
      max_ = std::max(max_, worst);
      Draw(pair[0], pts_[i]);
      return;
    }
    if (!BiarcFits(i, j, &worst, pair)) {
      // Two neighbouring points no arc pair joins (a cusp of the curve): a straight segment.
      EmitLine(i, j);
      return;
    }
    max_ = std::max(max_, worst);
    for (const TPiece& p : pair) Draw(p, pts_[i]);
  }

 private:
  std::size_t Ring() const { return pts_.size() - 1; }
  // The chain point k steps from s (negative: before), wrapping round a closed chain; none
  // beyond the ends of an open one.
  std::optional<TPoint> At(std::size_t s, long k) const {
    const long n = static_cast<long>(pts_.size());
    long q = static_cast<long>(s) + k;
    if (c_.closed) {
      const long ring = static_cast<long>(Ring());
      q = ((q % ring) + ring) % ring;
    } else if (q < 0 || q >= n) {
      return std::nullopt;
    }
    return pts_[static_cast<std::size_t>(q)];
  }

  // The curve's direction at chain point s, arriving (in = true) or leaving. At a kept point
  // the directions from either side are compared: if they differ by more than kCornerDeg the
  // point is a corner and each side keeps its own.
  TPoint Tangent(std::size_t s, bool in) const {
    const TPoint p = pts_[s];
    const auto b1 = At(s, -1), f1 = At(s, 1);
    const bool end = !c_.closed && (s == 0 || s + 1 == pts_.size());
    if (end || c_.keep[s]) {
      if (const auto side = SideTangent(s, in)) return *side;
    }
    return TangentMiddle(*b1, p, *f1);
  }

  // At a chain's end or a kept point s: the one direction there is, or each side's own where
  // the two differ by more than kCornerDeg (a corner); none where they agree.
  std::optional<TPoint> SideTangent(std::size_t s, bool in) const {
    const TPoint p = pts_[s];
    const auto b1 = At(s, -1), b2 = At(s, -2), f1 = At(s, 1), f2 = At(s, 2);
    std::optional<TPoint> back, fwd;
    if (b1) back = b2 ? TangentLast(*b2, *b1, p) : Unit(Sub(p, *b1));
    if (f1) fwd = f2 ? TangentFirst(p, *f1, *f2) : Unit(Sub(*f1, p));
    if (!back) return fwd ? *fwd : TPoint{1, 0};
    if (!fwd) return *back;
    if (std::fabs(AngleFrom(*back, *fwd)) > kCornerDeg * kRadPerDegExact) return in ? *back : *fwd;
    return std::nullopt;
  }

  // Every chain point from s0 up to (not including) s1 lies within the tolerance of the piece,
  // and, on an arc, the points advance along it in order and in small steps. The distances
  // are kept in dist_ (indexed from the piece's first point i0) for Intervals.
  bool Within(const TPiece& p, std::size_t i0, std::size_t s0, std::size_t s1, TPoint o) {
    if (dist_.size() < s1 - i0 + 1) dist_.resize(s1 - i0 + 1);
    if (p.line) {
      for (std::size_t s = s0; s < s1; ++s) {
        const double d = DistanceToSegment(Sub(pts_[s], o), p.a, p.b);
        if (!(d <= tol_)) return false;
        dist_[s - i0] = d;
      }
      return true;
    }
    const TPoint ra = Sub(p.a, p.c);
    const double maxStep = kMaxArcStepDeg * kRadPerDegExact, slack = tol_ / p.r;
    double prev = 0;
    for (std::size_t s = s0; s < s1; ++s) {
      const TPoint q = Sub(Sub(pts_[s], o), p.c);
      const double phi = p.dir * AngleFrom(ra, q);
      if (phi < prev - slack || phi - prev > maxStep) return false;
      double d;
      if (phi >= 0 && phi <= p.sweep)
        d = std::fabs(Len(q) - p.r);
      else
        d = std::min(Len(Sub(Add(q, p.c), p.a)), Len(Sub(Add(q, p.c), p.b)));
      if (!(d <= tol_)) return false;
      dist_[s - i0] = d;
      prev = std::max(prev, phi);
    }
    return p.sweep - prev <= maxStep;
  }

  // How far the curve strays from the pieces over the chords from chain point i to j: first
  // covers the chords before k, second those after, the chord k-(k+1) holds the joint (off:
  // how far the joint lies from that chord). Each chord: how far it strays from its piece, plus
  // its sag. From a segment the chord strays at most as far as its farther end (the distance to
  // a segment is convex); from an arc's circle outwards as far as its farther end too, inwards
  // as far as its nearest point to the centre lies inside the circle. The chord of the joint
  // is bounded more loosely: its ends' distances plus how far a chord of its length bows inside
  // either circle, plus off.
  double Intervals(std::size_t i, std::size_t j, std::size_t k, const TPiece& first, const TPiece& second,
                   double off) const {
    auto bow = [](const TPiece& p, double len) { return p.line ? 0.0 : len * len / (8 * p.r); };
    const TPoint o = pts_[i];
    double m = 0;
    for (std::size_t s = i; s < j; ++s) {
      const double a = s == i ? 0 : dist_[s - i], b = s + 1 == j ? 0 : dist_[s + 1 - i];
      double chord = std::max(a, b);
      if (s == k) {
        const double len = Len(Sub(pts_[s + 1], pts_[s]));
        chord += std::max(bow(first, len), bow(second, len)) + off;
      } else if (const TPiece& p = s < k ? first : second; !p.line) {
        chord = std::max(chord, p.r - DistanceToSegment(p.c, Sub(pts_[s], o), Sub(pts_[s + 1], o)));
      }
      m = std::max(m, chord + sag_[s]);
    }
    return m;
  }

  void Draw(const TPiece& p, TPoint o) {
    const TPoint a = Add(o, p.a), b = Add(o, p.b);
    if (p.line) {
      sink_.Line(a.x, a.y, b.x, b.y);
      return;
    }
    const TPoint ra = Sub(p.a, p.c), rb = Sub(p.b, p.c);
    const double sa = std::atan2(ra.y, ra.x) / kRadPerDegExact, ea = std::atan2(rb.y, rb.x) / kRadPerDegExact;
    const TPoint c = Add(o, p.c);
    if (p.dir > 0)
      sink_.Arc(c.x, c.y, p.r, sa, ea);
    else
      sink_.Arc(c.x, c.y, p.r, ea, sa);
  }

  const TDenseItem& c_;
  const std::vector<TPoint>& pts_;
  const std::vector<double>& sag_;
  double tol_;
  TCurveSink& sink_;
  std::vector<std::size_t> next_;
  std::vector<double> dist_;  // distances of the chain points measured by Within
  double max_ = 0;
};

}  // namespace

double FitChainLines(const TDenseItem& chain, double tol, TCurveSink& sink) {
  if (chain.pts.size() < 2) return 0;
  TFitter f(chain, tol, sink, false);
  return f.Run([&](std::size_t i, std::size_t j) { return f.LineFits(i, j, nullptr); },
               [&](std::size_t i, std::size_t j) { f.EmitLine(i, j); });
}

double FitChainArcs(const TDenseItem& chain, double tol, TCurveSink& sink) {
  if (chain.pts.size() < 2) return 0;
  TFitter f(chain, tol, sink, true);
  return f.Run([&](std::size_t i, std::size_t j) { return f.BiarcFits(i, j, nullptr, nullptr); },
               [&](std::size_t i, std::size_t j) { f.EmitBiarc(i, j); });
}

std::int64_t FewestChainShapes(const TDenseItem& chain, double tol, bool arcs) {
  if (chain.pts.size() < 2) return 0;
  TShapeList none;
  TFitter f(chain, tol, none, arcs);
  const auto line = [&](std::size_t i, std::size_t j) { return f.LineFits(i, j, nullptr); };
  if (!arcs) return f.Fewest(line, line);
  return f.Fewest([&](std::size_t i, std::size_t j) { return f.SingleFits(i, j, nullptr, nullptr); },
                  [&](std::size_t i, std::size_t j) { return f.BiarcFits(i, j, nullptr, nullptr); });
}

}  // namespace kq73
