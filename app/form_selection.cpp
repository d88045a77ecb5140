// The form's side of a selection file: its chains become the figures, a recorded kq73 curve
// found among them opens with its own points and settings, OK replaces the chains (or keeps
// them) and every curve OK writes is recorded in the curve history.
#include <algorithm>
#include <memory>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "app/form.hpp"
#include "app/write_back_text.hpp"
#include "curves/ranges.hpp"
#include "util/numfmt.hpp"

namespace kq73 {

namespace {

constexpr int kKnotCells = 0, kWeightCells = 1;  // the grids SG1 and SG2

// A chain is replaced only by a curve through all of its figure's points: a figure with fewer
// points than the kind needs draws nothing, and a kind drawn in pieces leaves out the trailing
// points that complete no piece, so such a chain comes back as it was.
bool FigureDrawnWhole(int mode, const TPointList& f) {
  const TCurveKind& row = kCurveKinds[IsCurveKind(mode) ? mode : 0];
  const int n = static_cast<int>(f.size());
  if (n < (IsClosedRun(f) ? row.pointsClosed : row.pointsOpen)) return false;
  return row.pieceGroup <= 0 || (n - 1) % row.pieceGroup == 0;
}

// The tolerance the chains are built with: the tolerance box's value as OK would take it, or
// the default; it is the one the dialog shows in its box.
double ChainTolerance(const std::u16string& text) {
  double tol = 0;
  return DialogReadFlt(text, tol) && ToleranceInRange(tol) ? tol : kDefaultTolerance;
}

}  // namespace

void TForm1::OpenSelection() {
  Selection = TSelectionSource{};
  SelectionSummary = TSelectionSummary{};
  prints_.clear();
  selectionOutlines_.reset();
  HistoryFile = HistoryFileAt.empty() ? HistoryFileFor(DatFile) : HistoryFileAt;
  if (!JG || TempFileReadFailed || !IsSelectionFile(*JG)) return;
  const double tol = ChainTolerance(ToleranceText);
  Selection = ReadSelection(*JG, tol, ReadHistory(HistoryFile));
  if (!Selection.active) return;
  Figures = Selection.figures;
  if (Figures.empty()) Figures.assign(1, TPointList{});  // no chain: one figure of no points
  SummariseSelection(tol);
  try {
    selectionOutlines_ = std::make_shared<const std::vector<std::vector<TPoint>>>(SelectionOutlines(*JG, Selection.chains));
  } catch (...) {
    // Out of memory: the preview goes without the backdrop of the selected lines.
  }
  if (!Selection.reopened) return;
  // A kq73 curve opens with the settings it was written with.
  const TCurveRecord& r = Selection.record;
  CrvMode = r.kind;
  Crv1_a = r.a;
  Crv_n = r.n;
  ToleranceOn = r.tolerance;
  if (r.tolerance) ToleranceText = FltToTxt(r.tol);
  ArcsOn = r.arcs;
  CurveAttribute = r.curveAttribute;
}

void TForm1::SummariseSelection(double tol) {
  TSelectionSummary s;
  s.active = true;
  s.chains = static_cast<int>(Selection.chains.chains.size());
  s.reopened = Selection.reopenedChains;
  s.tolerance = tol;
  for (const TPointList& f : Selection.figures) s.points += static_cast<int>(f.size());
  for (const TChain& chain : Selection.chains.chains) {
    if (chain.vertices <= static_cast<int>(chain.points.size())) continue;
    if (s.reduced++ == 0) s.reducedPoints = static_cast<int>(chain.points.size());
  }
  SelectionSummary = s;
}

bool TForm1::RechainAtTolerance(double tol) {
  if (!Selection.active || Selection.reopened || !JG || tol == SelectionSummary.tolerance) return false;
  // The chains' arcs and reductions follow the tolerance; the entities they join do not, so
  // what OK replaces stays the same. No history: a chain that is a kq73 curve opened as one.
  TSelectionSource again = ReadSelection(*JG, tol, {});
  if (!again.active) return false;
  Selection = std::move(again);
  SummariseSelection(tol);
  return true;
}

bool TForm1::FollowToleranceBox() {
  double tol = 0;
  if (!DialogReadFlt(view_.EditText(kEditTolerance), tol) || !ToleranceInRange(tol)) return false;
  if (!SameFigures(Figures, Selection.figures) || !RechainAtTolerance(tol)) return false;
  Figures = Selection.figures;
  return true;
}

void TForm1::ShowSelection() {
  // Each run starts replacing the chains: keeping them is a choice for this selection.
  view_.SetCheckBox(TCheckBox::KeepOriginals, false);
  view_.EnableInput(TInputGroup::KeepOriginals, Selection.active);
  if (!Selection.reopened) return;
  const TCurveRecord& r = Selection.record;
  // The recorded cells, where the grid has as many columns as the record (the figure's own).
  if (static_cast<int>(r.knots.size()) == view_.GridColCount(kKnotCells))
    for (int c = 0; c < static_cast<int>(r.knots.size()); ++c) view_.SetGridCell(kKnotCells, c, 1, r.knots[static_cast<std::size_t>(c)]);
  if (static_cast<int>(r.weights.size()) == view_.GridColCount(kWeightCells))
    for (int c = 0; c < static_cast<int>(r.weights.size()); ++c)
      view_.SetGridCell(kWeightCells, c, 1, r.weights[static_cast<std::size_t>(c)]);
}

int TForm1::CheckedKind() const {
  for (int k = 0; k < kCurveKindCount; ++k)
    if (view_.RadioChecked(k)) return k;
  return 0;  // OK draws kind 0 when no radio button is checked
}

TSelectionUse TForm1::SelectionUse(int mode) const {
  if (!JG) return {};
  if (!Selection.active) return TSelectionUse::None(*JG);
  std::vector<bool> drawn;
  for (const TPointList& f : Figures) drawn.push_back(FigureDrawnWhole(mode, f));
  return Selection.Use(*JG, KeepOriginals, drawn);
}

TSelectionUse TForm1::SelectionUseDrawn() const {
  if (!JG) return {};
  if (!Selection.active) return TSelectionUse::None(*JG);
  std::vector<bool> drawn;
  for (std::size_t f = 0; f < Figures.size(); ++f)
    drawn.push_back(f < prints_.size() && prints_[f].Shapes() > 0 && FigureDrawnWhole(CrvMode, Figures[f]));
  return Selection.Use(*JG, KeepOriginals, drawn);
}

bool TForm1::CheckSelectionWriteBack(int mode) {
  WriteBackRefusal = TWriteBackCheck{};
  okUse_ = TSelectionUse{};
  if (!JG || TempFileReadFailed) return true;  // nothing is written
  okUse_ = SelectionUse(mode);
  WriteBackRefusal = CheckWriteBack(*JG, okUse_);
  if (WriteBackRefusal.Ok()) return true;
  view_.SetStatus(WriteBackStatus(*JG, WriteBackRefusal), false);
  return false;
}

void TForm1::RecordCurves(const TCurveGrids& grids) {
  try {
    const TCurveKind* kind = FindCurveKind(CrvMode);
    if (!kind) return;
    const TAccuracy acc =
        AccuracyOf(CheckTolerance(ToleranceOn, ToleranceText, ArcsOn, kind->readsDivisions, Figures));
    TCurveRecord base;
    base.kind = CrvMode;
    base.a = Crv1_a;
    base.n = Crv_n;
    base.tolerance = acc.tolerance;
    base.tol = acc.tol;
    base.arcs = acc.arcs;
    base.curveAttribute = CurveAttribute;
    // The cells as the curve read them (OK's curve may be drawn beside the window).
    for (int c = 0; c < grids.KnotCount(); ++c) base.knots.push_back(grids.KnotCell(c));
    for (int c = 0; c < grids.WeightCount(); ++c) base.weights.push_back(grids.WeightCell(c));
    std::vector<TCurveRecord> added;
    for (std::size_t f = 0; f < Figures.size() && f < prints_.size(); ++f) {
      if (prints_[f].Shapes() == 0) continue;  // a figure that drew nothing cannot be found again
      TCurveRecord r = base;
      r.points = Figures[f];
      r.print = prints_[f];
      added.push_back(std::move(r));
    }
    if (added.empty()) return;
    std::vector<TCurveRecord> history = ReadHistory(HistoryFile);
    AddToHistory(history, added);
    HistorySaveStatus = WriteHistory(HistoryFile, history, {ExeDir + kTempFileName, DatFile});
  } catch (...) {
    HistorySaveStatus = platform::FileStatus::OutOfMemory;  // the curve is written; only its record is lost
  }
}

}  // namespace kq73
