// The heaviest run a user can ask for: 99 indicated points, 10000 divisions per span.
// Runs kq73-batch for the uniform B-spline (7), non-uniform B-spline (10), parametric
// spline (11) and NURBS with default grids (13), and the bare formatting floor for the same
// line count, each as a child process; prints wall time, peak memory and output size.
// Usage: heavy_run KQ73_BATCH FLOOR [WORKDIR]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  double seconds = 0;
  long peakKiB = 0;
  int status = -1;
};

RunResult RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult r;
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peakKiB = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// 99 points along a winding road, in millimetres as Jw_cad gives them.
void WriteInput(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "hq\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
  for (int k = 1; k <= 99; ++k) {
    const double x = 1000.0 * k + 250.0 * std::sin(0.9 * k);
    const double y = 3000.0 * std::sin(0.37 * k) + 120.0 * std::cos(1.7 * k);
    out << "hp" << k << ' ' << x << ' ' << y << "\r\n";
  }
}

long CountLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  long n = 0;
  std::string line;
  while (std::getline(in, line)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: heavy_run KQ73_BATCH FLOOR [WORKDIR]\n");
    return 2;
  }
  const std::string batch = fs::absolute(argv[1]).string();
  const std::string floorExe = fs::absolute(argv[2]).string();
  const fs::path work = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "kq73-heavy";
  fs::create_directories(work);

  std::printf("%-6s %9s %9s %9s %9s %7s %10s %12s\n", "kind", "lines", "MiB", "time s",
              "floor s", "ratio", "peak MiB", "peak/size");
  int failures = 0;
  for (int kind : {7, 10, 11, 13}) {
    const fs::path dir = work / ("kind" + std::to_string(kind));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteInput(dir / "JWC_TEMP.TXT");
    const RunResult run =
        RunChild({batch, "--kind", std::to_string(kind), "--n", "10000", dir.string()});
    const auto size = fs::file_size(dir / "JWC_TEMP.TXT");
    const long lines = CountLines(dir / "JWC_TEMP.TXT");
    const RunResult fl = RunChild({floorExe, std::to_string(lines), (dir / "floor.txt").string()});
    if (run.status != 0 || fl.status != 0) ++failures;
    const double mib = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("%-6d %9ld %9.1f %9.3f %9.3f %7.2f %10.1f %12.2f\n", kind, lines, mib,
                run.seconds, fl.seconds, run.seconds / fl.seconds, run.peakKiB / 1024.0,
                (run.peakKiB / 1024.0) / mib);
  }
  return failures == 0 ? 0 : 1;
}
