// The fourteen curve kinds. Each draws the figure (points 1..N, closed or not) with the
// numbers of the run and puts its segments (arcs for CrvArc3) into the sink; none keeps state
// between calls. Run them through DrawCurve (curves/draw_curve.hpp), which builds the figure
// and keeps the numbers within their ranges (curves/ranges.hpp): a routine may rely on
// 1 <= Crv_n <= 10000 and 0 <= Crv1_a <= 1, and lets an out-of-memory exception pass.
#pragma once

#include "curves/conventions.hpp"
#include "curves/cubic_window.hpp"

namespace kq73 {

using TCurveRoutine = void (*)(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);

void CrvArc3(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);          // kind 0
void CrvCardinal(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);      // kind 1
void CrvCubic(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);         // kind 2
void CrvBezier1(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);       // kind 3
void CrvBezier2(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);       // kind 4
void CrvBezierTotal(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);   // kind 5
void CrvBezierFit(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);     // kind 6
void CrvBSpline(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);       // kind 7
void CrvBSpline2(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);      // kind 8
void CrvBSplineFit(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);    // kind 9
void CrvNUBSplineFit(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);  // kind 10
void CrvParaSpline(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);    // kind 11
void CrvRiesenfeld(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);    // kind 12
void CrvNurbs(const TFigure& fig, const TCurveParams& p, TCurveSink& sink);         // kind 13

// The NURBS of kind 13 is cubic, except over three points, which make a quadratic. Over N
// points it reads the knots t0 .. t(N + degree); the knot grid holds t0 .. t(N + 3).
inline constexpr int kNurbsDegree = 3;
inline constexpr int NurbsDegree(int points) { return points == 3 ? 2 : kNurbsDegree; }
inline constexpr int NurbsLastKnotRead(int points) { return points + NurbsDegree(points); }
inline constexpr int NurbsKnotCells(int points) { return points + kNurbsDegree + 1; }

// Helpers of single kinds, public so that they can be tested on their own.
double Binom(int n, int k);                 // total Bezier
double BSplineBasis(double x);              // uniform B-spline (windows)
// Cox-de Boor with two alternating rows (parametric, Riesenfeld, NURBS); see basis_row.cpp.
void BasisRow(int K, int m, double t, int& J, const double* T, int Tn, double* E);

// What BasisRowNext keeps between the samples of one knot vector and one table E.
struct TBasisTrail {
  static constexpr int kUnknown = -2;
  int set = kUnknown;  // the span whose entries E holds; -1: E is all zero; kUnknown: not known
  int from = 0;        // the span the next search starts from
  int sorted = -1;     // the knots are in non-decreasing order: 1 yes, 0 no, -1 not checked yet
  // The cubic window of span windowAt (order 4 only), written out where it can be.
  int windowAt = -1;
  TCubicWindow window;
};
// BasisRow for one sample after another on the same K, m, T and E, which the caller leaves as
// the previous call left them: the same J and E bit for bit, but only the previous span's
// entries are cleared, and with sorted knots the search walks from the previous span.
void BasisRowNext(int K, int m, double t, int& J, const double* T, int Tn, double* E, TBasisTrail& trail);

}  // namespace kq73
