// The warnings kq73-batch prints where the dialog stays silent: what a run will do with the
// input as the dialog holds it (from CheckRun), what the exchange file held that the run
// leaves out or reads as 0, and how the typed values were taken. Each warning is one line of
// English, without the program's prefix.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/run_check.hpp"
#include "tools/batch_options.hpp"

namespace kq73 {

// What the run's input and options were, beside CheckRun's result.
struct TWarningContext {
  const TJGdata* JG = nullptr;  // the exchange data read (points after a gap, unread coordinates)
  bool curveAttribute = false;  // the curve is written as one polyline block
  std::u16string aText, nText;  // the texts of the two edit boxes when OK is pressed
  // The values given with --a and --n (spaces at both ends dropped), before the box kept its
  // first 8 characters; none when the option was not given.
  std::optional<std::string> aGiven, nGiven;
  std::u16string tolText;                 // the text of the tolerance box when OK is pressed
  std::optional<std::string> tolGiven;    // the value given with --tolerance, as aGiven
  bool toleranceAsked = false;            // the run ends with --tolerance (not --no-tolerance)
  bool arcsAsked = false;                 // the run ends with --arcs (not --no-arcs)
  std::vector<TBatchCell> cells;  // the grid cells typed with --knot and --weight
};

// The warnings about the curve a run draws (or would draw) with this input.
std::vector<std::string> RunWarnings(const TRunCheck& check, const TWarningContext& ctx);

// The warnings about what OK wrote within a tolerance: a deviation beyond it (a figure whose
// curve cannot be sampled finely enough). A tolerance below the figure's floor was already
// raised and reported from the run check.
std::vector<std::string> ReportWarnings(const TCurveReport& report);

// Why a run with this input draws nothing, without the program's prefix: no points, no
// point 1, too few points, all points the same.
std::string NothingDrawnReason(const TRunCheck& check, const TWarningContext& ctx);

// The text without the spaces and tabs at its start and end, as kq73-batch types values.
std::string TrimSpaces(const std::string& s);

}  // namespace kq73
