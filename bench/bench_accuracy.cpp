// Drawing within a tolerance on the heaviest input: the 99-point road, tolerance 0.01 mm, as
// straight segments and as arcs, for the uniform B-spline (7), non-uniform B-spline (10),
// parametric spline (11) and NURBS (13), each against the fixed run of 10000 divisions per
// span of the same kind, twice: the curve alone, written through the command writer into
// memory (the file's text), and the dialog's whole OK (TForm1::Button1Click on a folder that
// holds the road's exchange file, with the kind, the divisions or the tolerance and the arcs
// typed into kq73-batch's view; the time runs from the click to the saved file). The medians
// of R rounds are compared. Prints per kind and mode the shapes written, the deviation, the
// time and its ratio to the fixed run.
// Goal: ratio <= 1.0 (drawing within the tolerance is no slower than the finest fixed run).
// Usage: bench_accuracy [--repeat R] [INPUT]   (INPUT: the road's exchange file)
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
#include "platform/platform.hpp"
#include "tools/batch_view.hpp"

namespace {

constexpr double kTolerance = 0.01;   // mm
constexpr int kFixedDivisions = 10000;
constexpr double kMaxRatio = 1.0;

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

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::string path = KQ73_ROAD99;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else
      path = argv[i];
  }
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

  bool ok = true;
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
