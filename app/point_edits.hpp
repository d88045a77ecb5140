// Editing the points of one figure: move, insert, delete, close and open. Each edit either
// changes the list as asked or leaves it as it was and says why not. A closed figure's first
// and last points are one place: moving or deleting either acts on both, so it stays closed.
#pragma once

#include "curves/figure_points.hpp"

namespace kq73 {

enum class TPointEditResult {
  Done,
  NoSuchPoint,     // K is not a point of the figure (insert: not 1..N+1)
  TooManyPoints,   // the figure already holds the most points a figure can
  TooManyToClose,  // closing repeats point 1, which a figure of the most points has no room for
  TooFewToClose,   // closing needs two points
  NotAPoint,       // a coordinate is not a finite number
  NotOnCurve,      // a point is added only on the curve or on the line between two points
};

// What the point edits since the dialog opened did, for the status line: how many points were
// moved, added and deleted (undo takes them back).
struct TPointEditTally {
  int moved = 0, added = 0, deleted = 0;
  bool Any() const { return moved > 0 || added > 0 || deleted > 0; }
  bool operator==(const TPointEditTally&) const = default;
};

// Moves point k (1-based) to p. In a closed figure point 1 and point N move together.
TPointEditResult MovePoint(TPointList& pts, int k, TPoint p);

// Inserts p as the new point k (1..N+1); the points from k on move up one number.
TPointEditResult InsertPoint(TPointList& pts, int k, TPoint p);

// Deletes point k. In a closed figure deleting point 1 or point N deletes that place: point 2
// becomes point 1 and is repeated at the end, so the figure stays closed.
TPointEditResult DeletePoint(TPointList& pts, int k);

// Closes an open figure by repeating point 1 after point N. A closed figure stays as it is.
TPointEditResult CloseFigure(TPointList& pts);

// Opens a closed figure: the points at its end that repeat point 1 are dropped, so it ends at
// its last distinct point. An open figure stays as it is.
TPointEditResult OpenFigure(TPointList& pts);

// Where a point added at q goes: the number k it takes so that it lies between points k - 1
// and k of the polygon through the points (the segment nearest to q); 1 or N + 1 when q lies
// beyond an end of an open figure. N + 1 for a figure of fewer than two points.
int InsertPosition(const TPointList& pts, TPoint q);

}  // namespace kq73
