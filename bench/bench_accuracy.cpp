// The accuracy of drawing within a tolerance, and its time.
//
// First, a table per kind over figure families (random, a thin loop, nearly straight, cusps,
// tight turns, uneven spacing, a reversal), at an ordinary scale and near the limit of a
// double, two tolerances, straight segments and arcs:
// - the worst deviation / tolerance, measured independently of the fit: the routine run with
//   8000 divisions per span, each written shape against the points of its own stretch of the
//   curve, in order (exact point-to-segment and point-to-arc distances);
// - the lowest and highest report / that deviation, where it is at least a tenth of the
//   tolerance (below that the report may exceed it by the sag of the fit's own dense run, a
//   small part of the tolerance);
// - segments / the exact optimum over samples of the curve (about 2000 per chain: the fewest
//   segments from sample to sample with every sample within the tolerance), both keeping the
//   points the fits promise to keep (chain ends, the indicated points the curve passes through)
//   and not; arcs / the fewest tangent-continuous arcs the fit's own acceptance allows over its
//   dense run (median and 90th percentile);
// - the fit's time in all and per written shape.
// Goals: deviation / tolerance <= 1, report / true within 0.95..1.05, segments / optimum
// keeping the points <= 1.3 at the 90th percentile.
//
// Then the heaviest input: the 99-point road, tolerance 0.01 mm, as
// straight segments and as arcs, for the uniform B-spline (7), non-uniform B-spline (10),
// parametric spline (11) and NURBS (13), each against the fixed run of 10000 divisions per
// span of the same kind, twice: the curve alone, written through the command writer into
// memory (the file's text), and the dialog's whole OK (TForm1::Button1Click on a folder that
// holds the road's exchange file, with the kind, the divisions or the tolerance and the arcs
// typed into kq73-batch's view; the time runs from the click to the saved file). The medians
// of R rounds are compared. Prints per kind and mode the shapes written, the deviation, the
// time and its ratio to the fixed run.
// Goal: ratio <= 1.0 (drawing within the tolerance is no slower than the finest fixed run).
// Usage: bench_accuracy [--repeat R] [--table-only] [--kind K] [INPUT]   (INPUT: the road's exchange
// file; --kind K: the table's row of kind K alone, with a line per case)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.hpp"
#include "curves/accuracy.hpp"
#include "curves/accuracy_support.hpp"
#include "curves/chain_fit.hpp"
#include "platform/platform.hpp"
#include "tools/batch_view.hpp"

namespace {

constexpr double kTolerance = 0.01;   // mm
constexpr int kFixedDivisions = 10000;
constexpr double kMaxRatio = 1.0;
// The in-order reference: this many times the independent reference's divisions.
constexpr int kFineness = 8;

using namespace kq73;

struct Run {
  double seconds = 0;
  TCurveReport report;
};

Run Once(TCurveRoutine routine, const std::string& input, const TAccuracy& acc, int divisions) {
  TJGdata JG;
  JG.LoadBytes(input);
  const auto start = std::chrono::steady_clock::now();
  JG.S_Init();
  TWriterSink sink(JG);
  TCurveParams p;
  p.Crv_n = divisions;
  Run r;
  r.report = DrawCurve(routine, IndicatedPoints(JG), p, acc, sink, false);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

// One OK of the dialog on the road in dir: the exchange file written afresh, kind and input
// typed, OK pressed; the time from the click to the saved exchange file.
Run OnceOk(int kind, const std::string& input, const TAccuracy& acc, int divisions, const std::filesystem::path& dir) {
  {
    std::ofstream f(dir / "JWC_TEMP.TXT", std::ios::binary | std::ios::trunc);
    f << input;
  }
  std::filesystem::remove(dir / "kq73.dat");
  TForm1* formPtr = nullptr;
  TBatchView view([&formPtr] {
    if (formPtr) formPtr->FormClose();
  });
  TForm1 form(view, platform::PathFromNative((dir / "kq73").string()));
  formPtr = &form;
  form.FormShow();
  view.SelectRadio(kind);
  const std::string n = std::to_string(divisions);
  view.TypeEditText(kEditN, std::u16string(n.begin(), n.end()));
  view.SetCheckBox(TCheckBox::Tolerance, acc.tolerance);
  char tol[32];
  std::snprintf(tol, sizeof tol, "%g", acc.tol);
  view.TypeEditText(kEditTolerance, std::u16string(tol, tol + std::strlen(tol)));
  view.SetCheckBox(TCheckBox::Arcs, acc.arcs);
  const auto start = std::chrono::steady_clock::now();
  form.Button1Click();
  Run r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.report = form.LastReport;
  if (!form.TempFileSaved) r.seconds = -1;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// JG becomes the model of an exchange file that indicates the points.
void Figure(TJGdata& JG, const std::vector<TPoint>& pts) {
  std::string text = "hq\r\n";
  char line[128];
  for (std::size_t k = 0; k < pts.size(); ++k) {
    std::snprintf(line, sizeof line, "hp%zu %.17g %.17g\r\n", k + 1, pts[k].x, pts[k].y);
    text += line;
  }
  JG.LoadBytes(text);
}

// The fewest straight segments from sample to sample such that every sample lies within tol
// of the segment that spans it (a shortest path over the samples), from the first sample to
// the last. From each sample i the directions that keep every sample passed within tol of the
// ray from p_i form a narrowing cone (the sample k at distance r > tol from p_i allows
// asin(tol / r) either side of its own direction); when it is empty no later sample can be
// reached; nor past a tip where the curve turns back towards p_i by more than twice the
// tolerance (a segment along a stretch that doubles back on itself would stay within the
// tolerance of every sample, but the tip is a corner of the curve, which a drawing keeps). A
// sample farther from p_i than p_j may lie beyond p_j's end of the segment: then every sample
// between is measured against the segment itself. With `keep`, no segment passes
// over a sample marked kVertex (it may end there).
std::int64_t FewestSegmentsOverSamples(const std::vector<TPoint>& p, double tol, const std::vector<char>* keep) {
  const std::size_t n = p.size();
  if (n < 2) return 0;
  const double pi = 3.14159265358979323846;
  std::vector<std::int64_t> fewest(n, INT64_MAX);
  fewest[0] = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (fewest[i] == INT64_MAX) continue;
    bool cone = false;  // a sample beyond tol has set the cone
    double base = 0, lo = 0, hi = 0, farthest = 0;
    for (std::size_t j = i + 1; j < n; ++j) {
      const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y, r = std::hypot(dx, dy);
      // The curve has turned back towards p_i by more than twice the tolerance: its tip must
      // end a segment (no later sample can be reached past it).
      if (r < farthest - 2 * tol) break;
      bool reach = true;
      if (cone && r > tol) {
        double a = std::atan2(dy, dx) - base;
        a = std::remainder(a, 2 * pi);
        reach = a >= lo && a <= hi;
      }
      if (reach && farthest > r)
        for (std::size_t k = i + 1; k < j && reach; ++k) reach = test::SegmentDistance(p[k], p[i], p[j]) <= tol;
      if (reach && fewest[i] + 1 < fewest[j]) fewest[j] = fewest[i] + 1;
      if (keep && (*keep)[j] == kVertex) break;
      // p_j now lies between p_i and any later end: it narrows the cone.
      farthest = std::max(farthest, r);
      if (r > tol) {
        const double w = std::asin(tol / r);
        if (!cone) {
          cone = true, base = std::atan2(dy, dx), lo = -w, hi = w;
        } else {
          const double a = std::remainder(std::atan2(dy, dx) - base, 2 * pi);
          lo = std::max(lo, a - w), hi = std::min(hi, a + w);
          if (lo > hi) break;
        }
      }
    }
  }
  return fewest[n - 1];
}

// The exact optimum of straight segments for the routine's curve over samples of it: per
// chain of a run with about kOptimumSamples points, the fewest segments over its samples (a
// closed chain at least three, as a closed figure needs); each arc the routine draws, one.
// With `keepPoints`, the fewest that also pass through every point the fits promise to keep
// (the chain's ends, the indicated points the curve passes through).
constexpr std::int64_t kOptimumSamples = 2000;
std::int64_t FewestSegments(TCurveRoutine routine, const TPointList& pts, double tol, bool keepPoints) {
  const TDenseCurve first = SampleCurve(routine, pts, TCurveParams{}, kDenseStartDivisions);
  const double perDivision = std::max(1.0, static_cast<double>(first.points) / kDenseStartDivisions);
  const int divisions = std::max(8, static_cast<int>(static_cast<double>(kOptimumSamples) / perDivision));
  const TDenseCurve run = SampleCurve(routine, pts, TCurveParams{}, divisions);
  const double t = std::ldexp(tol, run.scaleExp);
  std::int64_t all = 0;
  for (const TDenseItem& item : run.items) {
    if (item.arc) {
      ++all;
      continue;
    }
    const std::int64_t k = FewestSegmentsOverSamples(item.pts, t, keepPoints ? &item.keep : nullptr);
    all += item.closed ? std::max<std::int64_t>(3, k) : k;
  }
  return all;
}

// The table of accuracy per kind over the figure families; true when every goal is met. With
// only >= 0, that kind alone, and a line per case.
bool AccuracyTable(int only) {
  struct Scale {
    double scale;
    int exp;  // the independent measure works at scale 2^exp, where its squares cannot overflow
  };
  const Scale scales[] = {{1000, 0}, {0x1p600, -600}};
  std::printf("%-4s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %10s\n", "kind", "dev/tol", "rep/true", "rep/true",
              "lines/", "lines/", "lines/", "lines/", "arcs/", "arcs/", "fit ms", "us/shape");
  std::printf("%-4s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %10s\n", "", "worst", "lowest", "highest", "kept", "kept",
              "opt", "opt", "own", "own", "", "");
  std::printf("%-4s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %10s\n", "", "", "", "", "median", "90%", "median", "90%",
              "median", "90%", "", "");
  bool ok = true;
  for (int kind = 0; kind < 14; ++kind) {
    if (only >= 0 && kind != only) continue;
    double worstDev = 0, lowRep = INFINITY, highRep = 0, seconds = 0;
    std::int64_t shapes = 0;
    std::vector<double> keptCounts, lineCounts, arcCounts;
    for (const test::Family& f : test::kFamilies)
      for (const Scale& sc : scales)
        for (double tolScale : {1.0, 10.0})
          for (bool arcs : {false, true}) {
            std::vector<TPoint> pts;
            for (const TPoint& q : f.pts) pts.push_back({q.x * sc.scale, q.y * sc.scale});
            TJGdata JG;
            Figure(JG, pts);
            const double tol = f.tol * tolScale * sc.scale;
            TShapeList out;
            const auto start = std::chrono::steady_clock::now();
            const TCurveReport rep = DrawCurve(test::kRoutines[kind], IndicatedPoints(JG), TCurveParams{}, TAccuracy{true, tol, arcs}, out, true);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            shapes += rep.counts.segments + rep.counts.arcs;

            std::vector<TShape> written = out.shapes;
            for (TShape& w : written)
              for (double* v : {&w.x1, &w.y1, &w.x2, &w.y2, &w.cx, &w.cy, &w.r}) *v = std::ldexp(*v, sc.exp);
            const double t = std::ldexp(rep.tolUsed, sc.exp), reported = std::ldexp(rep.deviation, sc.exp);
            // Each shape against its own stretch of the curve, in order.
            std::vector<TPoint> fine = test::DenseCurvePoints(kind, JG, TCurveParams{}, kFineness);
            for (TPoint& q : fine) q = {std::ldexp(q.x, sc.exp), std::ldexp(q.y, sc.exp)};
            const double truth = test::InOrderDeviation(fine, written, test::kOnCurve * t);
            worstDev = std::max(worstDev, truth / t);
            if (truth >= 0.1 * t) {
              lowRep = std::min(lowRep, reported / truth);
              highRep = std::max(highRep, reported / truth);
            }
            // The count against the exact optimum of segments over samples of the curve; with
            // arcs, against the fewest the fit's own acceptance allows over its dense run.
            const double count = static_cast<double>(rep.counts.segments + rep.counts.arcs);
            std::int64_t fewest = 0, kept = 0;
            if (!arcs) {
              fewest = FewestSegments(test::kRoutines[kind], IndicatedPoints(JG), rep.tolUsed, false);
              kept = FewestSegments(test::kRoutines[kind], IndicatedPoints(JG), rep.tolUsed, true);
              if (fewest > 0) lineCounts.push_back(count / static_cast<double>(fewest));
              if (kept > 0) keptCounts.push_back(count / static_cast<double>(kept));
            } else {
              const TDenseCurve sample = SampleWithin(test::kRoutines[kind], IndicatedPoints(JG), TCurveParams{}, rep.tolUsed);
              const double fitTol = std::ldexp(rep.tolUsed, sample.scaleExp);
              for (const TDenseItem& item : sample.items) fewest += item.arc ? 1 : FewestChainShapes(item, fitTol, true);
              if (fewest > 0) arcCounts.push_back(count / static_cast<double>(fewest));
            }
            if (only >= 0)
              std::printf("  %-15s scale %-8g tol %-8g %-5s dev/tol %.4f rep/true %.4f shapes %lld fewest %lld kept %lld\n",
                          f.name, sc.scale, tol, arcs ? "arcs" : "lines", truth / t, truth > 0 ? reported / truth : 0.0,
                          static_cast<long long>(count), static_cast<long long>(fewest), static_cast<long long>(kept));
          }
    const double p90 = Percentile(keptCounts, 0.9);
    if (worstDev > 1 || (highRep > 0 && (lowRep < 0.95 || highRep > 1.05)) || p90 > 1.3) ok = false;
    std::printf("%-4d %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.1f %10.2f\n", kind, worstDev,
                std::isfinite(lowRep) ? lowRep : 0.0, highRep, Percentile(keptCounts, 0.5), p90, Percentile(lineCounts, 0.5),
                Percentile(lineCounts, 0.9), Percentile(arcCounts, 0.5), Percentile(arcCounts, 0.9), seconds * 1e3,
                shapes > 0 ? seconds * 1e6 / static_cast<double>(shapes) : 0.0);
  }
  std::printf("goal: dev/tol <= 1, rep/true within 0.95..1.05, lines/kept <= 1.3 at 90%%: %s\n\n", ok ? "met" : "NOT met");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::string path = KQ73_ROAD99;
  bool tableOnly = false;
  int only = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table-only") == 0)
      tableOnly = true;
    else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc)
      only = std::atoi(argv[++i]), tableOnly = true;
    else
      path = argv[i];
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool ok = AccuracyTable(only);
  if (tableOnly) return ok ? 0 : 1;
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "bench_accuracy: cannot read %s\n", path.c_str());
    return 2;
  }
  std::stringstream bytes;
  bytes << f.rdbuf();
  const std::string input = bytes.str();

  struct Kind {
    int no;
    TCurveRoutine routine;
  };
  const Kind kinds[] = {{7, CrvBSpline}, {10, CrvNUBSplineFit}, {11, CrvParaSpline}, {13, CrvNurbs}};
  struct Mode {
    const char* name;
    TAccuracy acc;
  };
  const Mode modes[] = {{"fixed 10000", TAccuracy{}},
                        {"tol lines", TAccuracy{true, kTolerance, false}},
                        {"tol arcs", TAccuracy{true, kTolerance, true}}};

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kq73-bench-accuracy-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);

  std::printf("%-4s %-12s %-5s %9s %7s %12s %9s %7s\n", "kind", "mode", "path", "segments", "arcs", "deviation",
              "seconds", "ratio");
  for (const bool throughOk : {false, true})
  for (const Kind& k : kinds) {
    double fixedSeconds = 0;
    for (const Mode& m : modes) {
      std::vector<double> t;
      Run last;
      for (int r = 0; r < repeat; ++r) {
        last = throughOk ? OnceOk(k.no, input, m.acc, kFixedDivisions, dir) : Once(k.routine, input, m.acc, kFixedDivisions);
        if (last.seconds < 0) {
          std::fprintf(stderr, "bench_accuracy: OK could not save the exchange file in %s\n", dir.string().c_str());
          return 2;
        }
        t.push_back(last.seconds);
      }
      const double s = Median(t);
      if (!m.acc.tolerance) fixedSeconds = s;
      const double ratio = fixedSeconds > 0 ? s / fixedSeconds : 0;
      if (m.acc.tolerance && (ratio > kMaxRatio || !last.report.met)) ok = false;
      char dev[32] = "-";
      if (last.report.measured) std::snprintf(dev, sizeof dev, "%.5f", last.report.deviation);
      std::printf("%-4d %-12s %-5s %9lld %7lld %12s %9.3f %7.3f\n", k.no, m.name, throughOk ? "OK" : "curve",
                  static_cast<long long>(last.report.counts.segments), static_cast<long long>(last.report.counts.arcs),
                  dev, s, ratio);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::printf("goal: ratio <= %.1f and deviation <= %g mm: %s\n", kMaxRatio, kTolerance, ok ? "met" : "NOT met");
  return ok ? 0 : 1;
}
