// Chains of a selection: 2,000 short lines along a wavy contour, shuffled and half of them
// reversed, joined into one chain and reduced to the fewest vertices through which the cubic
// parametric spline stays within the tolerance (1 mm) of the chain. Prints the median time of
// R rounds (reading the selection's model is not timed), the vertices kept and how far the
// spline through them strays from the chain, measured apart from the reduction against a
// dense run of the spline. Goal: under 100 ms, the deviation within the tolerance.
// Usage: bench_chains [--repeat R]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "curves/chains.hpp"
#include "curves/curves.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace {

using namespace kq73;

constexpr int kLines = 2000;
constexpr double kTolerance = 1;   // mm
constexpr double kGoalMs = 100;

// The contour: 10 mm steps along a wavy line 20 m long (a long swell with a shorter ripple).
TPoint Contour(int k) {
  const double x = k * 10.0;
  return {x, 300 * std::sin(x / 1100) + 60 * std::sin(x / 400 + 1)};
}

std::string SelectionText() {
  std::vector<int> order(kLines);
  for (int k = 0; k < kLines; ++k) order[static_cast<std::size_t>(k)] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(2026));
  std::string s = "hq\r\n#\r\n";
  for (int i = 0; i < kLines; ++i) {
    const int k = order[static_cast<std::size_t>(i)];
    TPoint a = Contour(k), b = Contour(k + 1);
    if (i % 2) std::swap(a, b);
    for (const double v : {a.x, a.y, b.x, b.y}) {
      s += ' ';
      s += U16ToUtf8(FltToTxt(v));
    }
    s += "\r\n";
  }
  return s;
}

class TCollect final : public TCurveSink {
 public:
  std::vector<TPoint> pts;

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    if (pts.empty()) pts.push_back({x1, y1});
    pts.push_back({x2, y2});
  }
  void OnArc(double, double, double, double, double) override {}
};

double ToSegment(TPoint q, TPoint a, TPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// The largest distance between the chain's polyline and the spline through the kept points,
// drawn with 200 divisions per span, both ways (all pairs: slow, but apart from the timing).
double Deviation(const std::vector<TPoint>& kept) {
  TCollect c;
  TFigure fig;
  fig.N = static_cast<int>(kept.size());
  for (int k = 1; k <= fig.N; ++k) fig.P[static_cast<std::size_t>(k)] = kept[static_cast<std::size_t>(k - 1)];
  const TCurveParams p{200, 0.5, nullptr};
  CrvParaSpline(fig, p, c);
  double worst = 0;
  for (int k = 0; k <= kLines; ++k) {
    double d = HUGE_VAL;
    for (std::size_t s = 0; s + 1 < c.pts.size(); ++s) d = std::min(d, ToSegment(Contour(k), c.pts[s], c.pts[s + 1]));
    worst = std::max(worst, d);
  }
  for (const TPoint q : c.pts) {
    double d = HUGE_VAL;
    for (int k = 0; k < kLines; ++k) d = std::min(d, ToSegment(q, Contour(k), Contour(k + 1)));
    worst = std::max(worst, d);
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
  TJGdata JG;
  JG.LoadBytes(SelectionText());
  std::vector<double> ms;
  TChainSet set;
  for (int r = 0; r < repeat; ++r) {
    const auto start = std::chrono::steady_clock::now();
    set = BuildChains(JG, kTolerance);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  if (set.chains.size() != 1) {
    std::printf("chains %zu (expected 1)\n", set.chains.size());
    return 1;
  }
  const TChain& c = set.chains[0];
  const double dev = Deviation(c.points);
  std::printf("lines %d  chains %zu  vertices %d  kept %zu  time %.1f ms (goal %.0f)  deviation %.3f mm (tolerance %.0f, "
              "reduction's own measure %.3f)\n",
              kLines, set.chains.size(), c.vertices, c.points.size(), median, kGoalMs, dev, kTolerance, c.deviation);
  return median <= kGoalMs && dev <= kTolerance ? 0 : 1;
}
