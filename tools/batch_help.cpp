#include "tools/batch_help.hpp"

#include <string_view>
#include <vector>

#include "app/curve_kinds.hpp"
#include "tools/batch_options.hpp"

namespace kq73 {

namespace {

// Column where an option's help text begins, and the width of a line of --help.
constexpr std::size_t kHelpColumn = 23, kHelpWidth = 88;

struct TSection {
  std::string_view title;  // empty: the text stands under the previous section
  std::string text;        // lines ending in '\n'
};

std::string Pad(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// "-h, --help" or "--kind K".
std::string OptionLabel(const TBatchOptionRow& row) {
  std::string label;
  if (!row.alias.empty()) label.append(row.alias).append(", ");
  label.append(row.name);
  if (!row.value.empty()) label.append(1, ' ').append(row.value);
  return label;
}

std::string OptionsText() {
  std::string out;
  for (const TBatchOptionRow& row : BatchOptionTable()) {
    std::string line = "  " + OptionLabel(row);
    if (line.size() + 1 > kHelpColumn) {
      out += line + "\n";
      line.clear();
    }
    line = Pad(std::move(line), kHelpColumn);
    // The help flows in words onto lines of at most kHelpWidth characters.
    bool lineHasWord = false;
    std::size_t i = 0;
    while (i < row.help.size()) {
      while (i < row.help.size() && (row.help[i] == ' ' || row.help[i] == '\n')) ++i;
      std::size_t j = i;
      while (j < row.help.size() && row.help[j] != ' ' && row.help[j] != '\n') ++j;
      if (j == i) break;
      const std::string_view word = row.help.substr(i, j - i);
      if (lineHasWord && line.size() + 1 + word.size() > kHelpWidth) {
        out += line + "\n";
        line = std::string(kHelpColumn, ' ');
        lineHasWord = false;
      }
      if (lineHasWord) line += ' ';
      line += word;
      lineHasWord = true;
      i = j;
    }
    out += line + "\n";
  }
  out += Pad("  --", kHelpColumn) + "end of the options (for a DIR beginning with '-')\n";
  return out;
}

// NOLINTNEXTLINE(readability-function-size): the help's sections as one table of text, in the order --help prints them
std::vector<TSection> Sections() {
  return {
      {"", "Usage: kq73-batch [OPTION]... DIR\n"
           "   or: kq73-batch [OPTION]... --input FILE --output FILE [--settings FILE]\n"},
      {"",
       "Runs kq73's curve dialog without a window. With DIR as the program's folder it reads\n"
       "the exchange file DIR/JWC_TEMP.TXT (the indicated points Jw_cad wrote) and the settings\n"
       "file DIR/kq73.dat, types the options into the dialog, presses OK (or Cancel), and then\n"
       "writes what the dialog writes: the curve into DIR/JWC_TEMP.TXT (OK only) and the\n"
       "settings into DIR/kq73.dat. With --input and --output the exchange file is read from\n"
       "one file or standard input and the curve written to another or standard output, byte\n"
       "for byte as the run on DIR writes it; the settings file is then --settings FILE, or\n"
       "none at all.\n"},
      {"Options (a value follows as the next argument or after '=': --kind 1 or --kind=1)", OptionsText()},
      {"Typed values",
       "The values of --a, --n, --knot and --weight are typed as given after spaces at their\n"
       "start and end are dropped. Like the dialog's boxes, --a and --n keep only the first 8\n"
       "characters (a warning says so); a value that is not a number reads as 0.\n"},
      {"Settings",
       "The settings file has ten lines: the window's place (left, then top), the kind, a,\n"
       "the divisions, whether the preview is shown, the curve attribute, the tolerance on or\n"
       "off, the tolerance in mm, and the arcs on or off. OK stores the kind, a, the\n"
       "divisions, the curve attribute, the tolerance (on or off and its value) and the arcs\n"
       "it used; Cancel stores those that were read at the start (what the options typed is\n"
       "dropped). kq73-batch has no window: the place and the preview line stay as read.\n"
       "Both rewrite the whole settings file, and create it with the defaults when there was\n"
       "none (with --input, only when --settings is given).\n"},
      {"Files",
       "The exchange file must begin with the line \"hq\" (after an optional byte-order mark),\n"
       "as Jw_cad writes it; any other file is refused and left untouched unless --force is\n"
       "given. A picture FILE is a regular file or a new one in an existing folder, and never\n"
       "the exchange file or the settings file; it is checked before anything is written and\n"
       "replaced whole, never through a link onto the exchange or settings file. A picture that\n"
       "cannot be written is removed if kq73-batch created it.\n"},
      {"Kinds and the points each needs before it draws anything (N = the points numbered 1,\n"
       "2, 3, ... up to the first missing number; a closed figure ends on its first point)",
       BatchKindsTable() +
           "  * a last point or two that complete no piece are left out (with a warning)\n"},
      {"Warnings",
       "Warnings go to stderr, one line each beginning \"kq73-batch: warning: \", and leave the\n"
       "exit status as it is:\n"
       "  - no indicated points, or none numbered 1: nothing is drawn\n"
       "  - fewer points than the kind needs: nothing is drawn (of a selection's several\n"
       "    chains, the first one's lines stay and the others are drawn)\n"
       "  - all points are the same point\n"
       "  - the whole curve is no larger than the rounding of its coordinates: nothing is drawn\n"
       "  - kinds 3 and 4: the last points complete no piece and are left out\n"
       "  - points after a missing number are left out\n"
       "  - a point whose coordinates could not be read is taken as 0\n"
       "  - a or the divisions are not a number or outside their range, with the value used\n"
       "  - a value typed into --a or --n is cut to the box's 8 characters\n"
       "  - a knot or weight typed is not a number: 0 is used\n"
       "  - NURBS knots that decrease, weights of 0 or less\n"
       "  - the tolerance is not a number above 0 (1 is used), finer than the coordinates'\n"
       "    fifteen digits can hold (the finest they hold is used), or cut to 8 characters\n"
       "  - the written curve strays beyond the tolerance (a curve too fine to sample)\n"
       "  - --arcs without the tolerance, --tolerance with kind 0: no effect\n"
       "  - --curve-attribute with kind 0 or with --arcs, which write arcs: no effect\n"
       "  - --knot or --weight with a kind other than 13, which reads no grid: no effect\n"
       "  - the settings file could not be written\n"
       "  - the point options moved, added or deleted points (how many of each)\n"
       "  - OK is refused: an entity of the exchange file (a range selection) cannot be\n"
       "    written back as Jw_cad drew it; the message says which and why, and the file\n"
       "    stays as it was\n"
       "  - a range selection: a chain is a curve kq73 wrote (drawn from its own points and\n"
       "    settings), a chain of more than 99 vertices was reduced, or no lines or arcs\n"
       "    meet end to end (nothing is drawn)\n"},
      {"Exit status",
       "  0  the run ended: OK, Cancel or --preview, with warnings or without\n"
       "  1  nothing was written: DIR, the exchange file or the --input file is missing or\n"
       "     cannot be read; the exchange file does not begin with \"hq\" (without --force);\n"
       "     a --knot or --weight column is beyond the grid the points make; a point\n"
       "     option names a point that does not exist or finds no room (99 points); a\n"
       "     picture FILE cannot be written or is the exchange or settings file under\n"
       "     another name; two of --input, --output, --settings and the picture reach the\n"
       "     same file (links followed). Or a write failed: the exchange file, the\n"
       "     --output file or the picture (the message names the file whose write failed\n"
       "     and says which files were written)\n"
       "  2  the command line is wrong whatever the files hold (an unknown option, a value\n"
       "     of the wrong form, options that do not go together, a picture named as the\n"
       "     exchange or settings file): one line on stderr, no file touched\n"},
      {"Examples",
       "Draw the cardinal spline with 12 divisions per span through the points of\n"
       "work/JWC_TEMP.TXT, and a picture of the result:\n"
       "  kq73-batch --kind 1 --a 0.5 --n 12 --svg work/curve.svg work\n"
       "The same in a pipe, without a settings file:\n"
       "  kq73-batch --kind 1 --a 0.5 --n 12 --input - --output - < in.txt > out.txt\n"},
  };
}

// Text for roff: backslashes escaped, a line beginning with '.' or '\'' kept as text, and
// '-' as the minus sign that options are typed with.
std::string Roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::string BatchKindsTable() {
  constexpr std::size_t kPointsColumn = 54, kClosedColumn = 6;
  std::string out = Pad("   K  kind", kPointsColumn) + "open  closed\n";
  for (int k = 0; k < kCurveKindCount; ++k) {
    std::string line(k < 10 ? 3 : 2, ' ');
    const TCurveKind& row = kCurveKinds[k];
    line.append(std::to_string(k)).append(2, ' ').append(row.name);
    if (row.readsA) line.append(" (reads a)");
    if (row.readsGrids) line.append(" (reads the grids)");
    if (row.pieceGroup > 0) line.append(" (").append(std::to_string(row.pieceGroup)).append("N+1) *");
    out.append(Pad(std::move(line), kPointsColumn));
    out.append(Pad(std::to_string(PointsNeeded(k, false)), kClosedColumn));
    out.append(std::to_string(PointsNeeded(k, true))).append(1, '\n');
  }
  return out;
}

std::string BatchHelpText() {
  std::string out;
  bool first = true;
  for (const TSection& s : Sections()) {
    if (!first) out += '\n';
    first = false;
    if (!s.title.empty()) out += std::string(s.title) + ":\n";
    out += s.text;
  }
  return out;
}

std::string BatchManPage() {
  std::string out;
  out += ".TH KQ73-BATCH 1 \"\" \"" + Roff(BatchVersionText()) + "\" \"User Commands\"\n";
  out += ".nh\n.ad l\n";
  out += ".SH NAME\nkq73\\-batch \\- draw smooth curves for Jw_cad from the command line\n";
  const std::vector<TSection> sections = Sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const TSection& s = sections[i];
    if (i == 0) {
      out += ".SH SYNOPSIS\n.nf\n" + Roff(s.text) + ".fi\n";
      continue;
    }
    if (i == 1) out += ".SH DESCRIPTION\n";
    if (!s.title.empty()) {
      const std::string_view title = s.title.substr(0, s.title.find_first_of("(,"));
      out += ".SH " + Upper(title.substr(0, title.find_last_not_of(' ') + 1)) + "\n";
      if (title.size() < s.title.size()) out += Roff(std::string(s.title.substr(title.size())) + ":\n");
    }
    if (s.title.rfind("Options", 0) == 0) {
      for (const TBatchOptionRow& row : BatchOptionTable()) {
        out += ".TP\n.B " + Roff(OptionLabel(row)) + "\n" + Roff(row.help) + "\n";
      }
      out += ".TP\n.B \\-\\-\nend of the options (for a DIR beginning with '\\-')\n";
      continue;
    }
    out += ".nf\n" + Roff(s.text) + ".fi\n";
  }
  return out;
}

}  // namespace kq73
