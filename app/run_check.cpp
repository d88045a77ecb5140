#include "app/run_check.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "curves/conventions.hpp"
#include "curves/ranges.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// Counts the shapes a curve draws beyond the range of a double; keeps nothing.
class TBeyondLimitCounter final : public TCurveSink {
 protected:
  void OnLine(double, double, double, double) override {}
  void OnArc(double, double, double, double, double) override {}
};

// The shapes of a figure near the limit of a double that fall beyond it. Only such a figure
// can have any, so an ordinary one is not drawn here.
long long ShapesBeyondLimit(const TRunInput& in, const TRunCheck& c) {
  long long beyond = 0;
  for (const TPointList& pts : in.figures) {
    if (MakeFigure(pts).scaleExp == 0) continue;
    TGridSnapshot grids(in);
    TBeyondLimitCounter sink;
    DrawCurve(kCurveKinds[c.kind].routine, pts, TCurveParams{c.nUsed, c.aUsed, &grids}, sink);
    beyond += sink.BeyondLimit();
  }
  return beyond;
}

// Every point equals point 1 as the closed-figure test compares them.
bool AllPointsEqual(const TPointList& pts) {
  const int N = static_cast<int>(pts.size());
  if (N < 2) return false;
  for (int k = 2; k <= N; ++k)
    if (!SameAsFirst(pts, k)) return false;
  return true;
}

// A grid cell as the NURBS reads it: a column outside the grid reads as 0.
double CellValue(const std::vector<std::u16string>& cells, int col) {
  return col >= 0 && col < static_cast<int>(cells.size()) ? DialogFlt(cells[col]) : 0.0;
}

// The NURBS warnings for the N points: decreasing knots among the columns the curve reads,
// weights of 0 or less as OK will use them (with the closing point's weight taken from w0).
void CheckNurbsGrids(const TRunInput& in, TRunCheck& c) {
  const int n = c.pointCount;
  c.lastKnotRead = NurbsLastKnotRead(n);
  double prev = CellValue(in.knots, 0);
  for (int j = 1; j <= c.lastKnotRead; ++j) {
    const double v = CellValue(in.knots, j);
    if (v < prev) {
      c.decreasingKnotAt = j;
      break;
    }
    prev = v;
  }
  const int weights = static_cast<int>(in.weights.size());
  const int last = n - 1;
  const double w0 = CellValue(in.weights, 0);
  if (c.closed && last < weights && BeyondTol(w0, CellValue(in.weights, last)))
    c.closingWeightFromFirst = last;
  for (int j = 0; j <= last; ++j) {
    const double w = j == c.closingWeightFromFirst ? w0 : CellValue(in.weights, j);
    if (!(w > 0)) {
      c.nonPositiveWeightAt = j;
      break;
    }
  }
}

// v rounded up to two significant digits, so that the value shown is the value used.
double CeilTwoDigits(double v) {
  if (!(v > 0) || !std::isfinite(v)) return v;
  const double unit = std::pow(10.0, std::floor(std::log10(v)) - 1);
  const double up = std::ceil(v / unit) * unit;
  return up >= v ? up : std::nextafter(up, std::numeric_limits<double>::infinity());
}

}  // namespace

TIndicatedNotes IndicatedNotes(const TJGdata& JG) {
  TIndicatedNotes notes;
  notes.any = JG.IPointN > 0;
  const int size = static_cast<int>(JG.IPoints.size());
  if (const int N = CountPoints(JG); N >= 1) {
    notes.firstMissing = N + 1;
    for (int k = N + 2; k < size; ++k)
      if (JG.IPoints[k].flg) notes.afterGap.push_back(k);
  }
  for (int k = 1; k < size; ++k) {
    const TJwwIndPoint& p = JG.IPoints[k];
    if (p.flg && !p.xyRead) notes.unread.push_back({k, p.x, p.y});
  }
  return notes;
}

TToleranceCheck CheckTolerance(bool on, std::u16string_view text, bool arcs, bool kindReadsN,
                               const TFigureList& figures) {
  TToleranceCheck t;
  if (!on || !kindReadsN) return t;
  t.on = true;
  t.arcs = arcs;
  try {
    double v = 0;
    if (!DialogReadFlt(text, v)) {
      t.fix = TValueFix::Unreadable;
    } else if (!ToleranceInRange(v)) {
      t.fix = TValueFix::OutOfRange;
    } else {
      t.used = v;
    }
    double floor = 0;
    for (const TPointList& pts : figures) floor = std::max(floor, ToleranceFloor(pts));
    if (t.used < floor) {
      t.used = CeilTwoDigits(floor);
      t.fix = TValueFix::TooFine;
    }
  } catch (...) {
    t.outOfMemory = true;  // the default tolerance stands
  }
  return t;
}

TAccuracy AccuracyOf(const TToleranceCheck& t) { return TAccuracy{t.on, t.used, t.on && t.arcs}; }

TRunCheck CheckRun(const TRunInput& in) {
  TRunCheck c;
  try {
    c.kind = IsCurveKind(in.kind) ? in.kind : 0;
    const TCurveKind& row = kCurveKinds[c.kind];
    c.kindReadsA = row.readsA;
    c.kindReadsN = row.readsDivisions;
    c.kindReadsGrids = row.readsGrids;
    c.kindClosesFigure = row.closesFigure;

    // a: text that is not a number reads as 0 (within the range); outside 0..1 gives 0.5.
    double a = 0;
    if (!DialogReadFlt(in.aText, a)) c.aFix = TValueFix::Unreadable;
    if (Crv1_aInRange(a)) {
      c.aUsed = a;
    } else {
      c.aUsed = kDefaultCrv1_a;
      c.aFix = TValueFix::OutOfRange;
    }
    // The divisions: unreadable text reads as 0, which is out of range, so 7 in both cases.
    int n = 0;
    const bool readable = DialogReadInt(in.nText, n);
    if (Crv_nInRange(n)) {
      c.nUsed = n;
    } else {
      c.nUsed = kDefaultCrv_n;
      c.nFix = readable ? TValueFix::OutOfRange : TValueFix::Unreadable;
    }

    c.tolerance = CheckTolerance(in.tolerance, in.tolText, in.arcs, c.kindReadsN, in.figures);

    if (!in.figures.empty()) {
      const TPointList& first = in.figures.front();
      c.pointCount = static_cast<int>(std::min<std::size_t>(first.size(), kLastPointNo));
      c.closed = IsClosedRun(first);
      c.allPointsEqual = AllPointsEqual(first);
    }
    c.pointsNeeded = PointsNeeded(c.kind, c.closed);
    c.tooFewPoints = c.pointCount < c.pointsNeeded;
    if (!c.tooFewPoints && row.pieceGroup > 0) c.pointsLeftOut = (c.pointCount - 1) % row.pieceGroup;
    if (c.kindReadsGrids && !c.tooFewPoints) CheckNurbsGrids(in, c);
    if (!c.tooFewPoints) c.shapesBeyondLimit = ShapesBeyondLimit(in, c);
  } catch (...) {
    c.outOfMemory = true;  // what was found so far stands
  }
  c.outOfMemory = c.outOfMemory || c.tolerance.outOfMemory;
  return c;
}

TGridSnapshot::TGridSnapshot(const TRunInput& in) {
  for (const std::u16string& s : in.knots) knots_.push_back(NarrowNumberText(s));
  for (const std::u16string& s : in.weights) weights_.push_back(NarrowNumberText(s));
}

void TGridSnapshot::SetWeightCell(int col, const std::u16string& text) {
  if (col >= 0 && col < static_cast<int>(weights_.size())) weights_[col] = text;
}

}  // namespace kq73
