// The points of a selection file: each chain of the selected lines and arcs becomes a figure of
// the points model, and a chain that is a curve kq73 wrote (found in the curve history, also
// moved, turned, mirrored or scaled) becomes that curve's own points, moved alike, with its
// settings. Also which selected entities OK replaces: those of every chain, unless the
// originals are kept.
#pragma once

#include <vector>

#include "app/curve_history.hpp"
#include "app/reopen.hpp"
#include "curves/chains.hpp"
#include "curves/figure_points.hpp"
#include "exchange/selection.hpp"

namespace kq73 {

struct TSelectionSource {
  bool active = false;  // the file is a selection (selected entities and no indicated points)
  TChainSet chains;
  TFigureList figures;  // one per chain, in chain order
  // The first chain that is a recorded curve: its record (its settings open the dialog) and
  // how many chains were recorded curves.
  bool reopened = false;
  TCurveRecord record;
  int reopenedChains = 0;

  // The selected entities OK replaces by the new curves: those of every chain whose figure
  // draws a curve (drawn[f] for figure f; every figure when drawn is empty), or none when the
  // originals are kept beside the new curves. A chain that draws nothing is written back.
  TSelectionUse Use(const TJGdata& JG, bool keepOriginals, const std::vector<bool>& drawn = {}) const;
};

// The record's curve drawn again as OK drew it: its joints in order (empty when it draws
// nothing). Never throws.
std::vector<TPoint> RedrawRecordJoints(const TCurveRecord& r);

// The lines and arcs of the chains as they were selected, as runs of points (drawing
// coordinates): what the preview and the pictures draw faint under the curves that replace
// them. Empty when memory runs out (they are only a backdrop). Never throws.
std::vector<std::vector<TPoint>> SelectionOutlines(const TJGdata& JG, const TChainSet& chains);

// The chains of JG's selection, tol being how closely arcs are followed and how far a reduced
// chain may stray (drawing units). Nothing when JG is no selection. Never throws.
TSelectionSource ReadSelection(const TJGdata& JG, double tol, const std::vector<TCurveRecord>& history);

}  // namespace kq73
