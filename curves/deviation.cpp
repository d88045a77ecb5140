#include "curves/deviation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "util/tolerances.hpp"

namespace kq73 {

namespace {

double Dist(TPoint a, TPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A point of the reference in drawing order; the chord to the next point is part of the curve
// when `link` is set, and the curve strays from it by at most `sag`.
struct TRefPoint {
  TPoint p;
  double sag = 0;
  bool link = false;
};

// An arc the reference routine draws, and where its points lie in the reference.
struct TRefArc {
  TShape arc;
  std::size_t begin = 0, end = 0;
};

bool SameArc(const TShape& a, const TShape& b) {
  return SamePlace({a.cx, a.cy}, {b.cx, b.cy}) && SamePlace({a.r, 0}, {b.r, 0}) &&
         std::fabs(a.sa - b.sa) <= kEqTol && std::fabs(a.ea - b.ea) <= kEqTol;
}

// How far a chord of length len bows inside the circle of an arc: the chord's ends within d of
// the arc leave its middle within d plus this.
double Bow(const TShape& s, double len) { return s.arc && s.r > 0 ? len * len / (8 * s.r) : 0; }

TShape Scaled(const TShape& s, int exp) {
  if (exp == 0) return s;
  TShape t = s;
  for (double* v : {&t.x1, &t.y1, &t.x2, &t.y2, &t.cx, &t.cy, &t.r}) *v = std::ldexp(*v, exp);
  return t;
}

}  // namespace

class TFixedDeviation::TMeasure final : public TCurveSink {
 public:
  TMeasure(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p)
      : routine_(routine), pts_(pts), p_(p), exp_(MakeFigure(pts).scaleExp),
        refDivisions_(ReferenceDivisions(p.Crv_n, MakeFigure(pts).N)), indicated_(ScaledPoints(pts, exp_)) {}

  double Finish() {
    if (refDivisions_ == 0) {
      EndChain();
      return std::ldexp(max_, -exp_);
    }
    if (written_.empty()) return 0;
    MeasureAgainstReference();
    return std::ldexp(max_, -exp_);
  }

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    const TShape s = Scaled(TShape::Line(x1, y1, x2, y2), exp_);
    if (refDivisions_ != 0) {
      written_.push_back(s);
      return;
    }
    const TPoint a{s.x1, s.y1}, b{s.x2, s.y2};
    if (count_ == 0 || !SamePlace(w_[3], a)) {
      EndChain();
      Push(a);
    } else if (SamePlace(a, b)) {
      return;  // a joint of two spans apart by rounding only: no chord (as in the dense runs)
    }
    Push(b);
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    // Its own reference: an arc the routine draws is the curve there.
    if (refDivisions_ != 0)
      written_.push_back(Scaled(TShape::Arc(cx, cy, r, sa, ea), exp_));
    else
      EndChain();
  }

 private:
  // ---- the run as its own reference: chord sags over a window of four points ----
  void Push(TPoint q) {
    for (int k = 0; k < 3; ++k) w_[k] = w_[k + 1], ind_[k] = ind_[k + 1];
    w_[3] = q;
    ind_[3] = IsIndicated(q, indicated_);
    ++count_;
    // The chord before the last one now has all its neighbours: w_[0] w_[1] - w_[2] w_[3].
    if (count_ >= 3) Chord(count_ >= 4 ? 0 : -1, 1, 2, 3);
  }
  void EndChain() {
    if (count_ >= 2) Chord(count_ >= 3 ? 1 : -1, 2, 3, -1);
    count_ = 0;
  }
  // The sag of the chord b-c, with the point before (a) and after (d) where they exist (-1
  // where not); a chain's ends and indicated points centre no parabola.
  void Chord(int a, int b, int c, int d) {
    const TPoint* pa = a >= 0 && !ind_[b] && !(count_ == 3 && a == 0) ? &w_[a] : nullptr;
    const TPoint* pd = d >= 0 && !ind_[c] ? &w_[d] : nullptr;
    max_ = std::max(max_, ChordSag(pa, w_[b], w_[c], pd));
  }

  // ---- against a reference run ----
  void MeasureAgainstReference() {
    BuildReference();
    if (ref_.empty()) return;
    const std::size_t k = static_cast<std::size_t>(refDivisions_ / std::max(1, p_.Crv_n));
    std::size_t at = 0, arc = 0;
    for (const TShape& w : written_) {
      if (w.arc) {
        bool same = false;
        for (std::size_t q = arc; q < arcs_.size() && q < arc + 3 && !same; ++q)
          if (SameArc(w, arcs_[q].arc)) same = true, at = arcs_[q].end, arc = q + 1;
        if (same) continue;
        const std::size_t e1 = Locate(ArcPoint(w, w.sa), at, 0), e2 = Locate(ArcPoint(w, w.ea), at, 0);
        at = Measure(std::min(e1, e2), std::max(e1, e2), w);
        continue;
      }
      const std::size_t a = Locate({w.x1, w.y1}, at, 0);
      // A joint whose ends are one place stands for no chord of the reference (which has none
      // there either): its start is measured alone.
      const bool joint = SamePlace({w.x1, w.y1}, {w.x2, w.y2});
      const std::size_t b = a + 1 < ref_.size() && !joint ? Locate({w.x2, w.y2}, a + 1, k - 1) : a;
      at = Measure(a, b, w);
    }
  }

  // The reference run's points in drawing order: its chains' points with their chords' sags,
  // and points of its arcs steps apart.
  void BuildReference() {
    const TDenseCurve dense = SampleCurve(routine_, pts_, p_, refDivisions_);
    for (const TDenseItem& item : dense.items) {
      if (item.arc) {
        const TShape& a = item.arcShape;
        const double sweep = ArcSweepDeg(a.sa, a.ea);
        const int steps = std::max(1, static_cast<int>(std::ceil(sweep / kReferenceArcStepDeg)));
        // Points of the arc steps apart: a chord of them strays by the arc's sagitta.
        const double sag = a.r * (1 - std::cos(sweep / steps * kRadPerDegExact / 2));
        arcs_.push_back({a, ref_.size(), 0});
        for (int k = 0; k <= steps; ++k) ref_.push_back({ArcPoint(a, a.sa + sweep * k / steps), sag, k < steps});
        arcs_.back().end = ref_.size() - 1;
        continue;
      }
      for (std::size_t s = 0; s < item.pts.size(); ++s)
        ref_.push_back({item.pts[s], s < item.sag.size() ? item.sag[s] : 0, s + 1 < item.pts.size()});
    }
  }

  // The reference point that is q, searched from `from` (expected `expect` points further):
  // the first one within the rounding of the two runs, else the nearest. The two runs step
  // their parameters by different sums, so the same point of the curve lies apart by a small
  // fraction of a step: of the longer chord beside the point, since a chord all but without
  // length (a joint between two spans) says nothing of the step.
  std::size_t Locate(TPoint q, std::size_t from, std::size_t expect) const {
    const std::size_t n = ref_.size();
    auto is = [&](std::size_t i) {
      const double before = i > 0 ? Dist(ref_[i - 1].p, ref_[i].p) : 0;
      const double after = i + 1 < n ? Dist(ref_[i].p, ref_[i + 1].p) : 0;
      return SamePlace(ref_[i].p, q) || Dist(ref_[i].p, q) <= kDeviationMatchRel * std::max(before, after);
    };
    if (from >= n) return n - 1;
    if (from + expect < n && is(from + expect)) return from + expect;
    const std::size_t window = std::min(n, from + static_cast<std::size_t>(kDeviationSearchSteps) * (expect + 2));
    for (std::size_t i = from; i < window; ++i)
      if (is(i)) return i;
    for (std::size_t i = window; i < n; ++i)
      if (is(i)) return i;
    std::size_t best = from;
    for (std::size_t i = from; i < n; ++i)
      if (Dist(ref_[i].p, q) < Dist(ref_[best].p, q)) best = i;
    return best;
  }

  // Measures the reference from point a to point b against the written shape; returns b.
  std::size_t Measure(std::size_t a, std::size_t b, const TShape& w) {
    double prev = DistanceToShape(ref_[a].p, w);
    max_ = std::max(max_, prev);
    for (std::size_t r = a; r < b; ++r) {
      const double next = DistanceToShape(ref_[r + 1].p, w);
      if (ref_[r].link)
        max_ = std::max(max_, std::max(prev, next) + ref_[r].sag + Bow(w, Dist(ref_[r].p, ref_[r + 1].p)));
      else
        max_ = std::max(max_, next);
      prev = next;
    }
    return b;
  }

  TCurveRoutine routine_;
  const TPointList& pts_;
  TCurveParams p_;
  int exp_;
  int refDivisions_;
  std::vector<TPoint> indicated_;
  double max_ = 0;

  // the run as its own reference
  std::array<TPoint, 4> w_{};
  std::array<bool, 4> ind_{};
  long long count_ = 0;

  // against a reference run
  std::vector<TShape> written_;
  std::vector<TRefPoint> ref_;
  std::vector<TRefArc> arcs_;
};

TFixedDeviation::TFixedDeviation(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p)
    : m_(std::make_unique<TMeasure>(routine, pts, p)) {}
TFixedDeviation::~TFixedDeviation() = default;
TCurveSink& TFixedDeviation::Sink() { return *m_; }
double TFixedDeviation::Finish() { return m_->Finish(); }

int ReferenceDivisions(int n, int points) {
  if (n < 1) n = 1;
  const long long spans = std::max(points, 1) + 3;
  const long long refined = std::min<long long>({static_cast<long long>(kDeviationFineRefine) * n,
                                                  kDeviationMaxDivisions, kDeviationMaxReferencePoints / spans});
  if (refined < static_cast<long long>(kDeviationRefine) * n) return 0;
  return static_cast<int>(refined / n * n);
}

double MeasureDeviation(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p,
                        const std::vector<TShape>& written) {
  TFixedDeviation dev(routine, pts, p);
  Replay(written, dev.Sink());
  return dev.Finish();
}

}  // namespace kq73
