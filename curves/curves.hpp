// The fourteen curve kinds. Each reads the indicated points of JG and writes its segments
// (arcs for CrvArc3) through JG's writer; none keeps state between calls.
#pragma once

#include "curves/conventions.hpp"

namespace kq73 {

void CrvArc3(TJGdata& JG, const TCurveParams& p);          // kind 0
void CrvCardinal(TJGdata& JG, const TCurveParams& p);      // kind 1
void CrvCubic(TJGdata& JG, const TCurveParams& p);         // kind 2
void CrvBezier1(TJGdata& JG, const TCurveParams& p);       // kind 3
void CrvBezier2(TJGdata& JG, const TCurveParams& p);       // kind 4
void CrvBezierTotal(TJGdata& JG, const TCurveParams& p);   // kind 5
void CrvBezierFit(TJGdata& JG, const TCurveParams& p);     // kind 6
void CrvBSpline(TJGdata& JG, const TCurveParams& p);       // kind 7
void CrvBSpline2(TJGdata& JG, const TCurveParams& p);      // kind 8
void CrvBSplineFit(TJGdata& JG, const TCurveParams& p);    // kind 9
void CrvNUBSplineFit(TJGdata& JG, const TCurveParams& p);  // kind 10
void CrvParaSpline(TJGdata& JG, const TCurveParams& p);    // kind 11
void CrvRiesenfeld(TJGdata& JG, const TCurveParams& p);    // kind 12
void CrvNurbs(TJGdata& JG, const TCurveParams& p);         // kind 13

// Helpers of single kinds, public so that they can be tested on their own.
double Binom(int n, int k);                 // total Bezier
double BSplineBasis(double x);              // uniform B-spline (windows)
// Cox-de Boor with two alternating rows (parametric, Riesenfeld, NURBS); see basis_row.cpp.
void BasisRow(int K, int m, double t, int& J, const double* T, int Tn, double* E);

}  // namespace kq73
