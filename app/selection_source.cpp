/*
 * Turns a selection's chains into figures, swapping in the recorded points wherever a chain
 * matches a curve in the history. ReadSelection builds the chains and hands RedrawRecordJoints to
 * the history search, which can then draw a record again to get its joints. Its result keeps
 * chains and figures in step by index, and Use relies on that when it marks the entities of the
 * chains that drew something. SelectionOutlines works from the same chains but reads the entities
 * themselves, giving lines and chorded arcs as a backdrop.
 */
#include "app/selection_source.hpp"

#include <algorithm>
#include <cmath>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "curves/accuracy.hpp"
#include "util/plane.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// The NURBS cells of a record, read as the dialog reads its grids.
class TRecordGrids final : public TCurveGrids {
 public:
  // Both lists are copied, so a weight written through SetWeightCell while drawing never reaches
  // the history record.
  explicit TRecordGrids(const TCurveRecord& r) : knots_(r.knots), weights_(r.weights) {}
  int KnotCount() const override { return static_cast<int>(knots_.size()); }
  int WeightCount() const override { return static_cast<int>(weights_.size()); }
  std::u16string KnotCell(int col) const override { return NarrowNumberText(Cell(knots_, col)); }
  std::u16string WeightCell(int col) const override { return NarrowNumberText(Cell(weights_, col)); }
  void SetWeightCell(int col, const std::u16string& text) override {
    if (col >= 0 && col < WeightCount()) weights_[static_cast<std::size_t>(col)] = text;
  }

 private:
  static std::u16string Cell(const std::vector<std::u16string>& v, int col) {
    return col >= 0 && col < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(col)] : std::u16string{};
  }
  std::vector<std::u16string> knots_, weights_;
};

// Appends the outline of entity i of the model (a line, or an arc as a run of chords); nothing
// for another entity or one that cannot be drawn.
void AppendOutline(const TJGdata& JG, int i, std::vector<std::vector<TPoint>>& out) {
  const TJwwEntNo& e = JG.EntNo[static_cast<std::size_t>(i)];
  if (e.no < 0) return;
  const auto no = static_cast<std::size_t>(e.no);
  if (e.yn == kEntLine && no < JG.EntLine.size()) {
    const TJwwEntLine& l = JG.EntLine[no];
    const TPoint a{l.x1, l.y1}, b{l.x2, l.y2};
    if (IsFinitePoint(a) && IsFinitePoint(b)) out.push_back({a, b});
  } else if (e.yn == kEntArc && no < JG.EntArc.size()) {
    // The chains take round arcs only; the tilt turns the circle.
    const TJwwEntArc& a = JG.EntArc[no];
    const double start = a.sa + a.ka, sweep = ArcSweepDeg(a.sa, a.ea);
    if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(a.cr) || !(a.cr > 0)) return;
    // Rounding up keeps each chord within kOutlineArcStepDeg: a sweep of 2.5 steps gives 3 chords
    // and 4 points. The minimum of 1 avoids dividing by zero below when the sweep is 0.
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / kOutlineArcStepDeg)));
    std::vector<TPoint>& run = out.emplace_back();
    run.reserve(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) run.push_back(ArcPointDeg({a.cx, a.cy}, a.cr, start + sweep * k / steps));
  }
}

}  // namespace

std::vector<std::vector<TPoint>> SelectionOutlines(const TJGdata& JG, const TChainSet& chains) {
  std::vector<std::vector<TPoint>> out;
  try {
    // The declared count is held to the entries present, so the index test below also protects the
    // array access in AppendOutline.
    const int n = std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size()));
    for (const TChain& c : chains.chains)
      for (const int i : c.entities)
        if (i >= 0 && i < n) AppendOutline(JG, i, out);
  } catch (...) {
    out.clear();
  }
  return out;
}

std::vector<TPoint> RedrawRecordJoints(const TCurveRecord& r) {
  TJointListSink sink;
  try {
    const TCurveKind* kind = FindCurveKind(r.kind);
    if (!kind) return {};
    TRecordGrids grids(r);
    const TCurveParams params{r.n, r.a, &grids};
    const TAccuracy acc{r.tolerance, r.tol, r.arcs};
    DrawCurve(kind->routine, r.points, params, acc, sink, false);
    // Joints gathered before a failure are dropped, so a partial curve is not returned as the
    // record's.
    if (sink.Failed()) return {};
  } catch (...) {
    return {};
  }
  return sink.joints;
}

TSelectionUse TSelectionSource::Use(const TJGdata& JG, bool keepOriginals, const std::vector<bool>& drawn) const {
  TSelectionUse use = TSelectionUse::None(JG);
  if (keepOriginals) return use;
  for (std::size_t f = 0; f < chains.chains.size(); ++f) {
    // An empty list means every chain counts as drawn; in a list shorter than the chains, the
    // missing ones count as not drawn and their entities stay unmarked.
    if (!drawn.empty() && (f >= drawn.size() || !drawn[f])) continue;
    for (const int e : chains.chains[f].entities) use.MarkInCurve(e);
  }
  return use;
}

TSelectionSource ReadSelection(const TJGdata& JG, double tol, const std::vector<TCurveRecord>& history) {
  TSelectionSource s;
  try {
    if (!IsSelectionFile(JG)) return s;
    // Set before the chains are built, so the file still counts as a selection if memory runs out
    // later.
    s.active = true;
    s.chains = BuildChains(JG, tol);
    for (const TChain& c : s.chains.chains) {
      const TReopen found = history.empty() ? TReopen{} : FindRecordedCurve(c, history, RedrawRecordJoints);
      if (!found.Found()) {
        s.figures.push_back(c.points);
        continue;
      }
      const TCurveRecord& r = history[static_cast<std::size_t>(found.record)];
      s.figures.push_back(MovedPoints(r, found.move));
      // Tested before the flag is set on the next line, so the first match supplies the record and
      // later ones only add to the count.
      if (!s.reopened) s.record = r;
      s.reopened = true;
      ++s.reopenedChains;
    }
  } catch (...) {
    // Out of memory: the selection opens without chains, so OK changes nothing selected.
    s.figures.clear();
    s.chains = TChainSet{};
    s.reopened = false;
  }
  return s;
}

}  // namespace kq73
