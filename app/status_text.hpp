// The preview's status line: one short line of plain Japanese saying how many points there
// are, whether the figure is open or closed and what OK will write, or why it writes nothing,
// with the tolerance kept and how far the written curve strays from the true curve,
// followed by what OK will correct and the NURBS grid warnings, as many as fit the line.
// Every text the line can hold is in the table at the top of status_text.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/run_check.hpp"

namespace kq73 {

// Width of the status line in half-width character cells (a full-width character takes two):
// its three word-wrapped lines under the 352-pixel pane at 96 dpi hold about 160 cells of the
// dialog's 13-pixel font; the rest is room for the wrapping. The first sentence (what is
// written, the tolerance and the deviation) and the most important note always show.
inline constexpr int kStatusMaxUnits = 140;

// A run that writes more straight lines and arcs than this is too large for Jw_cad to work
// with comfortably, and the status line says so. Why 100 000:
// - every line and arc is one line of the exchange file (about 40 to 70 bytes), which Jw_cad
//   reads back into as many entities of the drawing: 100 000 of them make a file of several
//   megabytes and weigh as much as a whole large drawing (large CAD drawings are described as
//   holding ten thousand to a million entities in all), and every later redraw, selection and
//   save of the drawing pays for them;
// - no print needs them: a curve across a whole A1 sheet (841 mm) drawn at 0.1 mm is smooth
//   with under 10 000 segments, a tenth of the limit;
// - Jw_cad's own manual warns against dividing more finely than needed.
// 99 points at the default 7 divisions write under 700 lines; 1000 divisions, about 98 000.
inline constexpr std::int64_t kLargeRunShapes = 100000;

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
