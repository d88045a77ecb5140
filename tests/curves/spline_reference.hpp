// Independent reference curves for the spline kinds: cubic interpolating splines (natural,
// periodic, not-a-knot) in the second-derivative form, rational de Boor evaluation, the
// uniform cubic B-spline segment and Bernstein forms; and helpers to turn written segments
// into the points they pass through. Long double throughout, no code shared with the routines.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/curve_support.hpp"

namespace kq73::test {

using LD = long double;

// Solves the dense square system a * x = b by elimination with partial pivoting.
inline std::vector<LD> SolveDense(std::vector<std::vector<LD>> a, std::vector<LD> b) {
  const int n = static_cast<int>(b.size());
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (int i = k + 1; i < n; ++i) {
      const LD f = a[i][k] / a[k][k];
      for (int j = k; j < n; ++j) a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<LD> x(n);
  for (int i = n - 1; i >= 0; --i) {
    LD s = b[i];
    for (int j = i + 1; j < n; ++j) s -= a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  return x;
}

enum class Ends { Natural, Periodic, NotAKnot };

// A cubic spline of one coordinate through values y at parameters s.
class ScalarSpline {
 public:
  ScalarSpline(std::vector<LD> s, std::vector<LD> y, Ends ends) : s_(std::move(s)), y_(std::move(y)) {
    const int n = static_cast<int>(s_.size());
    std::vector<LD> h(n - 1);
    for (int i = 0; i + 1 < n; ++i) h[i] = s_[i + 1] - s_[i];
    M_.assign(n, 0);
    if (n < 3) return;  // two points: the straight line, all second derivatives 0
    auto rhs = [&](int im, int i, int ip, LD hm, LD hp) {
      return 6 * ((y_[ip] - y_[i]) / hp - (y_[i] - y_[im]) / hm);
    };
    if (ends == Ends::Periodic) {
      const int nd = n - 1;
      std::vector<std::vector<LD>> a(nd, std::vector<LD>(nd, 0));
      std::vector<LD> b(nd);
      for (int i = 0; i < nd; ++i) {
        const int im = (i - 1 + nd) % nd, ip = (i + 1) % nd;
        const LD hm = h[im], hp = h[i];
        a[i][im] += hm;
        a[i][i] += 2 * (hm + hp);
        a[i][ip] += hp;
        b[i] = rhs(im, i, ip == 0 ? nd : ip, hm, hp);
      }
      const auto M = SolveDense(a, b);
      for (int i = 0; i < nd; ++i) M_[i] = M[i];
      M_[nd] = M_[0];
      return;
    }
    std::vector<std::vector<LD>> a(n, std::vector<LD>(n, 0));
    std::vector<LD> b(n, 0);
    for (int i = 1; i + 1 < n; ++i) {
      a[i][i - 1] = h[i - 1];
      a[i][i] = 2 * (h[i - 1] + h[i]);
      a[i][i + 1] = h[i];
      b[i] = rhs(i - 1, i, i + 1, h[i - 1], h[i]);
    }
    if (ends == Ends::Natural) {
      a[0][0] = 1;
      a[n - 1][n - 1] = 1;
    } else {  // third derivative continuous at the second and the last but one point
      a[0][0] = -1 / h[0];
      a[0][1] = 1 / h[0] + 1 / h[1];
      a[0][2] = -1 / h[1];
      a[n - 1][n - 3] = -1 / h[n - 3];
      a[n - 1][n - 2] = 1 / h[n - 3] + 1 / h[n - 2];
      a[n - 1][n - 1] = -1 / h[n - 2];
    }
    M_ = SolveDense(a, b);
  }

  LD operator()(LD t) const {
    const int n = static_cast<int>(s_.size());
    int i = 0;
    while (i + 2 < n && t > s_[i + 1]) ++i;
    const LD h = s_[i + 1] - s_[i], a = s_[i + 1] - t, b = t - s_[i];
    return M_[i] * a * a * a / (6 * h) + M_[i + 1] * b * b * b / (6 * h) +
           (y_[i] / h - M_[i] * h / 6) * a + (y_[i + 1] / h - M_[i + 1] * h / 6) * b;
  }

 private:
  std::vector<LD> s_, y_, M_;
};

// A planar spline through the points at the given parameters.
class PlaneSpline {
 public:
  PlaneSpline(const std::vector<TPoint>& p, const std::vector<LD>& s, Ends ends)
      : x_(s, Coord(p, true), ends), y_(s, Coord(p, false), ends) {}
  TPoint operator()(LD t) const {
    return {static_cast<double>(x_(t)), static_cast<double>(y_(t))};
  }

 private:
  static std::vector<LD> Coord(const std::vector<TPoint>& p, bool x) {
    std::vector<LD> v;
    for (const auto& q : p) v.push_back(x ? q.x : q.y);
    return v;
  }
  ScalarSpline x_, y_;
};

// Accumulated chord lengths of the points (hypot, not the routine's distance helper).
inline std::vector<LD> ChordParams(const std::vector<TPoint>& p) {
  std::vector<LD> s{0};
  for (std::size_t i = 1; i < p.size(); ++i)
    s.push_back(s.back() + std::hypot(static_cast<LD>(p[i].x) - p[i - 1].x,
                                      static_cast<LD>(p[i].y) - p[i - 1].y));
  return s;
}

inline std::vector<LD> IndexParams(int n) {
  std::vector<LD> s;
  for (int i = 0; i < n; ++i) s.push_back(i);
  return s;
}

// Rational de Boor: the curve of degree d with the given knots, control points and weights
// at t, evaluated in the knot interval [knots[l], knots[l+1]) holding t (d <= l < size - d - 1;
// the last such interval is closed on the right).
inline TPoint DeBoor(int d, const std::vector<LD>& knots, const std::vector<TPoint>& P,
                     const std::vector<LD>& w, LD t) {
  const int nc = static_cast<int>(P.size());
  int l = d;
  while (l < nc - 1 && t >= knots[l + 1]) ++l;
  std::vector<LD> X(d + 1), Y(d + 1), Wt(d + 1);
  for (int j = 0; j <= d; ++j) {
    const int i = l - d + j;
    Wt[j] = w[i];
    X[j] = P[i].x * w[i];
    Y[j] = P[i].y * w[i];
  }
  for (int r = 1; r <= d; ++r)
    for (int j = d; j >= r; --j) {
      const int i = l - d + j;
      const LD a = (t - knots[i]) / (knots[i + d - r + 1] - knots[i]);
      X[j] = (1 - a) * X[j - 1] + a * X[j];
      Y[j] = (1 - a) * Y[j - 1] + a * Y[j];
      Wt[j] = (1 - a) * Wt[j - 1] + a * Wt[j];
    }
  return {static_cast<double>(X[d] / Wt[d]), static_cast<double>(Y[d] / Wt[d])};
}

// The uniform cubic B-spline segment of four control points at u in [0, 1].
inline TPoint UniformCubic(TPoint a, TPoint b, TPoint c, TPoint d, LD u) {
  const LD v = 1 - u;
  const LD b0 = v * v * v / 6, b1 = (3 * u * u * u - 6 * u * u + 4) / 6,
           b2 = (-3 * u * u * u + 3 * u * u + 3 * u + 1) / 6, b3 = u * u * u / 6;
  return {static_cast<double>(b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x),
          static_cast<double>(b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y)};
}

// Bezier curve of any degree by de Casteljau.
inline TPoint Bezier(std::vector<TPoint> P, LD u) {
  std::vector<LD> x, y;
  for (const auto& p : P) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  for (std::size_t r = 1; r < P.size(); ++r)
    for (std::size_t j = 0; j + r < P.size(); ++j) {
      x[j] = (1 - u) * x[j] + u * x[j + 1];
      y[j] = (1 - u) * y[j] + u * y[j + 1];
    }
  return {static_cast<double>(x[0]), static_cast<double>(y[0])};
}

// Segments joining consecutive points.
inline std::vector<Seg> Chain(const std::vector<TPoint>& pts) {
  std::vector<Seg> out;
  for (std::size_t i = 1; i < pts.size(); ++i)
    out.push_back({pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y});
  return out;
}

// The curve sampled at t = k / divisions over [0, spans], joined by segments.
template <class Curve>
std::vector<Seg> Sampled(const Curve& curve, int spans, int divisions) {
  std::vector<TPoint> pts;
  for (int k = 0; k <= spans * divisions; ++k) pts.push_back(curve(static_cast<LD>(k) / divisions));
  return Chain(pts);
}

// An open and a closed figure of seven indicated points used by several kinds' tests.
inline const std::vector<TPoint> kOpen7 = {{0, 0},     {0.3, 0.8}, {1.1, 1.0}, {1.5, 0.2},
                                           {2.6, 0.4}, {2.9, 1.3}, {4.0, 1.1}};
inline const std::vector<TPoint> kClosed7 = {{0, 0},     {1, 0.2},    {1.8, 1.1}, {1.2, 2.0},
                                             {0.1, 1.6}, {-0.4, 0.7}, {0, 0}};

inline std::vector<TPoint> Scaled(const std::vector<TPoint>& pts, double f) {
  std::vector<TPoint> out;
  for (const auto& p : pts) out.push_back({p.x * f, p.y * f});
  return out;
}

inline std::vector<Seg> Scaled(const std::vector<Seg>& segs, double f) {
  std::vector<Seg> out;
  for (const auto& s : segs) out.push_back({s.x1 * f, s.y1 * f, s.x2 * f, s.y2 * f});
  return out;
}

// The larger side of the points' bounding box.
inline double FigureSize(const std::vector<TPoint>& pts) {
  double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return std::max(x1 - x0, y1 - y0);
}

inline bool AllFinite(const std::vector<Seg>& segs) {
  for (const auto& s : segs)
    if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2))
      return false;
  return true;
}

inline double DistToPoint(const Seg& s, TPoint p, bool end) {
  return end ? std::hypot(s.x2 - p.x, s.y2 - p.y) : std::hypot(s.x1 - p.x, s.y1 - p.y);
}

}  // namespace kq73::test
