// The floor the heaviest run is measured against: a bare program that formats four doubles
// per line (15 significant digits, std::to_chars) into one buffer and writes it once.
// Usage: floor LINES OUTFILE
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor LINES OUTFILE\n");
    return 2;
  }
  const long lines = std::strtol(argv[1], nullptr, 10);
  if (lines < 0) return 2;
  // Room for the longest line (four numbers of at most 22 characters, their separators and
  // CR LF), so the buffer is never copied while it grows; pages never written cost nothing.
  constexpr std::size_t kMaxLine = 4 * 23 + 2;
  std::string buf;
  buf.reserve(static_cast<std::size_t>(lines) * kMaxLine);
  char num[64];
  double x = 1234.567890123, y = -2345.678901234;
  for (long i = 0; i < lines; ++i) {
    const double v[4] = {x, y, x + 0.0123456789, y + 0.0234567891};
    for (int k = 0; k < 4; ++k) {
      auto r = std::to_chars(num, num + sizeof num, v[k], std::chars_format::general, 15);
      buf.append(num, r.ptr);
      buf += k < 3 ? ' ' : '\r';
    }
    buf += '\n';
    x = v[2];
    y = v[3] + 1e-7 * std::sin(static_cast<double>(i));
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
