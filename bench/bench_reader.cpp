// The exchange-file reader on a big file: LoadBytes over a file of many selected entities
// (plain lines of a curve group, circles, texts, attribute lines, points), once without a
// byte-order mark (code page 932) and once in UTF-8; and ParseLine alone on one plain line.
// Reports bytes and lines per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "exchange/jgdata.hpp"

namespace {

// A file of `lines` lines in the shape Jw_cad writes: mostly plain lines, with a text, a
// circle and attribute lines now and then.
std::string MakeFile(int lines, bool utf8) {
  std::string b = utf8 ? "\xEF\xBB\xBF" : "";
  b += "hq\r\nhzs 420 297\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\nlw0\r\npl\r\n";
  const std::string text = utf8 ? "ch 10 20 1 0 \"\xE6\x96\x87\xE5\xAD\x97 1\r\n"
                                : "ch 10 20 1 0 \"\x95\xB6\x8E\x9A 1\r\n";
  for (int i = 0; i < lines; ++i) {
    const double x = i * 0.125;
    b += std::to_string(x) + " -" + std::to_string(i) + ".0625 " + std::to_string(x + 1.5) +
         " 1234.56789\r\n";
    if (i % 50 == 0) b += text;
    if (i % 50 == 25) b += "ci 500.5 -250.25 125\r\nlc" + std::to_string(i % 9) + "\r\n";
    if (i % 1000 == 0) b += "hp" + std::to_string(i / 1000 % 99 + 1) + " 12.5 -3\r\n";
  }
  return b;
}

void LoadBytes(benchmark::State& state, bool utf8) {
  const std::string file = MakeFile(static_cast<int>(state.range(0)), utf8);
  for (auto _ : state) {
    kq73::TJGdata g;
    g.LoadBytes(file);
    benchmark::DoNotOptimize(g.EntN);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));  // plain lines
}

void BM_LoadBytesCodePage932(benchmark::State& state) { LoadBytes(state, false); }
void BM_LoadBytesUtf8(benchmark::State& state) { LoadBytes(state, true); }
BENCHMARK(BM_LoadBytesCodePage932)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBytesUtf8)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ParseLinePlainLine(benchmark::State& state) {
  kq73::TJGdata g;
  int n = 0;
  for (auto _ : state) {
    g.ParseLine(u"12345.125 -6789.0625 12346.625 1234.56789");
    if (++n == 100000) {  // keep the arrays from growing without bound
      state.PauseTiming();
      g.DataInit();
      n = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseLinePlainLine);

}  // namespace

BENCHMARK_MAIN();
