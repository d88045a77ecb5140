// kq73-batch's --help and its man page, both built from the same parts: the option table
// (BatchOptionTable), the per-kind points needed (PointsNeeded) and the sections below, so
// that neither can say what the program does not do.
#pragma once

#include <string>

namespace kq73 {

// The full text of --help.
std::string BatchHelpText();

// The man page kq73-batch.1 (roff), with the same text as --help.
std::string BatchManPage();

// The --help lines of the kinds table, one per kind: "K  name  open  closed".
std::string BatchKindsTable();

}  // namespace kq73
