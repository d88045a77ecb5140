// Finding a curve kq73 wrote among the chains of a selection: a chain is a recorded curve when
// it has as many lines and arcs, and a move, turn, uniform scale and perhaps a mirror takes
// every joint of the recorded curve (drawn again from its record) to the chain's joint within
// kReopenMatchRel of the chain's size. The newest record that matches wins; a near miss is no
// match.
#pragma once

#include <functional>
#include <vector>

#include "app/curve_history.hpp"
#include "curves/chains.hpp"
#include "curves/similarity.hpp"

namespace kq73 {

// The joints of a record's curve drawn again as OK drew it (empty when it draws nothing).
using TRedrawJoints = std::function<std::vector<TPoint>(const TCurveRecord&)>;

struct TReopen {
  int record = -1;    // position in the history; -1: the chain is no recorded curve
  TSimilarity move;   // takes the recorded curve onto the chain
  bool Found() const { return record >= 0; }
};

TReopen FindRecordedCurve(const TChain& chain, const std::vector<TCurveRecord>& history, const TRedrawJoints& redraw);

// The record's points where the move puts them.
std::vector<TPoint> MovedPoints(const TCurveRecord& r, const TSimilarity& move);

}  // namespace kq73
