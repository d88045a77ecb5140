/*
 * Turns the results of a check and of a drawn run into a list of findings, and each finding into a
 * sentence in Japanese or English. CheckFindings reads the input with its TRunCheck before
 * anything is drawn, and ReportFindings takes the counts of what a run drew. Both append records
 * holding an id, argument texts and perhaps the typed text, but no wording. FindingText later
 * looks up the id's row in kFindingRows and fills its placeholders, so the order of the arguments
 * at each Add must agree with the numbers in that row. Findings are appended in the order of the
 * tests, and SortFindings brings them into table order.
 */
#include "app/run_findings.hpp"

#include <algorithm>
#include <array>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "curves/ranges.hpp"
#include "util/numfmt.hpp"

namespace kq73 {

namespace {

using enum TFindingId;
using S = TFindingShown;
using B = TTypedBox;

// Every finding, in the order of TFindingId.
constexpr TFindingRow kFindingRows[] = {
    {OutOfMemory, S::Both, false, B::None, u"メモリが足りず入力を調べきれませんでした（OK は使えます）",
     u"out of memory while checking the input: the findings below may be incomplete"},
    {NoPoints, S::Both, true, B::None, u"指示点がありません：Jw_cad で点を指示してください",
     u"no indicated points (\"hp\" lines) in the exchange file"},
    {NoChains, S::Both, true, B::None, u"選択した線・円弧に端でつながるものがありません：曲線にできません",
     u"no selected lines or arcs meet end to end: there is no chain to make a curve of"},
    {NoPointOne, S::Both, true, B::None, u"点1が指示されていません：点は 1 から順に指示してください",
     u"the indicated points do not begin with point 1"},
    {TooFewPoints, S::Both, true, B::None, u"{3}：この曲線には {1} 点以上必要です",
     u"kind {0} needs at least {1} point{1:s}, {4} has {2}"},
    {TooFewPointsClosed, S::Both, true, B::None, u"{3}：閉図形のこの曲線には {1} 点以上必要です",
     u"kind {0} needs at least {1} point{1:s} for a closed figure, {4} has {2}"},
    {AllPointsEqual, S::Both, true, B::None, u"{1}がすべて同じ位置です：何も描かれません",
     u"all {0} point{0:s} are the same point"},
    {CurveBelowRounding, S::Both, true, B::None, u"曲線が座標の丸めほどの大きさしかないため何も描かれません",
     u"the whole curve is no larger than the rounding of its coordinates"},
    {EditNoSuchPoint, S::Dialog, false, B::None, u"その番号の点はありません", u""},
    {EditTooManyPoints, S::Dialog, false, B::None, u"点は 99 点までです：これ以上追加できません", u""},
    {EditTooManyToClose, S::Dialog, false, B::None,
     u"99 点あるため閉じられません：点を 1 つ削除してから閉じてください", u""},
    {EditTooFewToClose, S::Dialog, false, B::None, u"閉じるには 2 点以上が必要です", u""},
    {EditNotAPoint, S::Dialog, false, B::None, u"座標を数値として読めません", u""},
    {EditNotOnCurve, S::Dialog, false, B::None, u"点は曲線の上か、点と点を結ぶ線の上で追加してください", u""},
    {PointsEdited, S::Both, false, B::None, u"点の編集：移動 {0} 点・追加 {1} 点・削除 {2} 点",
     u"points edited: {0} moved, {1} added, {2} deleted"},
    {Reopened, S::Both, false, B::None, u"kq73 の曲線を編集しています（{0} 本：描いたときの点と設定）",
     u"{0} chain{0:s} {0:is} a curve kq73 wrote: drawn again from its own points and settings, moved as it was"},
    {ChainsReduced, S::Both, false, B::None, u"頂点の多い連続線 {0} 本を {2} mm 以内で点 {1} 個に減らしました",
     u"{0} chain{0:s} of more vertices than a curve takes {0:is} reduced to the fewest points through which the "
     u"curve stays within {2} of the chain ({1} points for the first)"},
    {LargeRun, S::Both, false, B::None, u"分割数を減らしてください",
     u"the curve has {0} lines and arcs, more than Jw_cad works with comfortably: fewer divisions write fewer"},
    {LargeRunTolerance, S::Both, false, B::None, u"許容差を大きくしてください",
     u"the curve has {0} lines and arcs, more than Jw_cad works with comfortably: a larger tolerance writes fewer"},
    {ToleranceUnreadable, S::Both, false, B::Tolerance, u"許容差を数値として読めません：{0} mm を使います",
     u"the tolerance {t} is not a number: {0} is used"},
    {ToleranceOutOfRange, S::Both, false, B::Tolerance, u"許容差 {t} は範囲外：{0} mm を使います",
     u"the tolerance {t} is not above 0: {0} is used"},
    {ToleranceTooFine, S::Both, false, B::Tolerance, u"許容差 {t} mm は細かすぎます：{0} mm を使います",
     u"the tolerance {t} is finer than fifteen digits of the points' coordinates can hold: {0} is used"},
    {ToleranceCut, S::Batch, false, B::Tolerance, u"", u"the tolerance {t}: {0} is used"},
    {ToleranceNotMet, S::Both, false, B::None, u"点が多く細かすぎるため許容差を守れません",
     u"the curve strays up to {0} from the true curve, more than the tolerance {1}: it could not be sampled finely "
     u"enough"},
    {AUnreadable, S::Both, false, B::A, u"a を数値として読めません：{0} を使います", u"a {t} is not a number: {0} is used"},
    {AOutOfRange, S::Both, false, B::A, u"a={t} は範囲外：{0} を使います", u"a {t} is outside {1} to {2}: {0} is used"},
    {ACut, S::Batch, false, B::A, u"", u"a {t}: {0} is used"},
    {NUnreadable, S::Both, false, B::N, u"分割数を整数として読めません：{0} を使います",
     u"the division count {t} is not a whole number: {0} is used"},
    {NOutOfRange, S::Both, false, B::N, u"分割数 {t} は範囲外：{0} を使います",
     u"the division count {t} is outside {1} to {2}: {0} is used"},
    {NCut, S::Batch, false, B::N, u"", u"the division count {t}: {0} is used"},
    {KnotUnreadable, S::Both, false, B::None, u"ノット t{0} を数値として読めません：0 を使います",
     u"knot t{0} \"{1}\" is not a number: 0 is used"},
    {WeightUnreadable, S::Both, false, B::None, u"重み w{0} を数値として読めません：0 を使います",
     u"weight w{0} \"{1}\" is not a number: 0 is used"},
    {KnotDecreasing, S::Both, false, B::None, u"ノット t{0} が t{1} より小さくなっています",
     u"knot t{0} is smaller than knot t{1}: the knots decrease there"},
    {WeightNotPositive, S::Both, false, B::None, u"重み w{0} が 0 以下です", u"weight w{0} is 0 or less"},
    {ClosingWeight, S::Both, false, B::None, u"閉図形のため OK で w{0} を w0 と同じ値にします",
     u"the figure is closed: OK gives weight w{0} the value of w0"},
    {BeyondLimit, S::Both, false, B::None, u"座標が大きすぎるため線・円弧 {0} 個を書けません",
     u"{0} lines of the curve lie beyond the range of a double and cannot be written"},
    {PointsAfterGap, S::Both, false, B::None, u"点{0}がないため点 {1} は使われません",
     u"point {0} is missing: point{2:s} {1} after it {2:is} left out"},
    {CoordinateUnread, S::Both, false, B::None, u"点{0}の座標を数値として読めず 0 とします",
     u"point {0}: a coordinate is not a number and is taken as 0 (x = {1}, y = {2})"},
    {PointsLeftOut, S::Both, false, B::None, u"最後の {3} 点は使われません",
     u"kind {0} draws pieces of {1} points ({2}N+1 in all): the last {3} of the {4} points {3:is} left out"},
    {HowToClose, S::Dialog, false, B::None, u"「閉じる」にチェックすると閉図形になります", u""},
    {ANoEffect, S::Batch, false, B::None, u"", u"kind {0} does not read a: --a has no effect"},
    {NNoEffect, S::Batch, false, B::None, u"", u"kind {0} does not read the divisions: --n has no effect"},
    {NNoEffectTolerance, S::Batch, false, B::None, u"", u"the tolerance divides the curve: --n has no effect"},
    {ToleranceNoEffect, S::Batch, false, B::None, u"", u"kind {0} draws its own arcs: --tolerance has no effect"},
    {KnotNoEffect, S::Batch, false, B::None, u"", u"kind {0} does not read the knot grid: --knot has no effect"},
    {WeightNoEffect, S::Batch, false, B::None, u"", u"kind {0} does not read the weight grid: --weight has no effect"},
    {ArcsNeedTolerance, S::Batch, false, B::None, u"",
     u"--arcs needs the tolerance (--tolerance MM): the divisions per span divide the curve into segments"},
    {CurveAttributeWithArcs, S::Batch, false, B::None, u"",
     u"arcs cannot form a polyline block: --curve-attribute has no effect with --arcs"},
    {CurveAttributeArcKind, S::Batch, false, B::None, u"",
     u"kind {0} draws arcs, which cannot form a polyline block: --curve-attribute has no effect"},
};
// FindingRow uses the id as an index into the table, so a missing row would shift the ones after
// it. Count must stay the last enumerator for this comparison to hold.
static_assert(std::size(kFindingRows) == static_cast<std::size_t>(TFindingId::Count), "one row per finding");
// Two swapped rows would pass the size check and still give the wrong sentence for both ids, so
// each row's own id is compared with its position at compile time.
constexpr bool RowsInIdOrder() {
  for (std::size_t i = 0; i < std::size(kFindingRows); ++i)
    if (static_cast<std::size_t>(kFindingRows[i].id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "the rows follow TFindingId");

// IntToTxt is given an int, while the shape counts are 64 bits wide. Clamping shows a count of
// 3000000000 as 2147483647 instead of a wrapped, perhaps negative number.
std::u16string Int(std::int64_t v) { return IntToTxt(static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX))); }

// args[0] fills {0} in the row's text, args[1] fills {1} and so on; typed fills {t}. The Japanese
// and English texts share one argument list, so an argument may be used by only one of them.
void Add(std::vector<TFinding>& out, TFindingId id, std::vector<std::u16string> args = {}, std::u16string typed = {}) {
  out.push_back(TFinding{id, std::move(args), std::move(typed)});
}

// Whose points the English texts speak of: the exchange file's indicated points, or the
// selection's (first) chain, which the check describes.
std::u16string PointsHolder(const TRunInput& in) {
  // The result becomes args[4] of the too-few-points findings. With several chains it must be
  // exactly kFirstChainHolder, because OfFirstChainOnly recognises such a finding by comparing
  // that argument.
  if (!in.selection.active || in.selection.chains == 0) return u"the exchange file";
  return in.selection.chains == 1 ? std::u16string(u"the chain") : std::u16string(kFirstChainHolder);
}

// Why the input draws nothing, if it does not.
void NothingDrawnFindings(const TRunInput& in, const TRunCheck& c, std::vector<TFinding>& out) {
  // Only the first cause that fits is reported, so the order matters: no points at all comes
  // before too few, and too few before all equal. Two points at one place, with a kind that needs
  // more, are therefore reported as too few. Without a selection, indicated.any separates a file
  // with no points from one whose points lack number 1.
  if (c.pointCount == 0 && in.selection.active)
    Add(out, NoChains);
  else if (c.pointCount == 0)
    Add(out, in.indicated.any ? NoPointOne : NoPoints);
  else if (c.tooFewPoints)
    Add(out, c.closed ? TooFewPointsClosed : TooFewPoints,
        {Int(c.kind), Int(c.pointsNeeded), Int(c.pointCount), PointsSubject(in, c, false), PointsHolder(in)});
  else if (c.allPointsEqual)
    Add(out, AllPointsEqual, {Int(c.pointCount), PointsSubject(in, c, false)});
}

// Why the last point edit changed nothing (the dialog's edits; kq73-batch stops on one), and
// how many points the edits moved, added and deleted.
void EditFindings(const TRunInput& in, std::vector<TFinding>& out) {
  // At most one refusal is reported, that of the last edit. There is no default case, so a
  // compiler that warns about unhandled enumerators points here when TPointEditResult gains a
  // value.
  switch (in.refusedEdit) {
    case TPointEditResult::Done: break;
    case TPointEditResult::NoSuchPoint: Add(out, EditNoSuchPoint); break;
    case TPointEditResult::TooManyPoints: Add(out, EditTooManyPoints); break;
    case TPointEditResult::TooManyToClose: Add(out, EditTooManyToClose); break;
    case TPointEditResult::TooFewToClose: Add(out, EditTooFewToClose); break;
    case TPointEditResult::NotAPoint: Add(out, EditNotAPoint); break;
    case TPointEditResult::NotOnCurve: Add(out, EditNotOnCurve); break;
  }
  // The tally covers the edits since the dialog opened, so it can appear beside a refusal of the
  // latest one.
  const TPointEditTally& t = in.pointEdits;
  if (t.Any()) Add(out, PointsEdited, {Int(t.moved), Int(t.added), Int(t.deleted)});
}

// The typed values OK replaces: only those the kind reads, as the dialog enables their boxes.
void ValueFindings(const TRunInput& in, const TRunCheck& c, std::vector<TFinding>& out) {
  const TToleranceCheck& t = c.tolerance;
  // fix has a meaning only while the tolerance is on; CheckTolerance returns its defaults
  // otherwise.
  if (t.on && t.fix != TValueFix::None) {
    // Whatever is neither Unreadable nor OutOfRange counts as too fine, so a new TValueFix value
    // needs its own arm here.
    const TFindingId id = t.fix == TValueFix::Unreadable   ? ToleranceUnreadable
                          : t.fix == TValueFix::OutOfRange ? ToleranceOutOfRange
                                                           : ToleranceTooFine;
    Add(out, id, {FltToTxt(t.used)}, in.tolText);
  }
  // CheckRun sets aFix to Unreadable or OutOfRange but not to TooFine, so two ids are enough. The
  // limits are passed in both cases, though only the English out-of-range text uses them.
  // Unreadable text gives 0, which is in range and is used; a number out of range gives the
  // default.
  if (c.kindReadsA && c.aFix != TValueFix::None)
    Add(out, c.aFix == TValueFix::Unreadable ? AUnreadable : AOutOfRange,
        {FltToTxt(c.aUsed), FltToTxt(kMinCrv1_a), FltToTxt(kMaxCrv1_a)}, in.aText);
  // When the tolerance divides the curve the division count is not used, so a bad one is not worth
  // a finding. Unlike a, unreadable text here ends up as the default, since the 0 it reads as is
  // out of range.
  if (c.kindReadsN && !t.on && c.nFix != TValueFix::None)
    Add(out, c.nFix == TValueFix::Unreadable ? NUnreadable : NOutOfRange,
        {Int(c.nUsed), Int(kMinDivisions), Int(kMaxDivisions)}, in.nText);
}

// Cells of row 1 up to column last that do not read as a number.
void UnreadableCells(const std::vector<std::u16string>& cells, int last, TFindingId id, std::vector<TFinding>& out) {
  // The curve may read more columns than the grid has. Those read as 0 without a finding, as there
  // is no cell to quote. A last of -1 checks nothing.
  for (int j = 0; j <= last && j < static_cast<int>(cells.size()); ++j) {
    double v = 0;
    if (!DialogReadFlt(cells[j], v)) Add(out, id, {Int(j), cells[j]});
  }
}

void GridFindings(const TRunInput& in, const TRunCheck& c, std::vector<TFinding>& out) {
  // The same condition under which CheckRun calls CheckNurbsGrids. Without it the column fields
  // would still hold -1, and weight cells would be reported for a curve that is not drawn.
  if (!c.kindReadsGrids || c.tooFewPoints) return;
  UnreadableCells(in.knots, c.lastKnotRead, KnotUnreadable, out);
  // The curve takes one weight per point, so N points use columns 0 to N-1.
  UnreadableCells(in.weights, c.pointCount - 1, WeightUnreadable, out);
  // Only the first decrease is known: knots 0, 1, 0.5, 0.2 give column 2, reported as t2 smaller
  // than t1. Column 0 has none before it, so a real result is at least 1.
  if (c.decreasingKnotAt > 0) Add(out, KnotDecreasing, {Int(c.decreasingKnotAt), Int(c.decreasingKnotAt - 1)});
  // Here column 0 is a valid result, hence >= 0 and not > 0. The closing point was judged by w0
  // when OK will overwrite its weight, so weights 1, 1, 1, 0 on a closed figure of four points
  // give the closing-weight finding but not this one.
  if (c.nonPositiveWeightAt >= 0) Add(out, WeightNotPositive, {Int(c.nonPositiveWeightAt)});
  if (c.closingWeightFromFirst >= 0) Add(out, ClosingWeight, {Int(c.closingWeightFromFirst)});
}

// The points present beyond the first missing number, which no kind draws, and the points
// whose coordinates did not read as numbers.
void PointFindings(const TIndicatedNotes& notes, std::vector<TFinding>& out) {
  // With points 1 to 3, 5 and 7 present, firstMissing is 4 and the list is "5, 7". The count 2
  // goes along as args[2] just to choose the plural: "point 4 is missing: points 5, 7 after it are
  // left out".
  if (!notes.afterGap.empty()) {
    std::u16string list;
    for (int k : notes.afterGap) list += (list.empty() ? u"" : u", ") + Int(k);
    Add(out, PointsAfterGap, {Int(notes.firstMissing), list, Int(static_cast<std::int64_t>(notes.afterGap.size()))});
  }
  for (const TUnreadPoint& p : notes.unread) Add(out, CoordinateUnread, {Int(p.no), FltToTxt(p.x), FltToTxt(p.y)});
}

// Where a selection's figures come from: kq73 curves found again, and the chains reduced to a
// curve's worth of points (how many chains there are the status line's first sentence says).
void SelectionFindings(const TSelectionSummary& s, std::vector<TFinding>& out) {
  // A selection without chains has already been reported as NoChains.
  if (!s.active || s.chains == 0) return;
  if (s.reopened > 0) Add(out, Reopened, {Int(s.reopened)});
  if (s.reduced > 0) Add(out, ChainsReduced, {Int(s.reduced), Int(s.reducedPoints), FltToTxt(s.tolerance)});
}

}  // namespace

const TFindingRow& FindingRow(TFindingId id) {
  // Count, or a value beyond it, gives the last row instead of an index outside the table.
  const auto i = std::min(static_cast<std::size_t>(id), std::size(kFindingRows) - 1);
  return kFindingRows[i];
}

std::vector<TFinding> CheckFindings(const TRunInput& in, const TRunCheck& c) {
  // Declared outside the try block, so that the findings made before an exception are still
  // returned.
  std::vector<TFinding> out;
  try {
    if (c.outOfMemory) Add(out, OutOfMemory);
    NothingDrawnFindings(in, c, out);
    EditFindings(in, out);
    ValueFindings(in, c, out);
    GridFindings(in, c, out);
    if (c.shapesBeyondLimit > 0) Add(out, BeyondLimit, {Int(c.shapesBeyondLimit)});
    // The notes describe the exchange file's indicated points, which are not what is drawn when
    // the figures come from a selection.
    if (!in.selection.active) PointFindings(in.indicated, out);
    SelectionFindings(in.selection, out);
    if (c.pointsLeftOut > 0) {
      // pointsLeftOut is above 0 only for a kind whose pieceGroup is above 0. With a group of 3
      // and 9 points, (9 - 1) % 3 leaves out 2: pieces have 4 points, neighbours share one, and 7
      // points are used.
      const int group = kCurveKinds[c.kind].pieceGroup;
      Add(out, PointsLeftOut, {Int(c.kind), Int(group + 1), Int(group), Int(c.pointsLeftOut), Int(c.pointCount)});
    }
  } catch (...) {
    // Out of memory: the findings made so far.
  }
  return out;
}

std::vector<TFinding> ReportFindings(const TRunCheck& c, std::int64_t segments, std::int64_t arcs,
                                     const TCurveReport* r) {
  std::vector<TFinding> out;
  try {
    const bool drawn = segments > 0 || arcs > 0;
    // A run of exactly kLargeRunShapes is not reported. The advice follows what divides the curve:
    // a larger tolerance when it is on, fewer divisions otherwise.
    if (segments + arcs > kLargeRunShapes) Add(out, c.tolerance.on ? LargeRunTolerance : LargeRun, {Int(segments + arcs)});
    // r may be null, and its deviation counts only if it was measured for a run with a tolerance.
    if (drawn && r && r->tolerance && r->measured && !r->met)
      Add(out, ToleranceNotMet, {FltToTxt(r->deviation), FltToTxt(r->tolUsed)});
    if (drawn && !c.closed && c.kindClosesFigure) Add(out, HowToClose);
    // Nothing written though the input passed every check (and no shape lay beyond the limit
    // of a double): every piece of the curve was one place up to rounding.
    if (!drawn && r && c.pointCount > 0 && !c.tooFewPoints && !c.allPointsEqual && c.shapesBeyondLimit == 0 &&
        !c.outOfMemory)
      Add(out, CurveBelowRounding);
  } catch (...) {
    // Out of memory: the findings made so far.
  }
  return out;
}

void SortFindings(std::vector<TFinding>& findings) {
  // A stable sort keeps findings with the same id in the order they were added, so several
  // unreadable knots stay in column order.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const TFinding& a, const TFinding& b) { return a.id < b.id; });
}

// Gives the subject of the Japanese sentences. The check describes only the first figure, so with
// several chains a finding must pass wholeRun as false. For chains of 4, 5 and 6 points, false
// names the first chain with its 4 points, and true names 3 chains with s.points, 15 in all.
std::u16string PointsSubject(const TRunInput& in, const TRunCheck& c, bool wholeRun) {
  const TSelectionSummary& s = in.selection;
  if (!s.active || s.chains == 0) return u"指示点 " + Int(c.pointCount) + u" 点";
  if (s.chains == 1) return u"連続線の点 " + Int(c.pointCount) + u" 個";
  if (wholeRun) return u"連続線 " + Int(s.chains) + u" 本の点 計 " + Int(s.points) + u" 個";
  return u"1 本目の連続線の点 " + Int(c.pointCount) + u" 個";
}

bool OfFirstChainOnly(const TFinding& f) {
  // With several chains, the shortage was found in the first one and says nothing of the others.
  // The size test comes first because args[4] exists only if the finding was made with all five
  // arguments.
  return (f.id == TooFewPoints || f.id == TooFewPointsClosed) && f.args.size() > 4 && f.args[4] == kFirstChainHolder;
}

std::u16string FindingText(const TFinding& f, TFindingLanguage language,
                           const std::function<std::u16string(const TFinding&)>& typed) {
  const TFindingRow& row = FindingRow(f.id);
  // Rows shown only in the dialog have an empty English text, and those only for the batch program
  // an empty Japanese one; they give an empty string.
  const std::u16string_view t = language == TFindingLanguage::Japanese ? row.ja : row.en;
  std::u16string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A brace with no closing partner is copied as an ordinary character. The scan runs over the
    // row's text and not over the output, so braces inside a typed value or a grid cell are not
    // expanded.
    const std::size_t close = t[i] == u'{' ? t.find(u'}', i) : std::u16string_view::npos;
    if (close == std::u16string_view::npos) {
      out += t[i];
      continue;
    }
    const std::u16string_view field = t.substr(i + 1, close - i - 1);
    // Moves to the closing brace; the loop's own increment then steps past it.
    i = close;
    if (field == u"t") {
      // A caller can pass typed to present the user's text in its own way; otherwise it is
      // inserted as it was typed.
      out += typed ? typed(f) : f.typed;
      continue;
    }
    // The argument number is a single digit, so a row can refer to args[0] to args[9].
    const std::size_t arg = static_cast<std::size_t>(field[0] - u'0');
    // For "1:s" the form is "s", the part after the colon. A plain "1" is too short for substr(2),
    // which would throw, hence the length test.
    const std::u16string_view form = field.size() > 1 ? field.substr(2) : std::u16string_view{};
    const std::u16string value = arg < f.args.size() ? f.args[arg] : std::u16string();
    // The plural is chosen from the argument's text: "point{1:s}" gives "point" when args[1] is
    // "1" and "points" for "0", "4" or a missing argument.
    const bool one = value == u"1";
    if (form == u"s")
      out += one ? u"" : u"s";
    else if (form == u"is")
      out += one ? u"is" : u"are";
    else
      out += value;
  }
  return out;
}

}  // namespace kq73
