// kq73-batch's command line: one table row per option, read by the parser, by --help and by
// the man page, and the checks that need nothing but the command line. Everything here runs
// before any file is touched. Adding an option is one row in BatchOptionTable (and a field in
// TBatchOptions for what it sets).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq73 {

inline constexpr int kBatchExitOk = 0, kBatchExitFailed = 1, kBatchExitUsage = 2;
// The file name that stands for standard input or output (--input, --output, --svg, --preview).
inline constexpr std::string_view kBatchStdStream = "-";

// A text typed into row 1 of the knot grid (kKnotGrid) or the weight grid (kWeightGrid), column col.
struct TBatchCell {
  int grid = 0, col = 0;
  std::string text;
};

// A point edit of the command line (--move-point, --insert-point, --delete-point, --close,
// --open), applied in the order given.
struct TBatchPointEdit {
  enum class TOp { Move, Insert, Delete, Close, Open } op = TOp::Move;
  int k = 0;         // the point's number (move, insert, delete)
  double x = 0, y = 0;  // the new place (move, insert)
  std::string given;    // the option as given, for messages ("--move-point 9=0,0")
};

struct TBatchOptions {
  std::optional<int> kind;
  std::optional<std::string> a, n;
  std::vector<TBatchCell> cells;
  std::vector<TBatchPointEdit> pointEdits;
  std::optional<bool> curveAttribute;  // --curve-attribute / --no-curve-attribute, the last wins
  bool keepOriginals = false;          // --keep-originals: a selection's chains stay beside the new curves
  std::optional<bool> tolerance;       // --tolerance MM / --no-tolerance, the last wins
  std::optional<std::string> toleranceText;  // --tolerance MM: the text typed into its box
  std::optional<bool> arcs;            // --arcs / --no-arcs, the last wins
  bool stats = false;                  // --stats: what OK writes and how far it strays, on stdout
  bool cancel = false;
  bool force = false;                  // run on a file whose first line is not "hq"
  std::optional<std::string> svg;      // --svg FILE: the picture of what was written
  std::optional<std::string> preview;  // --preview FILE: the dialog's preview; nothing is pressed
  bool dryRun = false;                 // --dry-run: the preview is computed; nothing is pressed or written
  std::optional<std::string> input;    // --input FILE: the exchange file to read ("-": stdin)
  std::optional<std::string> output;   // --output FILE: where the curve goes ("-": stdout)
  std::optional<std::string> settings; // --settings FILE: the settings file with --input
  std::optional<std::string> dir;      // DIR: the program's folder

  bool StreamMode() const { return input.has_value(); }
};

// What the command line asks for.
struct TBatchCommand {
  enum class TAction { Run, Help, Version, UsageError } action = TAction::Run;
  TBatchOptions options;  // for Run
  std::string problem;    // for UsageError: what is wrong, in one line
};

// One option. name is the long form ("--kind"); alias a short one ("-h") or empty; value
// names what follows the option in the help ("K", "FILE"), empty for an option without a
// value. help is its --help text, one sentence or two that --help flows onto its lines. apply stores the value (empty for
// an option without one) and returns what is wrong with it, or an empty text.
struct TBatchOptionRow {
  std::string_view name, alias, value, help;
  std::string (*apply)(const std::string& value, TBatchCommand& cmd);
};

// Every option, in the order --help lists them.
std::span<const TBatchOptionRow> BatchOptionTable();

// Parses argv[1..argc-1]. Options take their value as the next argument or after '='
// (--kind=3); "--" ends the options. --help (-h) and --version answer at once. Checks the
// kind's range, the form of J=TEXT, that DIR or --input is given and that the options go
// together; looks at no file and never throws.
TBatchCommand ParseBatchArgs(int argc, const char* const* argv);

// "kq73-batch " followed by the project's version.
std::string BatchVersionText();

}  // namespace kq73
