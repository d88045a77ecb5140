// The dialog's preview on the heaviest input: 99 indicated points with 10000 divisions per
// span (about a million segments) for the uniform B-spline (7), non-uniform B-spline (10),
// parametric spline (11) and NURBS with default grids (13). Prints per kind the segments OK
// writes, the polyline points the pane draws, and the median times of computing the preview
// (BuildPreview) and of the whole paint, approximated by BuildPreview plus mapping every
// polyline point to pane pixels.
// Beside them, routine_cpu: the curve routine alone into a sink that only counts, the part of
// the preview no collector can save; and zoom_ms: one wheel notch on a view zoomed 8 times
// about the pane's centre (ChangeView: the routine once more, clipped to the pane), which
// has the preview's goal too.
// Goals: preview under 100 ms (the parametric spline, kind 11, under 70 ms), whole paint under
// 150 ms per kind (wall time). The CPU time of
// the process is printed beside it: on a shared machine it shows what the code itself costs.
// Usage: bench_preview [--repeat R] [--n N]
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/preview.hpp"
#include "util/numfmt.hpp"

namespace {

constexpr double kPreviewGoalMs = 100, kPaintGoalMs = 150;
constexpr double kParaSplinePreviewGoalMs = 70;  // kind 11, whose basis rows once took most of it

double PreviewGoalMs(int kind) { return kind == 11 ? kParaSplinePreviewGoalMs : kPreviewGoalMs; }
constexpr int kPaneWidth = 360, kPaneHeight = 366;  // the pane at 96 dpi
constexpr int kKinds[] = {7, 10, 11, 13};

// The 99 points of the winding road that bench/heavy_run writes, read back from their
// six-digit text as the tool reads them.
void SetRoadPoints(kq73::TJGdata& JG) {
  JG.IPoints.assign(100, kq73::TJwwIndPoint{});
  for (int k = 1; k <= 99; ++k) {
    std::ostringstream sx, sy;
    sx << 1000.0 * k + 250.0 * std::sin(0.9 * k);
    sy << 3000.0 * std::sin(0.37 * k) + 120.0 * std::cos(1.7 * k);
    JG.IPoints[k] = {true, std::stod(sx.str()), std::stod(sy.str()), 0};
  }
}

// Default grids as the dialog fills them for N points: knots 0, 1, ..., weights 1.0.
void SetDefaultGrids(kq73::TRunInput& in, int N) {
  for (int c = 0; c < N + 4; ++c) in.knots.push_back(kq73::IntToTxt(c));
  in.weights.assign(std::max(N, 1), u"1.0");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Counts what a routine draws and keeps nothing.
class TCountingSink final : public kq73::TCurveSink {
 public:
  long long shapes = 0;

 protected:
  void OnLine(double, double, double, double) override { ++shapes; }
  void OnArc(double, double, double, double, double) override { ++shapes; }
};

double CpuMs(std::clock_t c) { return 1000.0 * static_cast<double>(c) / CLOCKS_PER_SEC; }

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5, n = 10000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--n") == 0) n = std::max(1, std::atoi(argv[i + 1]));
  }
  kq73::TJGdata JG;
  SetRoadPoints(JG);
  std::printf("preview of 99 points, %d divisions per span, pane %d x %d, median of %d\n", n, kPaneWidth,
              kPaneHeight, repeat);
  std::printf("%-5s %10s %9s %12s %10s %12s %10s %12s %9s %6s\n", "kind", "segments", "points", "preview_ms",
              "paint_ms", "preview_cpu", "paint_cpu", "routine_cpu", "zoom_ms", "goal");
  bool allMet = true;
  for (int kind : kKinds) {
    kq73::TRunInput in;
    in.figures = {kq73::IndicatedPoints(JG)};
    in.kind = kind;
    in.aText = u"0.5";
    in.nText = kq73::IntToTxt(n);
    SetDefaultGrids(in, 99);
    std::vector<double> previewMs, paintMs, previewCpu, paintCpu, routineCpu, zoomMs;
    kq73::TPreview p;
    double sink = 0;
    for (int r = 0; r < repeat; ++r) {
      const std::clock_t c0 = std::clock();
      const auto t0 = std::chrono::steady_clock::now();
      kq73::BuildPreview(in, kPaneWidth, kPaneHeight, p);
      const auto t1 = std::chrono::steady_clock::now();
      const std::clock_t c1 = std::clock();
      // What the pane does with it: every polyline point to pixels.
      for (const auto& line : p.polylines)
        for (const kq73::TPoint& q : line) {
          const kq73::TPoint px = p.frame.ToPixel(q);
          sink += px.x + px.y;
        }
      const auto t2 = std::chrono::steady_clock::now();
      const std::clock_t c2 = std::clock();
      previewMs.push_back(Ms(t1 - t0));
      paintMs.push_back(Ms(t2 - t0));
      previewCpu.push_back(CpuMs(c1 - c0));
      paintCpu.push_back(CpuMs(c2 - c0));
      kq73::TGridSnapshot grids(in);
      TCountingSink counter;
      const std::clock_t c3 = std::clock();
      kq73::DrawCurve(kq73::CurveRoutine(kind), IndicatedPoints(JG), kq73::TCurveParams{p.check.nUsed, p.check.aUsed, &grids}, counter);
      routineCpu.push_back(CpuMs(std::clock() - c3));
      sink += static_cast<double>(counter.shapes);
      // One notch on a view zoomed 8 times (1.25^9.32) about the centre.
      kq73::TPreview zoomed = p;
      const kq73::TPreviewView view = kq73::ZoomAt(p.fitted, p.view, kPaneWidth / 2.0, kPaneHeight / 2.0, 9.32);
      kq73::ChangeView(in, view, zoomed);
      const auto t3 = std::chrono::steady_clock::now();
      kq73::ChangeView(in, kq73::ZoomAt(zoomed.fitted, view, kPaneWidth / 2.0, kPaneHeight / 2.0, 1), zoomed);
      zoomMs.push_back(Ms(std::chrono::steady_clock::now() - t3));
    }
    std::size_t points = 0;
    for (const auto& line : p.polylines) points += line.size();
    const double pm = Median(previewMs), am = Median(paintMs);
    const double zm = Median(zoomMs);
    const bool met = pm < PreviewGoalMs(kind) && am < kPaintGoalMs && zm < PreviewGoalMs(kind);
    allMet = allMet && met;
    std::printf("%-5d %10lld %9zu %12.1f %10.1f %12.1f %10.1f %12.1f %9.1f %6s%s\n", kind,
                static_cast<long long>(p.segmentCount), points, pm, am, Median(previewCpu), Median(paintCpu),
                Median(routineCpu), zm, met ? "met" : "MISSED",
                std::isfinite(sink) ? "" : " (non-finite pixel)");
  }
  std::printf("goals: preview and zoom step < %.0f ms (kind 11 < %.0f ms), whole paint < %.0f ms: %s\n",
              kPreviewGoalMs, kParaSplinePreviewGoalMs, kPaintGoalMs,
              allMet ? "met" : "missed");
  return 0;
}
