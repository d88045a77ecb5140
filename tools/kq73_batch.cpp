// kq73-batch: the whole program flow of the curve dialog without a window, driven by the
// command line. DIR plays the program's folder: DIR/JWC_TEMP.TXT is the exchange file and
// DIR/kq73.dat the settings file.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/dispatch.hpp"
#include "app/form.hpp"
#include "platform/platform.hpp"
#include "tools/batch_view.hpp"
#include "tools/svg.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;
constexpr int kKnotGrid = 0, kWeightGrid = 1;
constexpr std::string_view kUsage =
    "kq73-batch [--kind K] [--a TEXT] [--n TEXT] [--knot J=TEXT]... [--weight J=TEXT]... "
    "[--cancel] [--svg FILE] DIR";

struct TCell {
  int grid = 0, col = 0;
  std::string text;
};

struct TOptions {
  std::optional<int> kind;
  std::optional<std::string> a, n;
  std::vector<TCell> cells;
  bool cancel = false;
  std::optional<std::string> svg;
  std::string dir;
};

// What is wrong with the command line.
struct TUsageError {
  std::string message;
};

// A whole text of decimal digits with an optional minus sign, as an int.
bool ParseInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  const bool neg = s[0] == '-';
  if (neg) s.remove_prefix(1);
  if (s.empty() || s.size() > 9) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (neg) v = -v;
  return true;
}

std::optional<TUsageError> ParseArgs(int argc, char** argv, TOptions& o) {
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--kind") {
      int k = 0;
      if (!value(v)) return TUsageError{"--kind needs a kind number 0..13"};
      if (!ParseInt(v, k) || k < 0 || k >= kCurveKindCount)
        return TUsageError{"--kind " + v + ": the kind must be a number from 0 to 13"};
      o.kind = k;
    } else if (arg == "--a" || arg == "--n") {
      if (!value(v)) return TUsageError{arg + " needs a text"};
      (arg == "--a" ? o.a : o.n) = v;
    } else if (arg == "--knot" || arg == "--weight") {
      if (!value(v)) return TUsageError{arg + " needs J=TEXT"};
      const std::size_t eq = v.find('=');
      TCell c;
      c.grid = arg == "--knot" ? kKnotGrid : kWeightGrid;
      if (eq == std::string::npos || !ParseInt(std::string_view(v).substr(0, eq), c.col))
        return TUsageError{arg + " " + v + ": expected J=TEXT with a column number J"};
      c.text = v.substr(eq + 1);
      o.cells.push_back(c);
    } else if (arg == "--cancel") {
      o.cancel = true;
    } else if (arg == "--svg") {
      if (!value(v) || v.empty()) return TUsageError{"--svg needs a file name"};
      o.svg = v;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return TUsageError{"unknown option " + arg};
    } else if (haveDir) {
      return TUsageError{"more than one DIR: " + o.dir + " and " + arg};
    } else {
      o.dir = arg;
      haveDir = true;
    }
  }
  if (!haveDir) return TUsageError{"no DIR given"};
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(o.dir), ec))
    return TUsageError{"DIR is not a folder: " + o.dir};
  return std::nullopt;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "kq73-batch: %s (usage: %.*s)\n", problem.c_str(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return kExitUsage;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "kq73-batch: %s\n", what.c_str());
  return kExitFailed;
}

// The program file's path the flow sees: DIR/kq73, so that the settings file is DIR/kq73.dat.
std::u16string ProgramPathIn(const std::string& dir) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  return Utf8ToU16(path + "kq73");
}

int Run(int argc, char** argv) {
  TOptions opt;
  if (const auto err = ParseArgs(argc, argv, opt)) return Usage(err->message);

  TForm1* formPtr = nullptr;
  TBatchView view([&formPtr] {
    if (formPtr) formPtr->FormClose();
  });
  TForm1 form(view, ProgramPathIn(opt.dir));
  formPtr = &form;
  form.FormShow();

  // Cells outside the grids are known only now that the point count sized them; the run
  // stops here without closing, so neither the exchange file nor the settings are written.
  for (const TCell& c : opt.cells) {
    if (c.col < 0 || c.col >= view.GridColCount(c.grid))
      return Usage(std::string(c.grid == kKnotGrid ? "--knot " : "--weight ") + std::to_string(c.col) +
                   ": the grid has columns 0 to " + std::to_string(view.GridColCount(c.grid) - 1));
  }

  TSvgPicture picture;
  if (form.JG) {
    for (int k = 1; k < static_cast<int>(form.JG->IPoints.size()); ++k) {
      const TJwwIndPoint& p = form.JG->IPoints[k];
      if (p.flg) picture.points.push_back({k, p.x, p.y});
    }
  }

  if (opt.kind) view.SelectRadio(*opt.kind);
  if (opt.a) view.SetEditText(0, Utf8ToU16(*opt.a));
  if (opt.n) view.SetEditText(1, Utf8ToU16(*opt.n));
  for (const TCell& c : opt.cells) view.SetGridCell(c.grid, c.col, 1, Utf8ToU16(c.text));

  if (opt.cancel)
    form.Button2Click();
  else
    form.Button1Click();
  if (!view.Closed()) view.Close();

  const std::u16string tempFile = ExeDir + u"JWC_TEMP.TXT";
  const std::string tempName = U16ToUtf8(tempFile);
  int status = kExitOk;
  if (!form.TempFileRead)
    status = Fail("no readable JWC_TEMP.TXT in " + opt.dir + " (the run had no points)");
  else if (form.OKflag && !form.TempFileSaved)
    status = Fail("could not write " + tempName);

  if (opt.svg) {
    std::string bytes;
    if (form.OKflag && form.TempFileSaved && platform::ReadFileBytes(tempFile, bytes))
      AddExchangeShapes(bytes, picture);
    const std::string doc = SvgDocument(picture);
    if (!platform::WriteFileBytes(Utf8ToU16(*opt.svg), {doc})) {
      platform::RemoveFile(Utf8ToU16(*opt.svg));
      status = Fail("could not write the picture " + *opt.svg);
    }
  }
  ExeDir.clear();
  return status;
}

}  // namespace
}  // namespace kq73

int main(int argc, char** argv) {
  kq73::platform::IgnoreFileSizeSignal();
  try {
    return kq73::Run(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "kq73-batch: out of memory\n");
    return 1;
  }
}
