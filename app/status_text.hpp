// The preview's status line: one short line of plain Japanese saying how many points there
// are, whether the figure is open or closed and what OK will write, or why it writes nothing,
// followed by what OK will correct and the NURBS grid warnings, as many as fit the line.
// Every text the line can hold is in the table at the top of status_text.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/run_check.hpp"

namespace kq73 {

// Width of the status line in half-width character cells (a full-width character takes two):
// the pane is 360 pixels wide at 96 dpi.
inline constexpr int kStatusMaxUnits = 80;

// Width of a text in half-width cells: ASCII and half-width katakana 1, everything else 2.
int StatusWidthUnits(std::u16string_view s);

// The status line for the input, its check and the counts of what OK writes.
std::u16string StatusText(const TRunInput& in, const TRunCheck& c, std::int64_t segments, std::int64_t arcs);

// The status line of a preview that could not be computed (out of memory); never throws.
std::u16string StatusCannotCompute();

}  // namespace kq73
