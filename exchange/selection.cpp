// Telling a range selection from a file of indicated points, and writing back the selected
// entities that did not become part of a curve.
#include "exchange/selection.hpp"

#include <algorithm>
#include <cstddef>

namespace kq73 {

bool IsSelectionFile(const TJGdata& JG) {
  if (std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size())) == 0) return false;
  return std::none_of(JG.IPoints.begin(), JG.IPoints.end(), [](const TJwwIndPoint& p) { return p.flg; });
}

void WriteBackUnused(TJGdata& JG, const TSelectionUse& use) { JG.S_EntAllpExcept(use.inCurve); }

}  // namespace kq73
