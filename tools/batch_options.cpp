#include "tools/batch_options.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/curve_kinds.hpp"

#ifndef KQ73_VERSION
#error "KQ73_VERSION comes from the project's version in CMake"
#endif

namespace kq73 {

namespace {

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

TBatchCommand Usage(std::string problem) {
  TBatchCommand c;
  c.action = TBatchCommand::TAction::UsageError;
  c.problem = std::move(problem);
  return c;
}

bool TakesValue(std::string_view name) {
  for (std::string_view o : {"--kind", "--a", "--n", "--knot", "--weight", "--svg", "--preview"})
    if (name == o) return true;
  return false;
}

bool IsFlag(std::string_view name) {
  for (std::string_view o : {"--cancel", "--curve-attribute", "--no-curve-attribute", "--help", "-h", "--version"})
    if (name == o) return true;
  return false;
}

}  // namespace

TBatchCommand ParseBatchArgs(int argc, const char* const* argv) {
  TBatchCommand cmd;
  TBatchOptions& o = cmd.options;
  bool haveDir = false, optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (haveDir) return Usage("more than one DIR: " + o.dir + " and " + arg);
      o.dir = arg;
      haveDir = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value or --name value.
    const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    std::optional<std::string> inlineValue;
    if (eq != std::string::npos) inlineValue = arg.substr(eq + 1);
    if (IsFlag(name)) {
      if (inlineValue) return Usage(name + " takes no value");
    } else if (!TakesValue(name)) {
      return Usage("unknown option " + name);
    }
    std::string v;
    if (TakesValue(name)) {
      if (inlineValue) {
        v = *inlineValue;
      } else if (i + 1 < argc && argv[i + 1]) {
        v = argv[++i];
      } else {
        return Usage(name + " needs a value");
      }
    }

    if (name == "--help" || name == "-h") {
      cmd.action = TBatchCommand::TAction::Help;
      return cmd;
    } else if (name == "--version") {
      cmd.action = TBatchCommand::TAction::Version;
      return cmd;
    } else if (name == "--kind") {
      int k = 0;
      if (!ParseInt(v, k) || k < 0 || k >= kCurveKindCount)
        return Usage("--kind " + v + ": the kind is a number from 0 to 13");
      o.kind = k;
    } else if (name == "--a") {
      o.a = v;
    } else if (name == "--n") {
      o.n = v;
    } else if (name == "--knot" || name == "--weight") {
      const std::size_t cellEq = v.find('=');
      TBatchCell c;
      c.grid = name == "--knot" ? kBatchKnotGrid : kBatchWeightGrid;
      if (cellEq == std::string::npos || !ParseInt(std::string_view(v).substr(0, cellEq), c.col) || c.col < 0)
        return Usage(name + " " + v + ": expected J=TEXT with a column number J from 0");
      c.text = v.substr(cellEq + 1);
      o.cells.push_back(c);
    } else if (name == "--curve-attribute" || name == "--no-curve-attribute") {
      o.curveAttribute = name == "--curve-attribute";
    } else if (name == "--cancel") {
      o.cancel = true;
    } else if (name == "--svg" || name == "--preview") {
      if (v.empty()) return Usage(name + " needs a file name");
      (name == "--svg" ? o.svg : o.preview) = v;
    }
  }
  if (!haveDir) return Usage("no DIR given");
  if (o.preview && o.cancel) return Usage("--preview presses nothing: it does not go with --cancel");
  if (o.preview && o.svg) return Usage("--preview writes nothing to draw with --svg: use one of them");
  std::error_code ec;
  if (o.dir.empty() || !std::filesystem::is_directory(std::filesystem::path(o.dir), ec))
    return Usage("DIR is not a folder: " + o.dir);
  return cmd;
}

std::string BatchVersionText() { return std::string("kq73-batch ") + KQ73_VERSION + " (MIT License)"; }

std::string BatchHelpText() {
  return R"(Usage: kq73-batch [OPTION]... DIR

Runs kq73's curve dialog without a window, with DIR as the program's folder: reads the
exchange file DIR/JWC_TEMP.TXT (the indicated points Jw_cad wrote) and the settings file
DIR/kq73.dat, types the options into the dialog, presses OK (or Cancel), and then writes
what the dialog writes: the curve into DIR/JWC_TEMP.TXT (OK only) and the choices into
DIR/kq73.dat (OK and Cancel).

Options (a value follows as the next argument or after '=': --kind 1 or --kind=1):
  --kind K             select curve kind K, 0 to 13 (list below); without it the kind
                       stored in DIR/kq73.dat stays selected (kind 0 if none is stored)
  --a TEXT             type TEXT into the box of the constant a, which only kind 1 reads;
                       a is 0 to 1, OK replaces anything else by 0.5 (text that is not a
                       number reads as 0)
  --n TEXT             type TEXT into the box of divisions per span: 1 to 10000, OK
                       replaces anything else by 7; kind 5 draws that many segments in all
                       Like the dialog's boxes, both keep the first 8 characters typed.
  --knot J=TEXT        type TEXT into cell tJ of the knot grid (kind 13), J from 0 to N+3
  --weight J=TEXT      type TEXT into cell wJ of the weight grid (kind 13), J from 0 to N-1
                       (N is the number of points; a J outside the grid is a usage error)
  --curve-attribute    write the curve as one polyline block ("pl" ... "#"), so that
                       Jw_cad treats it as one curve; kind 0 draws arcs and ignores it
  --no-curve-attribute write the curve as separate lines
                       Without either, the choice stored in DIR/kq73.dat stays.
  --cancel             press Cancel: DIR/JWC_TEMP.TXT stays as it is
  --svg FILE           after the run, draw the indicated points and what was written
                       into the SVG picture FILE
  --preview FILE       draw the dialog's preview (the curve OK would write) into the SVG
                       picture FILE and press nothing: neither DIR/JWC_TEMP.TXT nor
                       DIR/kq73.dat is written
  -h, --help           show this text and exit
  --version            show the version and exit
  --                   end of the options (for a DIR beginning with '-')

FILE is a regular file or a new one in an existing folder, and never DIR/JWC_TEMP.TXT or
DIR/kq73.dat; it is checked before anything is written. A picture that cannot be written
is removed if kq73-batch created it.

Kinds and the points each needs before it draws anything (N = the points numbered 1, 2,
3, ... up to the first missing number; a closed figure ends on its first point):
   0  continuous three-point arcs                      3
   1  cardinal spline (reads a)                        2
   2  piecewise cubic functions                        2
   3  Bezier, one control point per piece (2N+1)       3, a last point that completes
                                                          no piece is left out
   4  Bezier, two control points per piece (3N+1)      4, the same with 1 or 2 points
   5  one Bezier curve over all points                 2
   6  Bezier spline through the points                 2 open, 3 closed
   7  uniform cubic B-spline (windows)                 4
   8  uniform cubic B-spline (spans)                   2
   9  uniform cubic B-spline through the points        2 open, 3 closed
  10  chord-length cubic B-spline through the points   2
  11  cubic parametric spline                          2 open, 3 closed
  12  cubic Riesenfeld spline                          2 open, 3 closed
  13  cubic NURBS (reads the knot and weight grids)    3

Warnings go to stderr, one line each beginning "kq73-batch: warning: ", and leave the exit
status as it is: no indicated points; fewer points than the kind needs; points the kind
leaves out; a or the divisions replaced, with the value used; all points equal; NURBS
knots that decrease or weights of 0 or less; the settings file could not be written.

Exit status:
  0  the run ended: OK, Cancel or --preview (warnings or not)
  1  DIR/JWC_TEMP.TXT is missing or cannot be read (nothing is written, nothing created),
     a picture target cannot be written (checked before anything is written), or
     writing the exchange file or the picture failed
  2  usage error: one line on stderr, no file touched

Example: draw the cardinal spline with 12 divisions per span through the points of
work/JWC_TEMP.TXT, and a picture of the result:
  kq73-batch --kind 1 --a 0.5 --n 12 --svg work/curve.svg work
)";
}

}  // namespace kq73
