// The preview's status line: one short line of plain Japanese saying how many points there
// are, whether the figure is open or closed and what OK will write, or why it writes nothing,
// with the tolerance kept and how far the written curve strays from the true curve,
// followed by the run's findings (app/run_findings) the dialog shows, as many as fit the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/run_check.hpp"
#include "app/run_findings.hpp"

namespace kq73 {

// Width of the status line in half-width character cells (a full-width character takes two):
// its three word-wrapped lines under the 352-pixel pane at 96 dpi hold about 160 cells of the
// dialog's 13-pixel font; the rest is room for the wrapping. The first sentence (what is
// written, the tolerance and the deviation) and the most important note always show.
inline constexpr int kStatusMaxUnits = 140;

// Width of a text in half-width cells: ASCII and half-width katakana 1, everything else 2.
int StatusWidthUnits(std::u16string_view s);

// A length the status line shows as "about" so much: whole units from kApproxWholeFrom up,
// two significant digits as decimals down to kApproxDecimalsFrom, below that two significant
// digits with an exponent; below kEqTol, 0.
inline constexpr double kApproxWholeFrom = 100;
inline constexpr double kApproxDecimalsFrom = 1e-4;

// The status line for the input, its check and the counts of what OK writes; with a report,
// also the tolerance kept and how far the written curve strays from the true curve.
std::u16string StatusText(const TRunInput& in, const TRunCheck& c, std::int64_t segments, std::int64_t arcs,
                          const TCurveReport* report = nullptr);

// A length in drawing units rounded for reading (145, 12, 1.3, 0.0012, 3.5e-07, 0); never
// throws for lack of a digit ("?" when not finite).
std::u16string ApproxLength(double v);

// The status line of a preview that could not be computed (out of memory); never throws.
std::u16string StatusCannotCompute();

}  // namespace kq73
