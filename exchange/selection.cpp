// A selection's entities: telling a selection file apart, and writing back what did not become
// part of a curve. (The file side mends the re-emission these rest on.)
#include "exchange/selection.hpp"

#include <algorithm>
#include <utility>

namespace kq73 {

namespace {

// The replacement value of the re-emission that keeps an entity's own attribute.
constexpr int kKeepOwn = -1;

// The entries of the entity list that are really there.
int EntityCount(const TJGdata& JG) {
  return std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size()));
}

}  // namespace

bool IsSelectionFile(const TJGdata& JG) {
  if (EntityCount(JG) == 0) return false;
  return std::none_of(JG.IPoints.begin(), JG.IPoints.end(), [](const TJwwIndPoint& p) { return p.flg; });
}

TWriteBackCheck CheckWriteBack(const TJGdata& JG, const TSelectionUse& use) {
  TWriteBackCheck c;
  const int n = EntityCount(JG);
  for (int i = 0; i < n; ++i) {
    if (use.InCurve(i)) continue;
    // A block reference names a block definition the file does not hold: it cannot be drawn
    // again from the file.
    if (JG.EntNo[static_cast<std::size_t>(i)].yn == kEntBlk) {
      c.problem = TWriteBackProblem::NotWritable;
      c.entity = i;
      c.kind = kEntBlk;
      return c;
    }
  }
  return c;
}

// The re-emission writes the entity list it is given; it is given only the entities not in a
// curve, and the full list is put back afterwards.
void WriteBackUnused(TJGdata& JG, const TSelectionUse& use) {
  const int n = EntityCount(JG);
  std::vector<TJwwEntNo> kept;
  try {
    kept.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      if (!use.InCurve(i)) kept.push_back(JG.EntNo[static_cast<std::size_t>(i)]);
  } catch (...) {
    JG.t_Mem.NoteFailure();  // out of memory: the answer would lose entities, so it is not saved
    return;
  }
  if (kept.empty()) return;
  const int keptN = static_cast<int>(kept.size());
  std::swap(JG.EntNo, kept);
  const int fullN = std::exchange(JG.EntN, keptN);
  JG.S_EntAllp(kKeepOwn, kKeepOwn, kKeepOwn, kKeepOwn, kKeepOwn, kKeepOwn, kKeepOwn, kKeepOwn);
  std::swap(JG.EntNo, kept);
  JG.EntN = fullN;
}

}  // namespace kq73
