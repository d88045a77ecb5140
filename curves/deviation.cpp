#include "curves/deviation.hpp"

#include <algorithm>
#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

std::vector<TPoint> ReferencePoints(const TDenseCurve& dense) {
  std::vector<TPoint> out;
  out.reserve(static_cast<std::size_t>(dense.points));
  for (const TDenseItem& item : dense.items) {
    if (!item.arc) {
      out.insert(out.end(), item.pts.begin(), item.pts.end());
      continue;
    }
    const TShape& a = item.arcShape;
    const double sweep = ArcSweepDeg(a.sa, a.ea);
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / kReferenceArcStepDeg)));
    for (int k = 0; k <= steps; ++k) out.push_back(ArcPoint(a, a.sa + sweep * k / steps));
  }
  return out;
}

int ReferenceDivisions(int n) {
  if (n < 1) n = 1;
  int k = kDeviationRefine;
  while (k > kDeviationMinRefine && static_cast<long long>(k) * n > kDeviationMaxDivisions) k /= 2;
  return k * n;
}

void TDeviationSink::Add(const TShape& s) {
  window_.push_back(s);
  // A point can be measured once the whole window after its nearest shape has come.
  while (next_ < ref_.size() && window_.size() > static_cast<std::size_t>(kDeviationLookAhead)) MeasureNext();
  if (next_ == ref_.size() && window_.size() > static_cast<std::size_t>(kDeviationLookAhead)) window_.pop_front();
}

void TDeviationSink::MeasureNext() {
  const TPoint p = ref_[next_++];
  std::size_t best = 0;
  double d = DistanceToShape(p, window_.front());
  const std::size_t last = std::min(window_.size(), static_cast<std::size_t>(kDeviationLookAhead) + 1);
  for (std::size_t k = 1; k < last; ++k) {
    const double dk = DistanceToShape(p, window_[k]);
    if (dk < d) d = dk, best = k;
  }
  for (std::size_t k = 0; k < best; ++k) window_.pop_front();
  max_ = std::max(max_, d);
}

double TDeviationSink::Finish() {
  if (window_.empty()) return 0;
  while (next_ < ref_.size()) MeasureNext();
  return max_;
}

double MeasureDeviation(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p,
                        const std::vector<TShape>& written) {
  TDeviationSink dev(ReferencePoints(SampleCurve(routine, pts, p, ReferenceDivisions(p.Crv_n))));
  Replay(written, dev);
  return dev.Finish();
}

}  // namespace kq73
