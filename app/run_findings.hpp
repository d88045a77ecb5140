// The findings of a run: why it draws nothing, what OK corrects, what it leaves out and the
// notes that go with them. They are built once, as data (an id and the values the texts
// need), from the run check, the input and what OK wrote; the dialog's status line renders
// them in Japanese (app/status_text) and kq73-batch in English (tools/batch_warnings).
// Every finding is one row of kFindingRows in run_findings.cpp: its id, where it is shown,
// and both texts. Adding a finding is one id, one row, and the line that detects it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_check.hpp"

namespace kq73 {

// A run that writes more straight lines and arcs than this is too large for Jw_cad to work
// with comfortably, and both front-ends say so. Why 100 000:
// - every line and arc is one line of the exchange file (about 40 to 70 bytes), which Jw_cad
//   reads back into as many entities of the drawing: 100 000 of them make a file of several
//   megabytes and weigh as much as a whole large drawing (large CAD drawings are described as
//   holding ten thousand to a million entities in all), and every later redraw, selection and
//   save of the drawing pays for them;
// - no print needs them: a curve across a whole A1 sheet (841 mm) drawn at 0.1 mm is smooth
//   with under 10 000 segments, a tenth of the limit;
// - Jw_cad's own manual warns against dividing more finely than needed.
// 99 points at the default 7 divisions write under 700 lines; 1000 divisions, about 98 000.
inline constexpr std::int64_t kLargeRunShapes = 100000;

// In order of importance: the status line shows the first ones when it has room for few, and
// kq73-batch prints them in this order.
enum class TFindingId : std::uint8_t {
  // The check itself ran out of memory: what follows may be incomplete.
  OutOfMemory,
  // Why nothing is drawn (the status line's first sentence).
  NoPoints,
  NoChains,
  NoPointOne,
  TooFewPoints,
  TooFewPointsClosed,
  AllPointsEqual,
  CurveBelowRounding,
  // The point edits: why the last one changed nothing, and what they did.
  EditNoSuchPoint,
  EditTooManyPoints,
  EditTooManyToClose,
  EditTooFewToClose,
  EditNotAPoint,
  EditNotOnCurve,
  PointsEdited,
  // Where a selection's figures come from.
  Reopened,
  ChainsReduced,
  // What OK wrote.
  LargeRun,
  LargeRunTolerance,
  // How the typed values are taken.
  ToleranceUnreadable,
  ToleranceOutOfRange,
  ToleranceTooFine,
  ToleranceCut,
  ToleranceNotMet,
  AUnreadable,
  AOutOfRange,
  ACut,
  NUnreadable,
  NOutOfRange,
  NCut,
  // The NURBS grids.
  KnotUnreadable,
  WeightUnreadable,
  KnotDecreasing,
  WeightNotPositive,
  ClosingWeight,
  // The points and the figure.
  BeyondLimit,
  PointsAfterGap,
  CoordinateUnread,
  PointsLeftOut,
  HowToClose,
  // Options of kq73-batch that the dialog's disabled boxes make impossible there.
  ANoEffect,
  NNoEffect,
  NNoEffectTolerance,
  ToleranceNoEffect,
  KnotNoEffect,
  WeightNoEffect,
  ArcsNeedTolerance,
  CurveAttributeWithArcs,
  CurveAttributeArcKind,
  Count
};

// Where a finding is shown: both front-ends, or only one (a hint for the dialog's user, an
// option the dialog cannot express).
enum class TFindingShown : std::uint8_t { Both, Dialog, Batch };

// The box whose typed text a finding quotes ("{t}" in its texts).
enum class TTypedBox : std::uint8_t { None, A, N, Tolerance };

struct TFinding {
  TFindingId id = TFindingId::Count;
  std::vector<std::u16string> args;  // "{0}", "{1}", ... of the texts
  std::u16string typed;              // "{t}": the text of the box, as it holds it
};

// One finding's row. Texts fill "{0}".."{9}" with args, "{t}" with the typed text, and in
// English "{0:s}" with "s" and "{0:is}" with "are" unless argument 0 is "1".
struct TFindingRow {
  TFindingId id;
  TFindingShown shown;
  bool nothingDrawn;  // says why nothing is drawn
  TTypedBox box;
  std::u16string_view ja;
  std::u16string_view en;
};

const TFindingRow& FindingRow(TFindingId id);

// What the input will do on OK: why nothing is drawn, the corrections of the typed values and
// the grids, the points left out or unread. Never throws (out of memory: what was found).
std::vector<TFinding> CheckFindings(const TRunInput& in, const TRunCheck& c);

// What OK wrote (or the preview would write): too many shapes, a tolerance not kept.
std::vector<TFinding> ReportFindings(const TRunCheck& c, std::int64_t segments, std::int64_t arcs,
                                     const TCurveReport* report);

// Whose points the Japanese texts speak of: the points the user indicated (「指示点 5 点」), or
// for a selection the points of its chains (「連続線の点 41 個」). wholeRun: of all the chains
// together (what OK writes); otherwise of the first figure, which the check describes.
std::u16string PointsSubject(const TRunInput& in, const TRunCheck& c, bool wholeRun);

// The English holder of the points ("{4}" of the too-few-points texts) when the check describes
// the first of several chains: the others may still be drawn.
inline constexpr std::u16string_view kFirstChainHolder = u"the first chain";

// True when the finding speaks of the first of several chains only.
bool OfFirstChainOnly(const TFinding& f);

// Puts the findings in the order of their ids (kept for equal ids).
void SortFindings(std::vector<TFinding>& findings);

enum class TFindingLanguage : std::uint8_t { Japanese, English };

// The finding's text in the language; typed renders "{t}" (nullptr: the text as it is).
std::u16string FindingText(const TFinding& f, TFindingLanguage language,
                           const std::function<std::u16string(const TFinding&)>& typed = nullptr);

}  // namespace kq73
