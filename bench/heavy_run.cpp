// The heaviest run a user can ask for: 99 indicated points, 10000 divisions per span.
// Runs kq73-batch for the uniform B-spline (7), non-uniform B-spline (10), parametric
// spline (11) and NURBS with default grids (13), each paired with the bare formatting floor
// for the same line count, as child processes. Each pair runs back to back, so both see the
// same load; the pairs repeat and the medians are compared. Prints per kind: lines, output
// size, wall and CPU time (user + system) of the tool and of the floor, their ratios, the
// tool's peak memory (resident set, from wait4) against the output size, and a hash of the
// output, which must not change when the code is made faster.
// Goal per kind: wall ratio <= 1.0 and peak <= 1.5 x output size.
// Usage: heavy_run [--repeat R] [--n N] [--keep] KQ73_BATCH FLOOR [WORKDIR]
// (--keep leaves the last output of each kind in WORKDIR/kindK/JWC_TEMP.TXT)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kMaxRatio = 1.0;     // the tool may take at most the floor's time
constexpr double kMaxPeakRatio = 1.5;  // peak resident memory per byte of output

struct RunResult {
  double wall = 0;  // seconds from fork to exit
  double cpu = 0;   // user + system seconds of the child
  double peakMiB = 0;
  bool ok = false;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

RunResult RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  RunResult r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return r;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpu = Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
  r.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// 99 points along a winding road, in millimetres as Jw_cad gives them (six significant
// digits; tests/fixtures/golden/input-road99.txt holds the same file).
void WriteInput(const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "hq\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
  for (int k = 1; k <= 99; ++k) {
    const double x = 1000.0 * k + 250.0 * std::sin(0.9 * k);
    const double y = 3000.0 * std::sin(0.37 * k) + 120.0 * std::cos(1.7 * k);
    out << "hp" << k << ' ' << x << ' ' << y << "\r\n";
  }
}

// Lines (LF count) and a 64-bit FNV-1a hash of the file's bytes.
struct FileFacts {
  long lines = 0;
  std::uint64_t hash = 14695981039346656037ull;
  std::uintmax_t size = 0;
};

FileFacts Examine(const fs::path& file) {
  FileFacts f;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buf(1 << 20);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      const auto b = static_cast<unsigned char>(buf[static_cast<std::size_t>(i)]);
      f.hash = (f.hash ^ b) * 1099511628211ull;
      if (b == '\n') ++f.lines;
    }
    f.size += static_cast<std::uintmax_t>(got);
  }
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct KindRuns {
  int kind = 0;
  std::vector<double> wall, cpu, floorWall, floorCpu;
  double peakMiB = 0, floorPeakMiB = 0;
  FileFacts facts;
  bool stable = true;  // every repeat wrote the same bytes
  bool ok = true;
};

int Usage() {
  std::fprintf(stderr, "usage: heavy_run [--repeat R] [--n N] [--keep] KQ73_BATCH FLOOR [WORKDIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::string divisions = "10000";
  bool keep = false;
  std::vector<std::string> pos;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--repeat" && i + 1 < argc) {
      repeat = std::atoi(argv[++i]);
      if (repeat < 1) return Usage();
    } else if (a == "--n" && i + 1 < argc) {
      divisions = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      pos.push_back(a);
    }
  }
  if (pos.size() < 2 || pos.size() > 3) return Usage();
  const std::string batch = fs::absolute(pos[0]).string();
  const std::string floorExe = fs::absolute(pos[1]).string();
  const fs::path work = pos.size() > 2 ? fs::path(pos[2]) : fs::temp_directory_path() / "kq73-heavy";
  fs::create_directories(work);

  std::vector<KindRuns> kinds;
  for (int kind : {7, 10, 11, 13}) kinds.push_back(KindRuns{kind, {}, {}, {}, {}, 0, 0, {}, true, true});

  // Repeat the whole round rather than one kind at a time, so a burst of load elsewhere on the
  // machine spreads over all kinds instead of spoiling one.
  for (int r = 0; r < repeat; ++r) {
    for (KindRuns& k : kinds) {
      const fs::path dir = work / ("kind" + std::to_string(k.kind));
      fs::remove_all(dir);
      fs::create_directories(dir);
      WriteInput(dir / "JWC_TEMP.TXT");
      const RunResult run = RunChild({batch, "--kind", std::to_string(k.kind), "--n", divisions, dir.string()});
      const FileFacts facts = Examine(dir / "JWC_TEMP.TXT");
      if (r > 0 && (facts.hash != k.facts.hash || facts.size != k.facts.size)) k.stable = false;
      k.facts = facts;

      const fs::path floorOut = dir / "floor.txt";
      const RunResult fl = RunChild({floorExe, std::to_string(facts.lines), floorOut.string()});
      fs::remove(floorOut);  // a fresh file each time, as the tool's is
      if (!keep || r + 1 < repeat) fs::remove(dir / "JWC_TEMP.TXT");

      k.ok = k.ok && run.ok && fl.ok;
      k.wall.push_back(run.wall);
      k.cpu.push_back(run.cpu);
      k.floorWall.push_back(fl.wall);
      k.floorCpu.push_back(fl.cpu);
      k.peakMiB = std::max(k.peakMiB, run.peakMiB);
      k.floorPeakMiB = std::max(k.floorPeakMiB, fl.peakMiB);
      std::fprintf(stderr, "  round %d kind %2d: %.3f s (cpu %.3f), floor %.3f s (cpu %.3f)\n", r + 1, k.kind,
                   run.wall, run.cpu, fl.wall, fl.cpu);
    }
  }

  std::printf("medians of %d rounds, %s divisions per span\n", repeat, divisions.c_str());
  std::printf("%-4s %8s %7s | %7s %7s | %7s %7s | %6s %6s | %8s %6s %8s | %-16s %s\n", "kind", "lines", "MiB",
              "wall s", "cpu s", "floor s", "cpu s", "ratio", "cpu", "peak MiB", "/size", "floor pk", "output hash",
              "goal");
  int failures = 0;
  for (const KindRuns& k : kinds) {
    const double mib = static_cast<double>(k.facts.size) / (1024.0 * 1024.0);
    const double wall = Median(k.wall), cpu = Median(k.cpu);
    const double fWall = Median(k.floorWall), fCpu = Median(k.floorCpu);
    const double ratio = wall / fWall;
    const double peakRatio = k.peakMiB / mib;
    const bool met = ratio <= kMaxRatio && peakRatio <= kMaxPeakRatio;
    const char* verdict = !k.ok ? "RUN FAILED" : !k.stable ? "OUTPUT VARIES" : met ? "met" : "NOT MET";
    if (!k.ok || !k.stable) ++failures;
    std::printf("%-4d %8ld %7.1f | %7.3f %7.3f | %7.3f %7.3f | %6.2f %6.2f | %8.1f %6.2f %8.1f | %016llx %s\n",
                k.kind, k.facts.lines, mib, wall, cpu, fWall, fCpu, ratio, cpu / fCpu, k.peakMiB, peakRatio,
                k.floorPeakMiB, static_cast<unsigned long long>(k.facts.hash), verdict);
  }
  return failures == 0 ? 0 : 1;
}
