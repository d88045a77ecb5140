// The tolerances and literal constants of kq73, each named once. Code and tests use these names.
#pragma once

namespace kq73 {

// Two coordinates, lengths or values are equal when they differ by no more than this
// (writer, geometry helpers, closed-figure test, linear solvers, knot spans). Drawing units.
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

// Tests: a curve point computed by an independent formula agrees with the written one within
// this (drawing units; coordinates up to 1e4, written with fifteen significant digits).
inline constexpr double kCurveCheckTol = 1e-9;

// The full turn used by VecAngle: twice 3.14159265358979, deliberately not the exact 2*pi.
inline constexpr double kFullTurn = 6.28318530717958;

// Radians per degree used by VecAngleDeg: the value of 3.14159265358979 / 180.
inline constexpr double kRadPerDeg = 0.017453292519943277778;

// Pi to extended precision, used by Arc3Deg.
inline constexpr long double kPiExt = 3.1415926535897932385L;

// A dimension written without a text shows its length rounded to a multiple of this.
// Drawing units.
inline constexpr double kDimTextStep = 1e-10;

// Fuzzing: a number written with fifteen significant digits and read back differs from the
// original by at most this fraction of its size (the rounding gives at most 5e-15).
inline constexpr double kRoundTripRelTol = 1e-14;

}  // namespace kq73
