// The fourteen curve kinds. Each reads the indicated points of JG and puts its segments (arcs
// for CrvArc3) into the sink; none keeps state between calls or changes JG.
#pragma once

#include "curves/conventions.hpp"

namespace kq73 {

// The signature every curve routine shares.
using TCurveRoutine = void (*)(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);

void CrvArc3(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);          // kind 0
void CrvCardinal(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);      // kind 1
void CrvCubic(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);         // kind 2
void CrvBezier1(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);       // kind 3
void CrvBezier2(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);       // kind 4
void CrvBezierTotal(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);   // kind 5
void CrvBezierFit(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);     // kind 6
void CrvBSpline(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);       // kind 7
void CrvBSpline2(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);      // kind 8
void CrvBSplineFit(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);    // kind 9
void CrvNUBSplineFit(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);  // kind 10
void CrvParaSpline(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);    // kind 11
void CrvRiesenfeld(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);    // kind 12
void CrvNurbs(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink);         // kind 13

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
};
// BasisRow for one sample after another on the same K, m, T and E, which the caller leaves as
// the previous call left them: the same J and E bit for bit, but only the previous span's
// entries are cleared, and with sorted knots the search walks from the previous span.
void BasisRowNext(int K, int m, double t, int& J, const double* T, int Tn, double* E, TBasisTrail& trail);

}  // namespace kq73
