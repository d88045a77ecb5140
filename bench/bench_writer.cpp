// The command writer on the heaviest run a user can ask for: a million segment lines
// appended one by one through S_Line, then saved once. Reports the time of both phases, the
// size of the file and the peak memory of the process (getrusage), also as a multiple of the
// file size.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/jgdata.hpp"
#include "util/text.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double PeakMiB() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the process in milliseconds: on a busy machine the wall time says little.
double CpuMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One cubic span, like a curve routine evaluates it: full-precision coordinates in the
// hundreds, so each segment line holds four numbers of about fifteen digits.
struct Cubic {
  double a, b, c, d;
  double At(double t) const { return a + t * (b + t * (c + t * d)); }
};

void BM_AppendMillionSegmentsThenSave(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  char dirTemplate[] = "/tmp/kq73-bench-writer-XXXXXX";
  if (mkdtemp(dirTemplate) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(dirTemplate) + "/JWC_TEMP.TXT";
  const std::u16string fn = kq73::Utf8ToU16(file);
  const Cubic cx{123.456789, 310.987654321, -47.1234567, 11.0987654321};
  const Cubic cy{-56.789, 98.7654321, 213.456789, -77.77777};

  const double baseline = PeakMiB();
  double appendMs = 0, saveMs = 0, appendCpuMs = 0, saveCpuMs = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = CpuMs();
    kq73::TJGdata g;
    g.S_Init();
    g.SendMem(u"hd");
    g.S_LGrp(0);
    g.S_Lay(0);
    g.S_Col(1, 0);
    g.S_Ltp(1, 0);
    g.S_Wid(0);
    double px = cx.At(0), py = cy.At(0);
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double x = cx.At(t), y = cy.At(t);
      g.S_Line(px, py, x, y);
      px = x;
      py = y;
    }
    const auto t1 = Clock::now();
    const double c1 = CpuMs();
    if (!g.SaveTempFile(fn)) state.SkipWithError("the save failed");
    const auto t2 = Clock::now();
    const double c2 = CpuMs();
    appendCpuMs += c1 - c0;
    saveCpuMs += c2 - c1;
    appendMs += Ms(t1 - t0);
    saveMs += Ms(t2 - t1);
    bytes = g.t_Mem.Bytes().size();
  }
  const double iterations = static_cast<double>(state.iterations());
  const double peak = PeakMiB();
  const double fileMiB = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["lines"] = n;
  state.counters["append_ms"] = appendMs / iterations;
  state.counters["save_ms"] = saveMs / iterations;
  state.counters["append_cpu_ms"] = appendCpuMs / iterations;
  state.counters["save_cpu_ms"] = saveCpuMs / iterations;
  state.counters["file_MiB"] = fileMiB;
  state.counters["baseline_MiB"] = baseline;
  state.counters["peak_MiB"] = peak;
  state.counters["peak_per_file"] = peak / fileMiB;
  std::remove(file.c_str());
  rmdir(dirTemplate);
}

// Registered first: the peak memory of the process is a maximum over its whole life.
BENCHMARK(BM_AppendMillionSegmentsThenSave)
    ->Name("append 1,000,000 segment lines through S_Line, then save")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
