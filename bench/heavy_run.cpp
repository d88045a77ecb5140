// The heaviest run a user can ask for: 99 indicated points, 10000 divisions per span.
// Runs kq73-batch for the uniform B-spline (7), non-uniform B-spline (10), parametric
// spline (11) and NURBS with default grids (13) as a child process, each run followed by two
// references that write the very bytes the tool wrote, already in memory (this process read
// them back and forks a child that holds them):
//   durable save: a temporary file beside the target, written, fsync'ed and renamed over the
//                 target, the way the tool saves;
//   plain write:  the target opened, written and closed, nothing more;
//   floor:        the same number of bytes from one hot 1 MiB buffer, each piece handed to the
//                 disk at once (sync_file_range, as the tool's save does), then fsync and
//                 rename: what the save costs with nothing to compute or format.
// Each trio runs back to back, so all three see the same load; the trios repeat and the
// median of the per-trio ratios is compared with the goals. Prints per kind: lines, output
// size, median wall and CPU time (user + system) of the tool and of both references, the two
// ratios, the tool's peak memory (resident set, from wait4) and a hash of the output, which
// must not change when the code is made faster.
// Goals per kind: at most 1.5 x the durable save, 2 x the plain write, 1.3 x the floor, 16 MiB
// peak.
// Usage: heavy_run [--repeat R] [--n N] [--keep] KQ73_BATCH [WORKDIR]
// (--keep leaves the last output of each kind in WORKDIR/kindK/JWC_TEMP.TXT)
#include <fcntl.h>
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
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kMaxDurableRatio = 1.5;  // tool time per durable save of its bytes
constexpr double kMaxPlainRatio = 2.0;    // tool time per plain write of its bytes
constexpr double kMaxFloorRatio = 1.3;    // tool time per save of as many bytes from a hot buffer
constexpr double kMaxPeakMiB = 16.0;      // the tool's peak resident memory, whatever the output size
constexpr std::size_t kFloorPiece = std::size_t{1} << 20;  // the floor's buffer, as the tool's pieces

struct RunResult {
  double wall = 0;  // seconds from fork to exit
  double cpu = 0;   // user + system seconds of the child
  double peakMiB = 0;
  bool ok = false;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// Waits for the child pid started at start and gathers its times and peak memory.
RunResult WaitChild(pid_t pid, std::chrono::steady_clock::time_point start) {
  RunResult r;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return r;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpu = Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
  r.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

RunResult RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  return WaitChild(pid, start);
}

// Writes all of bytes to fd; false on any error.
bool WriteAll(int fd, const std::vector<char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The durable save of bytes: a temporary beside target, written, fsync'ed, renamed over it.
bool DurableSave(const std::vector<char>& bytes, const std::string& target) {
  const std::string temp = target + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  return close(fd) == 0 && ok && rename(temp.c_str(), target.c_str()) == 0;
}

// The plain write of bytes: target opened, written, closed.
bool PlainWrite(const std::vector<char>& bytes, const std::string& target) {
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes);
  return close(fd) == 0 && ok;
}

// The floor: bytes.size() bytes written from one hot 1 MiB buffer, each piece sent on to the disk
// at once, then fsync'ed and renamed over the target.
bool FloorSave(const std::vector<char>& bytes, const std::string& target) {
  std::vector<char> piece(kFloorPiece, 'x');
  for (std::size_t i = 0; i < piece.size(); i += 64) piece[i] = '\n';
  const std::string temp = target + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const std::size_t n = std::min(piece.size(), bytes.size() - done);
    std::size_t put = 0;
    while (ok && put < n) {
      const ssize_t w = write(fd, piece.data() + put, n - put);
      ok = w > 0;
      if (ok) put += static_cast<std::size_t>(w);
    }
#ifdef SYNC_FILE_RANGE_WRITE
    if (ok) sync_file_range(fd, static_cast<off_t>(done), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#endif
    done += n;
  }
  ok = ok && fsync(fd) == 0;
  return close(fd) == 0 && ok && rename(temp.c_str(), target.c_str()) == 0;
}

// Runs save(bytes, target) in a forked child, which holds the bytes already.
RunResult RunWriter(bool (*save)(const std::vector<char>&, const std::string&), const std::vector<char>& bytes,
                    const std::string& target) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) _exit(save(bytes, target) ? 0 : 1);
  return WaitChild(pid, start);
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

FileFacts Examine(const std::vector<char>& bytes) {
  FileFacts f;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    f.hash = (f.hash ^ b) * 1099511628211ull;
    if (b == '\n') ++f.lines;
  }
  f.size = bytes.size();
  return f;
}

std::vector<char> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct KindRuns {
  int kind = 0;
  std::vector<double> wall, cpu, durableWall, plainWall, floorWall, durableRatio, plainRatio, floorRatio;
  double peakMiB = 0;
  FileFacts facts;
  bool stable = true;  // every repeat wrote the same bytes
  bool ok = true;
};

int Usage() {
  std::fprintf(stderr, "usage: heavy_run [--repeat R] [--n N] [--keep] KQ73_BATCH [WORKDIR]\n");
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
  if (pos.empty() || pos.size() > 2) return Usage();
  const std::string batch = fs::absolute(pos[0]).string();
  const fs::path work = pos.size() > 1 ? fs::path(pos[1]) : fs::temp_directory_path() / "kq73-heavy";
  fs::create_directories(work);

  std::vector<KindRuns> kinds;
  for (int kind : {7, 10, 11, 13}) kinds.push_back(KindRuns{kind, {}, {}, {}, {}, {}, {}, {}, {}, 0, {}, true, true});

  // Repeat the whole round rather than one kind at a time, so a burst of load elsewhere on the
  // machine spreads over all kinds instead of spoiling one.
  for (int r = 0; r < repeat; ++r) {
    for (KindRuns& k : kinds) {
      const fs::path dir = work / ("kind" + std::to_string(k.kind));
      fs::remove_all(dir);
      fs::create_directories(dir / "durable");
      WriteInput(dir / "JWC_TEMP.TXT");
      WriteInput(dir / "durable" / "JWC_TEMP.TXT");  // the durable save replaces a file too
      const RunResult run = RunProgram({batch, "--kind", std::to_string(k.kind), "--n", divisions, dir.string()});
      const std::vector<char> bytes = ReadAll(dir / "JWC_TEMP.TXT");
      const FileFacts facts = Examine(bytes);
      if (r > 0 && (facts.hash != k.facts.hash || facts.size != k.facts.size)) k.stable = false;
      k.facts = facts;

      const RunResult durable = RunWriter(DurableSave, bytes, (dir / "durable" / "JWC_TEMP.TXT").string());
      const RunResult plain = RunWriter(PlainWrite, bytes, (dir / "plain.txt").string());
      const RunResult floor = RunWriter(FloorSave, bytes, (dir / "floor.txt").string());
      fs::remove(dir / "floor.txt");
      fs::remove_all(dir / "durable");
      fs::remove(dir / "plain.txt");  // a fresh file each time
      if (!keep || r + 1 < repeat) fs::remove(dir / "JWC_TEMP.TXT");

      k.ok = k.ok && run.ok && durable.ok && plain.ok && floor.ok;
      k.wall.push_back(run.wall);
      k.cpu.push_back(run.cpu);
      k.durableWall.push_back(durable.wall);
      k.plainWall.push_back(plain.wall);
      k.durableRatio.push_back(run.wall / durable.wall);
      k.plainRatio.push_back(run.wall / plain.wall);
      k.floorWall.push_back(floor.wall);
      k.floorRatio.push_back(run.wall / floor.wall);
      k.peakMiB = std::max(k.peakMiB, run.peakMiB);
      std::fprintf(stderr,
                   "  round %d kind %2d: %.3f s (cpu %.3f, peak %.1f MiB), durable save %.3f s, plain write %.3f s, "
                   "floor %.3f s\n",
                   r + 1, k.kind, run.wall, run.cpu, run.peakMiB, durable.wall, plain.wall, floor.wall);
    }
  }

  std::printf("medians of %d rounds, %s divisions per span; goals: <= %.1fx durable save, <= %.1fx plain write, "
              "<= %.1fx floor, <= %.0f MiB peak\n",
              repeat, divisions.c_str(), kMaxDurableRatio, kMaxPlainRatio, kMaxFloorRatio, kMaxPeakMiB);
  std::printf("%-4s %8s %6s | %7s %7s | %7s %7s | %7s %7s | %7s %7s | %8s | %-16s %s\n", "kind", "lines", "MiB",
              "wall s", "cpu s", "save s", "x save", "write s", "x write", "floor s", "x floor", "peak MiB",
              "output hash", "goals");
  int failures = 0;
  for (const KindRuns& k : kinds) {
    const double mib = static_cast<double>(k.facts.size) / (1024.0 * 1024.0);
    const double durableRatio = Median(k.durableRatio), plainRatio = Median(k.plainRatio);
    const double floorRatio = Median(k.floorRatio);
    const bool met = durableRatio <= kMaxDurableRatio && plainRatio <= kMaxPlainRatio &&
                     floorRatio <= kMaxFloorRatio && k.peakMiB <= kMaxPeakMiB;
    std::string verdict = !k.ok ? "RUN FAILED" : !k.stable ? "OUTPUT VARIES" : met ? "met" : "NOT MET:";
    if (k.ok && k.stable && !met) {
      if (durableRatio > kMaxDurableRatio) verdict += " save";
      if (plainRatio > kMaxPlainRatio) verdict += " write";
      if (floorRatio > kMaxFloorRatio) verdict += " floor";
      if (k.peakMiB > kMaxPeakMiB) verdict += " memory";
    }
    if (!k.ok || !k.stable) ++failures;
    std::printf("%-4d %8ld %6.1f | %7.3f %7.3f | %7.3f %7.2f | %7.3f %7.2f | %7.3f %7.2f | %8.1f | %016llx %s\n",
                k.kind, k.facts.lines, mib, Median(k.wall), Median(k.cpu), Median(k.durableWall), durableRatio,
                Median(k.plainWall), plainRatio, Median(k.floorWall), floorRatio, k.peakMiB,
                static_cast<unsigned long long>(k.facts.hash), verdict.c_str());
  }
  return failures == 0 ? 0 : 1;
}
