// Re-emission of a large selection: 100,000 lines in 10,000 curve groups, written back as
// plain lines (S_EntAll) and as one polyline block per group (S_EntAllp). The block form
// must stay far below a second even when the lines of the groups are interleaved.
#include <benchmark/benchmark.h>

#include "exchange/jgdata.hpp"

namespace kq73 {
namespace {

constexpr int kLines = 100000;
constexpr int kCurves = 10000;

// Lines of ten per curve; `interleaved` spreads each curve's lines over the whole list.
void BuildModel(TJGdata& g, bool interleaved) {
  g.WidF = true;
  for (int k = 0; k < kLines; ++k) {
    g.A_Col(1 + k % 3, 0);
    g.A_Line(k, 0, k + 0.5, 1);
    const int curve = interleaved ? k % kCurves : k / (kLines / kCurves);
    g.EntLine[static_cast<std::size_t>(k)].CrvNo = curve + 1;
  }
}

template <bool kBlocks>
void BM_Reemit(benchmark::State& state) {
  TJGdata g;
  BuildModel(g, state.range(0) != 0);
  for (auto _ : state) {
    g.StopJwwGaibu();
    g.S_Init();
    if (kBlocks)
      g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    else
      g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    benchmark::DoNotOptimize(g.t_MemN);
  }
  state.counters["lines"] = g.t_MemN;
}

BENCHMARK_TEMPLATE(BM_Reemit, true)->ArgName("interleaved")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Reemit, false)->ArgName("interleaved")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kq73

BENCHMARK_MAIN();
