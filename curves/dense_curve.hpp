// A curve routine run with many divisions, as the reference of what the curve really is: its
// segments gathered into chains of points (segments that meet end to start), its arcs kept as
// they are, in the order the routine draws them; and for every chord of a chain a bound on how
// far the curve between its two points strays from it.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/curves.hpp"
#include "curves/shape_list.hpp"

namespace kq73 {

// What a chain point is to the fits.
enum : char {
  kFree = 0,      // any fit may pass over it
  kVertex = 1,    // every fit keeps it: the chain's ends, indicated points, a closed chain's thirds
  kSharpTurn = 2  // the arc fits keep it: the chords turn there by more than kSharpTurnDeg
};

// One piece of a dense run: a chain of points on the curve, or one arc the routine draws.
struct TDenseItem {
  bool arc = false;
  TShape arcShape;            // the arc (arc = true)
  std::vector<TPoint> pts;    // the chain's points in drawing order (arc = false)
  std::vector<char> keep;     // kFree, kVertex or kSharpTurn per point
  std::vector<double> sag;    // per chord pts[s]-pts[s+1]: how far the curve between strays from it
  bool closed = false;        // the chain ends where it began
};

struct TDenseCurve {
  std::vector<TDenseItem> items;
  std::int64_t points = 0;    // points of all chains
  double maxSag = 0;          // the largest chord sag of all chains
  double size = 0;            // the largest coordinate (absolute value) of the run
  int scaleExp = 0;           // the run is in the figure's scale: drawing coordinates times 2^scaleExp
};

// True when a and b are one place: both coordinates differ by at most kEqTol plus
// kSamePlaceRelTol of the larger coordinate.
bool SamePlace(TPoint a, TPoint b);

// How far the curve between the chain points b and c strays from the chord b-c, from the
// parabolas (by chord length) through a, b, c and through b, c, d; a or d is null where the
// chain ends or where b or c is an indicated point (the curve may turn a corner there, so no
// parabola is centred on it). 0 when neither parabola can be drawn.
double ChordSag(const TPoint* a, TPoint b, TPoint c, const TPoint* d);

// Runs the routine with `divisions` divisions per span in the figure's own scale (see
// TDenseCurve::scaleExp) and gathers what it draws. A chain point that is one place with an
// indicated point (1..99) becomes that point exactly.
TDenseCurve SampleCurve(TCurveRoutine routine, const TPointList& pts, const TCurveParams& p, int divisions);

// The figure's points 1..99 in the figure's scale (times 2^scaleExp), sorted by x.
std::vector<TPoint> ScaledPoints(const TPointList& pts, int scaleExp);

// True when p is one place with a point of `indicated` (sorted by x).
bool IsIndicated(TPoint p, const std::vector<TPoint>& indicated, TPoint* exact = nullptr);

}  // namespace kq73
