// Plane geometry on doubles: rounding to the common tolerance, integer power, rotation,
// vector angle, distance, equality and the circle through three points.
#pragma once

namespace kq73 {

double RoundEps(double x);
double PowN(double x, int n);
double RotateCoord(double x, double y, double cx, double cy, double a);
double VecAngle(double dx, double dy);
double VecAngleDeg(double dx, double dy);
double Dist2P(double x1, double y1, double x2, double y2);
bool IsEq(double a, double b);
double Arc3Dev(double x1, double y1, double x2, double y2, double x3, double y3);
bool Arc3Rad(double x1, double y1, double x2, double y2, double x3, double y3,
             double& cx, double& cy, double& r, double& sa, double& ea, bool& dir);
bool Arc3Deg(double x1, double y1, double x2, double y2, double x3, double y3,
             double& cx, double& cy, double& r, double& sa, double& ea, bool& dir);

}  // namespace kq73
