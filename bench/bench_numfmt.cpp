// FltToChars on typical drawing coordinates: the cost per number of the text the writer puts
// into every line of a large output (the goal is at most 100 ns per number).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "util/numfmt.hpp"

namespace {

constexpr int kCount = 4096;

// Runs FltToChars over the values and reports the time per number.
void FormatAll(benchmark::State& state, const std::vector<double>& values) {
  char buf[kq73::kMaxNumberChars];
  for (auto _ : state) {
    for (const double v : values) {
      char* end = kq73::FltToChars(v, buf);
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
  state.counters["ns_per_number"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(values.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<double> Uniform(double lo, double hi, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(lo, hi);
  std::vector<double> v(kCount);
  for (double& x : v) x = d(rng);
  return v;
}

// Points along a curve: full-precision doubles near a few thousand drawing units.
void BM_CurveCoordinates(benchmark::State& state) {
  std::vector<double> v(kCount);
  for (int i = 0; i < kCount; ++i) v[i] = 1234.56789012345 + 0.001 * i * 1.000123456789;
  FormatAll(state, v);
}
BENCHMARK(BM_CurveCoordinates);

void BM_RandomWithin1e5(benchmark::State& state) { FormatAll(state, Uniform(-1e5, 1e5, 1)); }
BENCHMARK(BM_RandomWithin1e5);

// Short values such as indicated points typed on a grid.
void BM_ShortValues(benchmark::State& state) {
  std::vector<double> v(kCount);
  for (int i = 0; i < kCount; ++i) v[i] = (i % 2000 - 1000) * 2.5;
  FormatAll(state, v);
}
BENCHMARK(BM_ShortValues);

}  // namespace

BENCHMARK_MAIN();
