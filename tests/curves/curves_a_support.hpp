// Independent evaluations for the tests of the arc, cubic, Bezier and uniform B-spline kinds:
// de Casteljau, the B-spline matrix form, Lagrange interpolation by Neville's scheme, and a
// trace that turns evaluated points into the segments the writer keeps.
#pragma once

#include <cmath>
#include <vector>

#include "support/curve_support.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {

// Written numbers carry 15 significant digits; coordinates in these tests stay below 1000.
inline constexpr double kWrittenTol = 1e-9;

// Builds the expected output: a polyline that drops the segments the writer drops.
class Trace {
 public:
  void MoveTo(TPoint p) { prev_ = p; }
  void LineTo(TPoint p) {
    if (!(std::fabs(p.x - prev_.x) < kEqTol && std::fabs(p.y - prev_.y) < kEqTol))
      segs_.push_back({prev_.x, prev_.y, p.x, p.y});
    prev_ = p;
  }
  // One run of `steps` steps from t0 by accumulated addition of dt.
  template <class F>
  void Run(double t0, int steps, double dt, F f, bool joint = false) {
    double t = t0;
    if (joint)
      LineTo(f(t));
    else
      MoveTo(f(t));
    for (int k = 0; k < steps; ++k) {
      t += dt;
      LineTo(f(t));
    }
  }
  const std::vector<Seg>& Segs() const { return segs_; }

 private:
  TPoint prev_;
  std::vector<Seg> segs_;
};

// De Casteljau's construction on any number of control points.
inline TPoint DeCasteljau(std::vector<TPoint> c, double t) {
  for (std::size_t n = c.size(); n > 1; --n)
    for (std::size_t i = 0; i + 1 < n; ++i)
      c[i] = {c[i].x + t * (c[i + 1].x - c[i].x), c[i].y + t * (c[i + 1].y - c[i].y)};
  return c.empty() ? TPoint{} : c[0];
}

// Uniform cubic B-spline span in matrix form: [u^3 u^2 u 1] M Q / 6.
inline TPoint BSplineMatrix(const TPoint q[4], double u) {
  static const double M[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 0, 3, 0}, {1, 4, 1, 0}};
  const double pw[4] = {u * u * u, u * u, u, 1};
  TPoint r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      r.x += pw[row] * M[row][col] * q[col].x / 6;
      r.y += pw[row] * M[row][col] * q[col].y / 6;
    }
  return r;
}

// The polynomial through (ts[i], ps[i]) at t, by Neville's scheme.
inline TPoint Neville(const std::vector<double>& ts, std::vector<TPoint> ps, double t) {
  const std::size_t n = ps.size();
  for (std::size_t lvl = 1; lvl < n; ++lvl)
    for (std::size_t i = 0; i + lvl < n; ++i) {
      const double a = ts[i], b = ts[i + lvl];
      ps[i] = {((t - a) * ps[i + 1].x - (t - b) * ps[i].x) / (b - a),
               ((t - a) * ps[i + 1].y - (t - b) * ps[i].y) / (b - a)};
    }
  return ps[0];
}

// Solves a tridiagonal system (sub a, diagonal b, super c, right side d) by the Thomas scheme.
inline std::vector<double> Thomas(std::vector<double> a, std::vector<double> b,
                                  std::vector<double> c, std::vector<double> d) {
  const std::size_t n = d.size();
  for (std::size_t i = 1; i < n; ++i) {
    const double m = a[i] / b[i - 1];
    b[i] -= m * c[i - 1];
    d[i] -= m * d[i - 1];
  }
  std::vector<double> x(n);
  x[n - 1] = d[n - 1] / b[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) x[i] = (d[i] - c[i] * x[i + 1]) / b[i];
  return x;
}

// Points on a wavy line: no three are collinear and none coincide.
inline std::vector<TPoint> WavyPoints(int n) {
  std::vector<TPoint> pts;
  for (int k = 0; k < n; ++k) pts.push_back({0.75 * k, std::sin(1.3 * k) + 0.05 * k * k});
  return pts;
}

}  // namespace kq73::test
