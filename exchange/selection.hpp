// A selection sent by Jw_cad (REM #h1 / #h2): a file with selected entities and no indicated
// points. kq73 answers it with "hd" (Jw_cad then deletes everything that was selected), the new
// curves, and every selected entity that did not become part of a curve, so nothing selected
// is lost; Cancel (or a refused OK) leaves the file as it was ("hq": Jw_cad changes nothing).
//
// The seam between the two halves of this work:
// - the file side (reading the selection, writing entities back: selection.cpp,
//   selection_check.cpp and the re-emission) fills IsSelectionFile, CheckWriteBack and
//   WriteBackUnused;
// - the curve side (chains, the curve history, the form and kq73-batch: curves/chains.*,
//   app/) decides which selected entities became part of a curve and says so in a
//   TSelectionUse, then calls CheckWriteBack before OK and WriteBackUnused after the curves.
// A selected entity is named by its position in JG.EntNo (0-based, in the file's order).
#pragma once

#include <vector>

#include "exchange/jgdata.hpp"

namespace kq73 {

// Which selected entities became part of a new curve: one flag per entry of JG.EntNo.
// An entity in a curve is deleted by "hd" and not written back; every other one is.
struct TSelectionUse {
  std::vector<bool> inCurve;

  // An empty use for JG's entities: nothing in a curve, everything written back.
  static TSelectionUse None(const TJGdata& JG) {
    TSelectionUse u;
    u.inCurve.assign(static_cast<std::size_t>(JG.EntN > 0 ? JG.EntN : 0), false);
    return u;
  }
  bool InCurve(int entity) const {
    return entity >= 0 && static_cast<std::size_t>(entity) < inCurve.size() && inCurve[static_cast<std::size_t>(entity)];
  }
  void MarkInCurve(int entity) {
    if (entity >= 0 && static_cast<std::size_t>(entity) < inCurve.size()) inCurve[static_cast<std::size_t>(entity)] = true;
  }
};

// The file is a selection: it holds selected entities (at least one Jw_cad drew) and no
// indicated points.
bool IsSelectionFile(const TJGdata& JG);

// Entry `entity` of JG.EntNo is something Jw_cad drew: false for a line read from four words
// that are not all numbers (the reader takes them as 0), which is neither written back nor
// checked, and should join no chain.
bool IsDrawnEntity(const TJGdata& JG, int entity);

// Why a selected entity cannot be written back as Jw_cad drew it. The check writes each entity
// alone as the write-back writes it, reads it back as Jw_cad reads it and compares.
enum class TWriteBackProblem : unsigned char {
  None,        // every entity not in a curve comes back the same
  NotFinite,   // a number of it is not finite: it cannot be written at all
  Left,        // the writer leaves it out (no length, no radius, no text, no direction)
  Block,       // a block reference: the file holds only its point and name, not its contents
  Attributes,  // it would come back on another layer, or with another colour, type, width or flag
  Shape,       // it would come back with other coordinates, sizes, angles or codes
  Text,        // its text, font, text type or text code would come back changed
  NoMemory,    // out of memory while checking: it cannot be promised back
};

// The first selected entity, not in a curve, that cannot be written back faithfully.
struct TWriteBackCheck {
  TWriteBackProblem problem = TWriteBackProblem::None;
  int entity = -1;   // its position in JG.EntNo; -1 when there is none
  int kind = 0;      // its kind code (kEntLine ...)
  int ordinal = 0;   // 1 for the first entity of its kind in the file, 2 for the second, ...
  int count = 0;     // how many selected entities, not in a curve, cannot be written back
  bool Ok() const { return problem == TWriteBackProblem::None; }
};

// Checks before OK writes anything: OK is refused (the file stays "hq") unless this is Ok.
// Numbers count as the same when they read the same as the file writes them (fifteen
// significant digits). Never throws.
TWriteBackCheck CheckWriteBack(const TJGdata& JG, const TSelectionUse& use);

// Writes every selected entity that is not in a curve through JG's command writer, with its own
// attributes (curve groups again as one block), after "hd" and the new curves. It writes no
// "bz": the head that writes "hd" writes that once.
void WriteBackUnused(TJGdata& JG, const TSelectionUse& use);

}  // namespace kq73
