// A curve routine run with many divisions, as the reference of what the curve really is: its
// segments gathered into chains of points (segments that meet end to start), its arcs kept as
// they are, in the order the routine draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/curves.hpp"
#include "curves/shape_list.hpp"

namespace kq73 {

// One piece of a dense run: a chain of points on the curve, or one arc the routine draws.
struct TDenseItem {
  bool arc = false;
  TShape arcShape;            // the arc (arc = true)
  std::vector<TPoint> pts;    // the chain's points in drawing order (arc = false)
  std::vector<char> keep;     // points every fit keeps: the ends, indicated points, sharp turns
  bool closed = false;        // the chain ends where it began
};

struct TDenseCurve {
  std::vector<TDenseItem> items;
  std::int64_t points = 0;    // points of all chains
  double maxSag = 0;          // how far the chains' segments stray from the curve (estimate)
  double size = 0;            // the largest coordinate (absolute value) of the run
};

// True when a and b are one place: both coordinates differ by at most kEqTol plus
// kSamePlaceRelTol of the larger coordinate.
bool SamePlace(TPoint a, TPoint b);

// Runs the routine with `divisions` divisions per span and gathers what it draws. A chain
// point that is one place with an indicated point (1..99) becomes that point exactly.
TDenseCurve SampleCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, int divisions);

}  // namespace kq73
