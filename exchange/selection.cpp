// Telling a range selection from a file of indicated points, and writing back the selected
// entities that did not become part of a curve.
#include "exchange/selection.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kq73 {

bool IsSelectionFile(const TJGdata& JG) {
  const int n = std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size()));
  bool drawn = false;  // four words that are not all numbers alone make no selection
  for (int i = 0; i < n && !drawn; ++i) drawn = IsDrawnEntity(JG, i);
  if (!drawn) return false;
  return std::none_of(JG.IPoints.begin(), JG.IPoints.end(), [](const TJwwIndPoint& p) { return p.flg; });
}

bool IsDrawnEntity(const TJGdata& JG, int entity) {
  if (entity < 0 || entity >= JG.EntN || static_cast<std::size_t>(entity) >= JG.EntNo.size()) return false;
  const TJwwEntNo en = JG.EntNo[static_cast<std::size_t>(entity)];
  if (en.yn != kEntLine) return true;
  return en.no < 0 || en.no >= JG.EntLineN || static_cast<std::size_t>(en.no) >= JG.EntLine.size() ||
         JG.EntLine[static_cast<std::size_t>(en.no)].xyRead;
}

void WriteBackUnused(TJGdata& JG, const TSelectionUse& use) {
  const int n = std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size()));
  std::vector<bool> skip;
  try {
    skip.assign(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) skip[static_cast<std::size_t>(i)] = use.InCurve(i) || !IsDrawnEntity(JG, i);
  } catch (...) {
    JG.t_Mem.NoteFailure();  // out of memory: the answer would lose entities, so it is not saved
    return;
  }
  JG.S_EntAllpExcept(skip);
}

}  // namespace kq73
