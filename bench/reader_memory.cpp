// Peak memory of reading a big exchange file: writes WORKDIR/JWC_TEMP.TXT with about N MiB of
// selected entities in the shape Jw_cad writes (plain lines in curve groups, texts, circles,
// arcs, solids, points and attribute lines, and four indicated points), runs kq73-batch on it
// (kind 0, the whole program flow: read, draw, save) as a child process and prints its peak
// resident memory (from wait4) against the file's size.
// Goal: peak <= 3 x file size.
// Usage: reader_memory [--mib N] [--utf8] KQ73_BATCH [WORKDIR]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kMaxPeakRatio = 3.0;  // peak resident memory per byte of the file

std::string Coord(unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  const double v = static_cast<double>(seed % 2000000u) / 1000.0 - 1000.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// One block of entities (about 3 KiB): 40 plain lines in a curve group, then one of every other
// kind with its attribute lines.
void AppendBlock(std::string& b, unsigned& seed, bool utf8) {
  b += "lg1\r\nly2\r\nlc3\r\nlt1\r\nlw0\r\npl\r\n";
  for (int i = 0; i < 40; ++i)
    b += Coord(seed) + " " + Coord(seed) + " " + Coord(seed) + " " + Coord(seed) + "\r\n";
  b += "#\r\n";
  b += "cn3\r\ncc1\r\n";
  b += utf8 ? "ch " + Coord(seed) + " " + Coord(seed) + " 1 0 \"\xE6\x9B\xB2\xE7\xB7\x9A text\r\n"
            : "ch " + Coord(seed) + " " + Coord(seed) + " 1 0 \"\x8B\xC8\x90\xFC text\r\n";
  b += "z1\r\nci " + Coord(seed) + " " + Coord(seed) + " 25.5\r\n";
  b += "ci " + Coord(seed) + " " + Coord(seed) + " 12.5 0 90 1 0\r\n";
  b += "pn2\r\npt " + Coord(seed) + " " + Coord(seed) + "\r\n";
  b += "lc10 255\r\nsl " + Coord(seed) + " " + Coord(seed) + " " + Coord(seed) + " " + Coord(seed) +
       " " + Coord(seed) + " " + Coord(seed) + " " + Coord(seed) + " " + Coord(seed) + "\r\n";
  b += "msg\r\n0 0 100 0\r\ncs 0 5 1 0 \"100\r\n";
}

bool WriteFile(const fs::path& file, double mib, bool utf8) {
  std::ofstream out(file, std::ios::binary);
  std::string b = utf8 ? "\xEF\xBB\xBF" : "";
  b += "hq\r\nhzs 420 297\r\nhp1 0 0\r\nhp2 100 50\r\nhp3 200 0\r\nhp4 300 50\r\n";
  const auto target = static_cast<std::uintmax_t>(mib * 1024 * 1024);
  std::uintmax_t written = 0;
  unsigned seed = 7;
  while (written < target) {
    while (b.size() < (1u << 20)) AppendBlock(b, seed, utf8);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    written += b.size();
    b.clear();
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  double mib = 100;
  bool utf8 = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const std::string a = argv[i];
    if (a == "--mib" && i + 1 < argc) {
      mib = std::atof(argv[++i]);
    } else if (a == "--utf8") {
      utf8 = true;
    } else {
      break;
    }
  }
  if (i >= argc || mib <= 0) {
    std::fprintf(stderr, "usage: reader_memory [--mib N] [--utf8] KQ73_BATCH [WORKDIR]\n");
    return 2;
  }
  const std::string batch = argv[i];
  const fs::path dir = i + 1 < argc ? fs::path(argv[i + 1]) : fs::temp_directory_path() / "kq73-reader-memory";
  fs::create_directories(dir);
  const fs::path file = dir / "JWC_TEMP.TXT";
  if (!WriteFile(file, mib, utf8)) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }
  const double size = static_cast<double>(fs::file_size(file));

  const pid_t pid = fork();
  if (pid == 0) {
    execl(batch.c_str(), batch.c_str(), "--kind", "0", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "kq73-batch failed\n");
    return 1;
  }
  const double peak = static_cast<double>(ru.ru_maxrss) * 1024;  // ru_maxrss is in KiB
  const double ratio = peak / size;
  std::printf("file %.1f MiB (%s), peak resident %.1f MiB, ratio %.2f (goal <= %.1f): %s\n",
              size / 1048576, utf8 ? "UTF-8" : "code page 932", peak / 1048576, ratio, kMaxPeakRatio,
              ratio <= kMaxPeakRatio ? "ok" : "OVER");
  return ratio <= kMaxPeakRatio ? 0 : 1;
}
