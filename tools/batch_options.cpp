#include "tools/batch_options.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/curve_kinds.hpp"
#include "app/form_view.hpp"

#ifndef KQ73_VERSION
#error "KQ73_VERSION comes from the project's version in CMake"
#endif

namespace kq73 {

namespace {

using TAction = TBatchCommand::TAction;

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

std::string SetKind(const std::string& v, TBatchCommand& cmd) {
  int k = 0;
  if (!ParseInt(v, k) || k < 0 || k >= kCurveKindCount)
    return "--kind " + v + ": the kind is a number from 0 to " + std::to_string(kCurveKindCount - 1);
  cmd.options.kind = k;
  return {};
}

// --knot J=TEXT and --weight J=TEXT.
std::string AddCell(const char* option, int grid, const std::string& v, TBatchCommand& cmd) {
  const std::size_t eq = v.find('=');
  TBatchCell c;
  c.grid = grid;
  if (eq == std::string::npos || !ParseInt(std::string_view(v).substr(0, eq), c.col) || c.col < 0)
    return std::string(option) + " " + v + ": expected J=TEXT with a column number J from 0";
  c.text = v.substr(eq + 1);
  cmd.options.cells.push_back(c);
  return {};
}

// A whole text that is a finite number.
bool ParseCoordinate(const std::string& s, double& v) {
  if (s.empty() || s.find_first_of(" \t") != std::string::npos) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v);
}

// --move-point K=X,Y and --insert-point K=X,Y (withPlace), --delete-point K, --close, --open.
std::string AddPointEdit(const char* option, TBatchPointEdit::TOp op, const std::string& v, TBatchCommand& cmd) {
  TBatchPointEdit e;
  e.op = op;
  e.given = v.empty() ? std::string(option) : std::string(option) + " " + v;
  using TOp = TBatchPointEdit::TOp;
  if (op == TOp::Move || op == TOp::Insert) {
    const std::size_t eq = v.find('='), comma = v.find(',', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || comma == std::string::npos || !ParseInt(std::string_view(v).substr(0, eq), e.k) ||
        e.k < 1 || !ParseCoordinate(v.substr(eq + 1, comma - eq - 1), e.x) || !ParseCoordinate(v.substr(comma + 1), e.y))
      return e.given + ": expected K=X,Y with a point number K from 1 and two numbers X and Y";
  } else if (op == TOp::Delete) {
    if (!ParseInt(v, e.k) || e.k < 1) return e.given + ": expected a point number from 1";
  }
  cmd.options.pointEdits.push_back(e);
  return {};
}

// A file name option; "-" (standard input or output) only where allowed.
std::string SetFile(const char* option, bool streamAllowed, const std::string& v, std::optional<std::string>& to) {
  if (v.empty()) return std::string(option) + " needs a file name";
  if (!streamAllowed && v == kBatchStdStream) return std::string(option) + " needs a file name, not -";
  to = v;
  return {};
}

constexpr TBatchOptionRow kOptions[] = {
    {"--kind", "", "K",
     "select curve kind K, 0 to 13 (list below); without it the kind stored in the "
     "settings file stays selected (kind 0 if none is stored)",
     SetKind},
    {"--a", "", "TEXT",
     "type TEXT into the box of the constant a, which only kind 1 reads; a is 0 to 1, "
     "OK replaces anything else by 0.5 (text that is not a number reads as 0)",
     [](const std::string& v, TBatchCommand& cmd) {
       cmd.options.a = v;
       return std::string();
     }},
    {"--n", "", "TEXT",
     "type TEXT into the box of divisions per span: 1 to 10000, OK replaces anything "
     "else by 7; kind 5 draws that many segments in all",
     [](const std::string& v, TBatchCommand& cmd) {
       cmd.options.n = v;
       return std::string();
     }},
    {"--knot", "", "J=TEXT", "type TEXT into cell tJ of the knot grid (kind 13), J from 0 to N+3",
     [](const std::string& v, TBatchCommand& cmd) { return AddCell("--knot", kKnotGrid, v, cmd); }},
    {"--weight", "", "J=TEXT",
     "type TEXT into cell wJ of the weight grid (kind 13), J from 0 to N-1 "
     "(N is the number of points; a J beyond the grid ends the run with status 1)",
     [](const std::string& v, TBatchCommand& cmd) { return AddCell("--weight", kWeightGrid, v, cmd); }},
    {"--move-point", "", "K=X,Y",
     "move point K to (X, Y), as dragging it in the dialog does; in a closed figure point 1 "
     "and its repeat at the end move together. The point options apply in the order given, "
     "before --knot and --weight (whose grids then fit the edited points); a K the figure "
     "does not have ends the run with status 1 and nothing is written",
     [](const std::string& v, TBatchCommand& cmd) {
       return AddPointEdit("--move-point", TBatchPointEdit::TOp::Move, v, cmd);
     }},
    {"--insert-point", "", "K=X,Y",
     "add a new point K at (X, Y), K from 1 to N+1; the points from K on move up one "
     "number. A figure holds at most 99 points",
     [](const std::string& v, TBatchCommand& cmd) {
       return AddPointEdit("--insert-point", TBatchPointEdit::TOp::Insert, v, cmd);
     }},
    {"--delete-point", "", "K",
     "delete point K; in a closed figure deleting point 1 or its repeat deletes that place "
     "and the figure stays closed",
     [](const std::string& v, TBatchCommand& cmd) {
       return AddPointEdit("--delete-point", TBatchPointEdit::TOp::Delete, v, cmd);
     }},
    {"--close", "", "",
     "close the figure as checking 閉じる does: point 1 is repeated after the last point "
     "(a figure of 99 points has no room for it: status 1)",
     [](const std::string& v, TBatchCommand& cmd) {
       return AddPointEdit("--close", TBatchPointEdit::TOp::Close, v, cmd);
     }},
    {"--open", "", "",
     "open a closed figure as clearing 閉じる does: it ends at its last point that differs "
     "from point 1",
     [](const std::string& v, TBatchCommand& cmd) {
       return AddPointEdit("--open", TBatchPointEdit::TOp::Open, v, cmd);
     }},
    {"--curve-attribute", "", "",
     "write the curve as one polyline block (\"pl\" ... \"#\"), so that Jw_cad treats it "
     "as one curve; kind 0 draws arcs and ignores it",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.curveAttribute = true;
       return std::string();
     }},
    {"--no-curve-attribute", "", "",
     "write the curve as separate lines; without either, the choice stored in the "
     "settings file stays",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.curveAttribute = false;
       return std::string();
     }},
    {"--keep-originals", "", "",
     "on a selection file (selected lines and arcs, no indicated points): keep the chains "
     "the curves are made of beside the new curves; without it OK replaces them (and a "
     "kq73 curve found again is replaced by the edited one)",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.keepOriginals = true;
       return std::string();
     }},
    {"--tolerance", "", "MM",
     "check 許容差 and type MM into its box: OK writes the fewest segments (or, with --arcs, "
     "arcs) that stray at most MM drawing units (mm) from the true curve, in place of the "
     "divisions per span (kind 0 keeps its own arcs). MM that is not a number above 0 gives 1; "
     "one finer than the points' coordinates can hold gives the finest they hold (a warning "
     "says so)",
     [](const std::string& v, TBatchCommand& cmd) {
       cmd.options.tolerance = true;
       cmd.options.toleranceText = v;
       return std::string();
     }},
    {"--no-tolerance", "", "",
     "clear 許容差: the divisions per span divide the curve; without either, the choice "
     "stored in the settings file stays (the tolerance is off if none is stored)",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.tolerance = false;
       return std::string();
     }},
    {"--arcs", "", "",
     "check 円弧で近似: with the tolerance, write circular arcs that meet tangent-continuously "
     "(and segments where the curve is straight); arcs never form a polyline block",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.arcs = true;
       return std::string();
     }},
    {"--no-arcs", "", "",
     "clear 円弧で近似; without either, the choice stored in the settings file stays",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.arcs = false;
       return std::string();
     }},
    {"--stats", "", "",
     "print what OK writes (with --preview: would write) on standard output, one line each: "
     "\"segments S\", \"arcs A\", \"deviation D\" (how far the written curve strays from the "
     "true curve, in drawing units; \"unknown\" when it could not be measured) and "
     "\"tolerance T\" or \"tolerance off\"; on a selection file first \"chains C\", \"points P\" "
     "(of all the curves), \"reduced R\" (chains of too many vertices reduced) and "
     "\"reopened K\" (kq73 curves found again); printed once everything was written, "
     "nothing after a failure. Not with --cancel, nor with a file written to standard "
     "output; with --dry-run it reports without writing any file",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.stats = true;
       return std::string();
     }},
    {"--cancel", "", "",
     "press Cancel: the exchange file stays as it is (--output receives the input "
     "unchanged). Not with --preview, --stats or --dry-run",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.cancel = true;
       return std::string();
     }},
    {"--force", "", "",
     "run on an exchange file whose first line is not \"hq\" (without it such a file "
     "is refused: Jw_cad writes \"hq\" first, and kq73's own output has none)",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.force = true;
       return std::string();
     }},
    {"--input", "", "FILE",
     "read the exchange file from FILE instead of DIR/JWC_TEMP.TXT (\"-\": standard "
     "input); no DIR is given then, and --output says where the curve goes (or "
     "--preview or --dry-run)",
     [](const std::string& v, TBatchCommand& cmd) { return SetFile("--input", true, v, cmd.options.input); }},
    {"--output", "", "FILE",
     "with --input: write the exchange file that OK writes into FILE (\"-\": "
     "standard output); FILE may be the --input file. After a failure FILE stays as "
     "it was; standard output receives the file only once it is complete, and when "
     "writing to it fails part-way a regular file is cut back (it receives nothing) "
     "and the message says how much reached a pipe. Not with --preview or --dry-run",
     [](const std::string& v, TBatchCommand& cmd) { return SetFile("--output", true, v, cmd.options.output); }},
    {"--settings", "", "FILE",
     "with --input: read and write the settings in FILE, as DIR/kq73.dat is used with "
     "DIR; without it no settings file is read or written (the defaults apply: kind 0, "
     "a = 0.5, 7 divisions, no curve attribute, the tolerance off with 1 mm, no arcs)",
     [](const std::string& v, TBatchCommand& cmd) { return SetFile("--settings", false, v, cmd.options.settings); }},
    {"--svg", "", "FILE",
     "after the run, draw the indicated points, the control polygon and what was "
     "written into the SVG picture FILE (\"-\": standard output). Not with --preview "
     "or --dry-run",
     [](const std::string& v, TBatchCommand& cmd) { return SetFile("--svg", true, v, cmd.options.svg); }},
    {"--preview", "", "FILE",
     "draw the dialog's preview (the curve OK would write) into the SVG picture FILE "
     "(\"-\": standard output) and press nothing: neither the exchange file nor the "
     "settings file is written. Not with --output, --svg, --cancel or --dry-run",
     [](const std::string& v, TBatchCommand& cmd) { return SetFile("--preview", true, v, cmd.options.preview); }},
    {"--dry-run", "", "",
     "compute the curve OK would write and press nothing: no file is written (neither "
     "the exchange file nor the settings file nor a picture); with --stats, report what "
     "OK would write. Not with --output, --svg, --preview or --cancel",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.options.dryRun = true;
       return std::string();
     }},
    {"--help", "-h", "", "show this text and exit",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.action = TAction::Help;
       return std::string();
     }},
    {"--version", "", "", "show the version and exit",
     [](const std::string&, TBatchCommand& cmd) {
       cmd.action = TAction::Version;
       return std::string();
     }},
};

const TBatchOptionRow* FindOption(std::string_view name) {
  for (const TBatchOptionRow& row : kOptions)
    if (name == row.name || (!row.alias.empty() && name == row.alias)) return &row;
  return nullptr;
}

TBatchCommand Usage(std::string problem) {
  TBatchCommand c;
  c.action = TAction::UsageError;
  c.problem = std::move(problem);
  return c;
}

// The path as an absolute path without "." and ".." parts, for telling two spellings of one
// name apart without looking at the file system's contents.
std::filesystem::path Spelling(const std::string& p) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(p), ec);
  return (ec ? std::filesystem::path(p) : abs).lexically_normal();
}

std::string InDir(const std::string& dir, const char* name) {
  return (std::filesystem::path(dir) / name).string();
}

// What is wrong with where the exchange file comes from, or an empty text.
std::string CheckSource(const TBatchOptions& o) {
  if (o.dir && o.input) return "DIR and --input are two exchange files: give one of them";
  if (!o.dir && !o.input) return "no DIR and no --input given";
  for (const auto& [set, name] : {std::pair{o.output.has_value(), "--output"}, {o.settings.has_value(), "--settings"}})
    if (set && !o.input) return std::string(name) + " goes with --input (with DIR the files are in DIR)";
  return {};
}

// What is wrong with the options that say what the run does, taken together, or an empty text.
std::string CheckActions(const TBatchOptions& o) {
  if (o.preview && o.cancel) return "--preview presses nothing: it does not go with --cancel";
  if (o.dryRun && o.cancel) return "--dry-run presses nothing: it does not go with --cancel";
  for (const auto& [set, name] : {std::pair{o.output.has_value(), "--output"}, {o.svg.has_value(), "--svg"},
                                  {o.preview.has_value(), "--preview"}})
    if (set && o.dryRun) return "--dry-run writes no file: it does not go with " + std::string(name);
  if (o.stats && o.cancel) return "--stats reports what OK writes: it does not go with --cancel";
  if (o.stats && (o.output == kBatchStdStream || o.svg == kBatchStdStream || o.preview == kBatchStdStream))
    return "--stats prints on standard output, which already carries a file";
  if (o.preview && o.svg) return "--preview writes nothing to draw with --svg: use one of them";
  if (o.preview && o.output) return "--preview writes no exchange file: it does not go with --output";
  if (o.input && !o.output && !o.preview && !o.dryRun) return "--input needs --output (or --preview or --dry-run)";
  const bool toStdout = o.output == kBatchStdStream;
  for (const auto& [pic, name] : {std::pair{&o.svg, "--svg"}, {&o.preview, "--preview"}})
    if (*pic == kBatchStdStream && toStdout) return std::string(name) + " -: standard output already carries --output";
  return {};
}

// Files that must not be one another, by their spelling (links are looked at later): what is
// wrong, or an empty text.
std::string CheckFileNames(const TBatchOptions& o) {
  struct TNamed {
    const char* what;
    std::optional<std::string> path;
  };
  const TNamed exchangeIn{"the exchange file", o.dir ? std::optional(InDir(*o.dir, "JWC_TEMP.TXT")) : o.input};
  const TNamed exchangeOut{"the exchange file", o.dir ? exchangeIn.path : o.output};
  const TNamed settings{"the settings file", o.dir ? std::optional(InDir(*o.dir, "kq73.dat")) : o.settings};
  const auto same = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && *a != kBatchStdStream && *b != kBatchStdStream && Spelling(*a) == Spelling(*b);
  };
  for (const auto& [pic, name] : {std::pair{&o.svg, "--svg"}, {&o.preview, "--preview"}}) {
    for (const TNamed* f : {&exchangeIn, &exchangeOut, &settings})
      if (same(*pic, f->path)) return std::string(name) + " " + **pic + ": that is " + f->what;
  }
  if (same(settings.path, exchangeIn.path) || same(settings.path, exchangeOut.path))
    return "--settings " + *o.settings + ": that is the exchange file";
  return {};
}

// What is wrong with the options taken together, or an empty text.
std::string CheckTogether(const TBatchOptions& o) {
  for (const auto check : {CheckSource, CheckActions, CheckFileNames})
    if (std::string problem = check(o); !problem.empty()) return problem;
  return {};
}

// The value of the option arg names (row), written after '=' at eq or as the next argument,
// which i then passes: what is wrong (missing, or given where none is wanted) or an empty text.
std::string TakeValue(const TBatchOptionRow& row, const std::string& arg, std::size_t eq, int argc,
                      const char* const* argv, int& i, std::string& value) {
  const std::string name = arg.substr(0, eq);
  if (row.value.empty()) return eq == std::string::npos ? std::string() : name + " takes no value";
  if (eq != std::string::npos) {
    value = arg.substr(eq + 1);
  } else if (i + 1 < argc && argv[i + 1]) {
    value = argv[++i];
  } else {
    return name + " needs a value";
  }
  return {};
}

}  // namespace

std::span<const TBatchOptionRow> BatchOptionTable() { return kOptions; }

TBatchCommand ParseBatchArgs(int argc, const char* const* argv) {
  TBatchCommand cmd;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (cmd.options.dir) return Usage("more than one DIR: " + *cmd.options.dir + " and " + arg);
      cmd.options.dir = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value or --name value.
    const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const TBatchOptionRow* row = FindOption(name);
    if (!row) return Usage("unknown option " + name);
    std::string value;
    if (std::string problem = TakeValue(*row, arg, eq, argc, argv, i, value); !problem.empty())
      return Usage(std::move(problem));
    if (std::string problem = row->apply(value, cmd); !problem.empty()) return Usage(std::move(problem));
    if (cmd.action != TAction::Run) return cmd;  // --help and --version answer at once
  }
  if (cmd.options.dir && cmd.options.dir->empty()) return Usage("DIR is empty");
  if (std::string problem = CheckTogether(cmd.options); !problem.empty()) return Usage(std::move(problem));
  return cmd;
}

std::string BatchVersionText() { return std::string("kq73-batch ") + KQ73_VERSION + " (MIT License)"; }

}  // namespace kq73
