// What a run of the dialog will do with the current input, before OK is pressed: the point
// count, open or closed figure, whether the chosen kind can draw anything and how many
// points it needs, which typed values OK will replace and by what, and the NURBS grid
// warnings. The dialog's preview status line and kq73-batch's warnings both speak from it.
// Also the grid cells of an input as a curve routine reads them without the dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/point_edits.hpp"
#include "curves/accuracy.hpp"
#include "curves/curves.hpp"
#include "curves/figure_points.hpp"
#include "curves/ranges.hpp"
#include "exchange/jgdata.hpp"

namespace kq73 {

// A point of the exchange file whose coordinates did not read as numbers (read as x, y).
struct TUnreadPoint {
  int no = 0;
  double x = 0, y = 0;
};

// What the exchange file's indicated points hold besides the figure drawn from them, for the
// findings. Taken when the file is read, so that it says the same while the points are edited.
struct TIndicatedNotes {
  bool any = false;                  // some point is indicated (point 1 or not)
  int firstMissing = 0;              // N + 1 after points 1..N (N >= 1); 0 without point 1
  std::vector<int> afterGap;         // the points present beyond firstMissing, which no kind draws
  std::vector<TUnreadPoint> unread;  // the points whose coordinates did not read as numbers
};

TIndicatedNotes IndicatedNotes(const TJGdata& JG);

// What a selection file gave the points model (its chains as the figures), for the findings.
struct TSelectionSummary {
  bool active = false;     // the figures are the chains of selected lines and arcs
  int chains = 0;          // figures made from chains
  int points = 0;          // their points, all figures together
  int reopened = 0;        // chains that are kq73 curves found again (their own points)
  int reduced = 0;         // chains of more vertices than a curve takes, reduced
  int reducedPoints = 0;   // the points the first reduced chain kept
  double tolerance = 0;    // the tolerance the chains were built and reduced with (mm)
};

// The input of a run as the dialog holds it.
struct TRunInput {
  // The points the curve is drawn from (the form's points model); several figures are each
  // drawn with the same settings, and the check below describes the first. Empty: no points.
  TFigureList figures;
  int kind = -1;                // the selected radio button, -1 when none (OK then draws kind 0)
  std::u16string aText, nText;  // the texts of Edit1 and Edit2
  std::vector<std::u16string> knots, weights;  // row 1 of the knot and weight grids
  bool tolerance = false;       // the check box 許容差
  std::u16string tolText;       // the tolerance box (drawing units, mm)
  bool arcs = false;            // the check box 円弧で近似
  TIndicatedNotes indicated;    // the exchange file's points besides the figures
  TPointEditTally pointEdits;  // what the point edits since the dialog opened did
  TPointEditResult refusedEdit = TPointEditResult::Done;  // the last point edit, when refused
  TSelectionSummary selection{};  // the figures' source when they are a selection's chains
  // A selection's lines and arcs as they were selected, drawn faint under the curves (shared:
  // every preview job copies the input).
  std::shared_ptr<const std::vector<std::vector<TPoint>>> underlay{};
};

// The tolerance box's text until the user types one.
inline constexpr std::u16string_view kDefaultToleranceText = u"1";

// How OK will take a typed value.
enum class TValueFix {
  None,        // used as typed
  Unreadable,  // not a number: read as 0 (and then, for the divisions, replaced by 7)
  OutOfRange,  // outside its range: replaced by the default
  TooFine,     // a tolerance below what the figure's coordinates can hold: replaced by that
};

// How a run divides its curve: by the divisions, or within a tolerance (the check box is on
// and the kind reads the divisions), as straight segments or arcs.
struct TToleranceCheck {
  bool on = false;                  // the tolerance divides the curve
  double used = kDefaultTolerance;  // the tolerance the run keeps (drawing units), when on
  TValueFix fix = TValueFix::None;  // how the typed text was taken, when on
  bool arcs = false;                // arcs within the tolerance (only when on)
  bool outOfMemory = false;         // reading the text ran out of memory: the default stands
};

struct TRunCheck {
  int kind = 0;                  // the kind OK draws (0 when none is selected)
  int pointCount = 0;            // N, the points of the first figure
  bool closed = false;           // point N equals point 1 (N >= 2)
  bool allPointsEqual = false;   // N >= 2 and every point equals point 1
  int pointsNeeded = 0;          // what the kind needs for any output, for this figure
  bool tooFewPoints = false;     // N below pointsNeeded: OK draws nothing
  int pointsLeftOut = 0;         // kinds drawn in pieces: trailing points that complete no piece
  double aUsed = 0.5;            // the constant a OK will use
  TValueFix aFix = TValueFix::None;
  int nUsed = 7;                 // the divisions per span OK will use
  TValueFix nFix = TValueFix::None;
  // The kind's row (app/curve_kinds.hpp): what it reads and whether it closes a figure.
  bool kindReadsA = false;
  bool kindReadsN = false;
  bool kindReadsGrids = false;
  bool kindClosesFigure = false;
  // A figure near the limit of a double: the segments and arcs its curve draws beyond that
  // limit, which OK cannot write (0 for every ordinary figure).
  long long shapesBeyondLimit = 0;
  int lastKnotRead = -1;         // NURBS: the last knot column the curve reads
  int decreasingKnotAt = -1;     // NURBS: first knot column below the column before it
  int nonPositiveWeightAt = -1;  // NURBS: first weight column whose value is 0 or less
  // NURBS, closed figure: the weight column of the closing point, which OK sets to w0's text
  // because the two differ; -1 when OK leaves the grid as it is.
  int closingWeightFromFirst = -1;
  TToleranceCheck tolerance;     // the tolerance OK divides with
  // The check ran out of memory part-way (util/out_of_memory.hpp): what it found before stands.
  bool outOfMemory = false;
};

// The tolerance as OK takes it: a text that is not a number or not above 0 gives
// kDefaultTolerance, one finer than the figures' points can hold gives the finest they
// hold (ToleranceFloor rounded up to two significant digits). Off for a kind that does not
// read the divisions (the continuous arcs keep their own arcs). Never throws.
TToleranceCheck CheckTolerance(bool on, std::u16string_view text, bool arcs, bool kindReadsN,
                               const TFigureList& figures);

// How OK divides the curve with this tolerance.
TAccuracy AccuracyOf(const TToleranceCheck& t);

// Checks the input as OK would read it; never throws.
TRunCheck CheckRun(const TRunInput& in);

// The grid cells of the input as OK reads them, for running a curve routine without the
// dialog: full-width forms read as ASCII; a weight the routine sets stays in the snapshot.
class TGridSnapshot final : public TCurveGrids {
 public:
  explicit TGridSnapshot(const TRunInput& in);
  int KnotCount() const override { return static_cast<int>(knots_.size()); }
  int WeightCount() const override { return static_cast<int>(weights_.size()); }
  std::u16string KnotCell(int col) const override { return Cell(knots_, col); }
  std::u16string WeightCell(int col) const override { return Cell(weights_, col); }
  void SetWeightCell(int col, const std::u16string& text) override;

 private:
  static std::u16string Cell(const std::vector<std::u16string>& v, int col) {
    return col >= 0 && col < static_cast<int>(v.size()) ? v[col] : std::u16string();
  }
  std::vector<std::u16string> knots_, weights_;
};

}  // namespace kq73
