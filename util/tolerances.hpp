// The tolerances and literal constants of kq73, each named once, and the named comparisons
// against a tolerance. Code and tests use these names.
#pragma once

#include <cmath>

namespace kq73 {

// The equality tolerance of the writer, the geometry helpers, the closed-figure test, the linear
// solvers and the knot spans. Drawing units. Whether a difference of exactly this much counts as
// equal differs by rule (the writer's SamePoint excludes it, IsEq and the closed-figure test
// include it); every comparison says which through the predicates at the end of this header.
inline constexpr double kEqTol = 1e-10;

// Two solid corners read from the exchange file coincide when both coordinates differ by
// at most this. Drawing units.
inline constexpr double kSolidCornerTol = 1e-12;

// A vector whose components are both smaller than this has no direction (VecAngle).
inline constexpr double kZeroVecTol = 1e-14;

// The non-uniform B-spline's knot-interval test allows a parameter this far below a knot.
inline constexpr double kKnotIntervalTol = 1e-12;

// Consecutive points of the non-uniform B-spline count as one point when their chord is at
// most this fraction of the figure's total chord length (a knot interval this short is empty).
inline constexpr double kChordMergeTol = 1e-10;

// The full turn used by VecAngle: twice 3.14159265358979, deliberately not the exact 2*pi.
inline constexpr double kFullTurn = 6.28318530717958;

// Radians per degree used by VecAngleDeg: the value of 3.14159265358979 / 180.
inline constexpr double kRadPerDeg = 0.017453292519943277778;

// Pi to extended precision, used by Arc3Deg.
inline constexpr long double kPiExt = 3.1415926535897932385L;

// Pi, and radians per degree, to the full precision of a double: for drawing and measuring arcs
// (the preview, the pictures, the accuracy filters). The routines whose numbers are written use
// the rounded kFullTurn and kRadPerDeg above instead.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadPerDegExact = kPi / 180;

// The whole turn in degrees: the sweep of a circle, which the exchange file writes as an arc
// whose start and end angle are equal.
inline constexpr double kFullCircleDeg = 360;

// A dimension written without a text shows its length rounded to a multiple of this.
// Drawing units.
inline constexpr double kDimTextStep = 1e-10;

// Fuzzing: a number written with fifteen significant digits and read back differs from the
// original by at most this fraction of its size (the rounding gives at most 5e-15).
inline constexpr double kRoundTripRelTol = 1e-14;

// ---- Comparisons against a tolerance --------------------------------------------------------
// One predicate per boundary, so that each call says whether a difference of exactly tol counts.
// Each is false for NaN, like the plain comparison it names.

// |a - b| <= tol: a and b agree, a difference of exactly tol included.
inline bool WithinTol(double a, double b, double tol = kEqTol) { return std::fabs(a - b) <= tol; }

// |a - b| < tol: a and b agree, a difference of exactly tol excluded.
inline bool BelowTol(double a, double b, double tol = kEqTol) { return std::fabs(a - b) < tol; }

// |a - b| > tol: a and b differ by more than tol (for numbers, the opposite of WithinTol).
inline bool BeyondTol(double a, double b, double tol = kEqTol) { return std::fabs(a - b) > tol; }

// x > tol: a signed size (a radius, a ring's inner radius) that counts as present; a negative
// size never does.
inline bool AboveTol(double x, double tol = kEqTol) { return x > tol; }

// a < b - tol: a lies below b by more than tol (b - tol rounded first).
inline bool ClearlyBelow(double a, double b, double tol = kEqTol) { return a < b - tol; }

// A length, ratio or vector component that counts as zero: |v| <= kEqTol.
inline bool IsZero(double v) { return WithinTol(v, 0); }

// Two points are one point when both coordinates differ by at most tol (the boundary included):
// the closed-figure test, the reader's solid corners.
inline bool PointsWithinTol(double xa, double ya, double xb, double yb, double tol = kEqTol) {
  return WithinTol(xa, xb, tol) && WithinTol(ya, yb, tol);
}

// Two points coincide for the writer when both coordinates differ by less than kEqTol (the
// boundary excluded): a segment between them has no length.
inline bool SamePoint(double xa, double ya, double xb, double yb) {
  return BelowTol(xa, xb) && BelowTol(ya, yb);
}

// ---- Accuracy of the written curve: the deviation measure and drawing within a tolerance ----

// The deviation of a run with n divisions per span is measured against the same routine run
// with kDeviationFineRefine * n divisions per span (its chords bow 1/4096 of the run's), fewer
// where that passes kDeviationMaxDivisions or, for the whole figure, kDeviationMaxReferencePoints
// points (time and memory), but at least kDeviationRefine * n; a longer run is its own reference
// (its chords are short, and their sags are the deviation).
inline constexpr int kDeviationFineRefine = 64;
inline constexpr int kDeviationRefine = 8;
inline constexpr int kDeviationMaxDivisions = 20000;
inline constexpr long long kDeviationMaxReferencePoints = 250000;

// A written shape's end is found among the reference points that far ahead of the expected one
// (a run drops segments without length); and it is the reference point within this fraction of
// the reference step of it (the two runs step their parameters with different roundings).
inline constexpr int kDeviationSearchSteps = 8;
inline constexpr double kDeviationMatchRel = 1e-5;

// A reference arc (the continuous arcs' own) is represented by points this many degrees apart.
inline constexpr double kReferenceArcStepDeg = 0.25;

// Drawing within a tolerance: the dense run starts with this many divisions per span and is
// refined until the chords of its polyline stray at most kDenseSagFraction of the tolerance
// from the curve, within kDenseMaxSamples points in all (time and memory).
inline constexpr int kDenseStartDivisions = 64;
inline constexpr double kDenseSagFraction = 0.02;
inline constexpr long long kDenseMaxSamples = 4000000;
inline constexpr int kDenseMaxRounds = 4;

// Two points of a dense run are one place (a chain goes on, a point is an indicated point)
// when they differ by at most kEqTol plus this fraction of their larger coordinate.
inline constexpr double kSamePlaceRelTol = 1e-12;

// A dense point where consecutive chords turn by more than this (degrees) is kept as a vertex
// of the arc fits (an arc pair cannot follow a sharper turn between two points).
inline constexpr double kSharpTurnDeg = 30;

// A chord's sag known from the parabola on one side only is taken this many times larger, for
// the curve's third-order term that a second parabola would have measured.
inline constexpr double kOneSidedSagMargin = 1.25;
// A parabola through three points of a circle bows up to 2 % less than the arc where the chords
// turn by 30 degrees: a chord's sag from two parabolas is taken this many times larger.
inline constexpr double kSagModelMargin = 1.02;

// A chord's neighbour shorter than this fraction of the chord (the chord or the neighbour is a
// joint the routine draws between two spans; the chords of one span have about one length)
// draws no parabola for the chord's sag.
inline constexpr double kSagNeighbourMinRatio = 1.0 / 8;

// A kept vertex is a corner when the curve's tangents before and after it differ by more than
// this (degrees); elsewhere the arcs meeting there share one tangent.
inline constexpr double kCornerDeg = 0.25;

// Consecutive written arcs meet within this angle (degrees) wherever the curve is smooth.
inline constexpr double kTangentJoinDeg = 0.5;

// A fitted arc sweeps at most this (degrees), and a dense point's step along it at most
// kMaxArcStepDeg, so that the arc follows the curve and not a loop beside it.
inline constexpr double kMaxArcSweepDeg = 180;
inline constexpr double kMaxArcStepDeg = 45;

// A fitted arc whose radius exceeds this many times its chord is written as a straight
// segment: its ends' tangents differ from the chord by under 1 / 20000 radian, and a huge
// radius would lose the ends' precision in fifteen significant digits.
inline constexpr double kMaxArcRadiusPerChord = 1e4;

// The smallest tolerance a run accepts: this fraction of the largest coordinate of the figure
// (below it the fifteen written digits cannot hold the curve's place).
inline constexpr double kMinToleranceRel = 1e-9;

// ---- Chains of selected lines and arcs -------------------------------------------------------

// Two ends of selected lines and arcs meet (the chain goes on through them) when they lie within
// this fraction of the selection's size (the diagonal of the box around all their ends) of each
// other, in both coordinates. Jw_cad writes the ends of a traced polyline as the same numbers;
// this absorbs the last digits of numbers moved, rotated or scaled one entity at a time, and a
// gap far too small to see (0.01 mm in a selection 10 m across), never one drawn on purpose.
inline constexpr double kChainJoinRel = 1e-6;

// A selected arc becomes the points of a chain every at most this many degrees, and closer where
// the chord between two of them would stray from the arc by more than the chain's tolerance.
inline constexpr double kChainArcStepDeg = 15;
// ... but into at most this many steps, however fine the tolerance (a chain that then needs
// more points than a curve takes is reduced anyway).
inline constexpr int kChainArcMostSteps = 720;
// A selected arc drawn faint under the curves (the preview, the pictures) is a polyline of a
// point every this many degrees.
inline constexpr double kOutlineArcStepDeg = 3;

// A chain of more vertices than a curve takes is reduced to the fewest vertices, spread evenly
// along it between its corners (turns beyond kSharpTurnDeg), through which the cubic parametric
// spline (drawn with kChainMeasureDivisions per span to measure it) stays within the chain's
// tolerance of the chain. Evenly spread vertices suit the spline, which steps its parameter
// evenly from point to point: vertices placed only where a polyline needs them (long steps on
// the straight, short ones in the bends) made it swing twice as far with twice the points.
// A chain with more corners than a curve takes is instead reduced as a polyline, within a
// tolerance that starts at kChainReduceShare of the chain's and grows by kChainReduceStep at
// a time until few enough vertices remain.
inline constexpr double kChainReduceShare = 0.5;
inline constexpr double kChainReduceStep = 1.25;
inline constexpr int kChainMeasureDivisions = 16;

// A written curve's fingerprint keeps between this many and twice this many of its joints.
inline constexpr int kFingerprintSamples = 16;

// A selected chain is a curve kq73 wrote when, after the best move, turn, uniform scale and
// mirror, every joint of the recorded curve lies within this fraction of the chain's size
// (the diagonal of the box around its joints) of the chain's joint; any farther is no match.
inline constexpr double kReopenMatchRel = 1e-6;

}  // namespace kq73
