// kq73-batch's warnings: the run's findings (app/run_findings) that kq73-batch shows, in
// English, with the findings only a command line can have: a value cut to its box's 8
// characters, and options that have no effect with the others. Each warning is one line,
// without the program's prefix.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/run_check.hpp"
#include "app/run_findings.hpp"
#include "tools/batch_options.hpp"

namespace kq73 {

// What the options asked for, beside the input the dialog holds.
struct TWarningContext {
  bool curveAttribute = false;  // the curve is written as one polyline block
  // The values given with --a, --n and --tolerance (spaces at both ends dropped), before the
  // box kept its first 8 characters; none when the option was not given.
  std::optional<std::string> aGiven, nGiven, tolGiven;
  bool toleranceAsked = false;  // the run ends with --tolerance (not --no-tolerance)
  bool arcsAsked = false;       // the run ends with --arcs (not --no-arcs)
  bool knotGiven = false;       // --knot typed into the knot grid
  bool weightGiven = false;     // --weight typed into the weight grid
};

// The findings kq73-batch shows for a run with this input (before OK), in the findings' order.
std::vector<TFinding> BatchFindings(const TRunInput& in, const TRunCheck& check, const TWarningContext& ctx);

// The findings as warnings, one line each.
std::vector<std::string> WarningLines(const std::vector<TFinding>& findings, const TWarningContext& ctx);

// The warnings about the curve a run draws (or would draw) with this input.
std::vector<std::string> RunWarnings(const TRunInput& in, const TRunCheck& check, const TWarningContext& ctx);

// The warnings about what OK wrote: too many shapes, a deviation beyond the tolerance.
std::vector<std::string> ReportWarnings(const TRunCheck& check, const TCurveReport& report);

// Why a run with this input draws nothing, without the program's prefix.
std::string NothingDrawnReason(const TRunInput& in, const TRunCheck& check);

// The text without the spaces and tabs at its start and end, as kq73-batch types values.
std::string TrimSpaces(const std::string& s);

}  // namespace kq73
