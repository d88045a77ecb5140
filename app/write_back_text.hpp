// What the dialog's status line (Japanese) and kq73-batch (English) say when OK is refused
// because a selected entity cannot be written back as Jw_cad drew it: which entity (its kind,
// its number among the entities of that kind in the file, and where it lies) and why.
#pragma once

#include <string>

#include "exchange/jgdata.hpp"
#include "exchange/selection.hpp"

namespace kq73 {

// The status line of a refused OK; empty when the check is Ok. Never throws for lack of a
// digit (out of memory gives a shorter text).
std::u16string WriteBackStatus(const TJGdata& JG, const TWriteBackCheck& c);

// The same for kq73-batch: one line without the program's prefix, e.g.
// "the 2nd line (at 10, 10) cannot be written back: it has no length or size; OK writes
// nothing and the file stays as Jw_cad wrote it". Empty when the check is Ok.
std::string WriteBackWarning(const TJGdata& JG, const TWriteBackCheck& c);

}  // namespace kq73
