// kq73-batch's command line: the options as parsed, the help text, and the checks that need
// nothing but the command line. Everything here runs before any file is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kq73 {

inline constexpr int kBatchExitOk = 0, kBatchExitFailed = 1, kBatchExitUsage = 2;
inline constexpr int kBatchKnotGrid = 0, kBatchWeightGrid = 1;

// A text typed into row 1 of the knot grid (0) or the weight grid (1), column col.
struct TBatchCell {
  int grid = 0, col = 0;
  std::string text;
};

struct TBatchOptions {
  std::optional<int> kind;
  std::optional<std::string> a, n;
  std::vector<TBatchCell> cells;
  std::optional<bool> curveAttribute;  // --curve-attribute / --no-curve-attribute, the last wins
  bool cancel = false;
  std::optional<std::string> svg;      // --svg FILE: the picture of what was written
  std::optional<std::string> preview;  // --preview FILE: the dialog's preview; nothing is pressed
  std::string dir;
};

// What the command line asks for.
struct TBatchCommand {
  enum class TAction { Run, Help, Version, UsageError } action = TAction::Run;
  TBatchOptions options;  // for Run
  std::string problem;    // for UsageError: what is wrong, in one line
};

// Parses argv[1..argc-1]. Options take their value as the next argument or after '='
// (--kind=3); "--" ends the options. --help (-h) and --version answer at once. Checks the
// kind's range, the form of J=TEXT, that DIR is an existing folder, and that the options go
// together; never throws.
TBatchCommand ParseBatchArgs(int argc, const char* const* argv);

// The full text of --help.
std::string BatchHelpText();

// "kq73-batch " followed by the project's version.
std::string BatchVersionText();

}  // namespace kq73
