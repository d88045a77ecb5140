// Knot vectors and curve points shared by the parametric and the Riesenfeld spline: the
// clamped open knot vector on the point numbers, the periodic uniform one of a closed figure,
// and the sum of basis values times control points, wrapped around for a closed figure.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/curves.hpp"
#include "curves/samples_in_order.hpp"

namespace kq73::para {

// Order of the open spline on n points: cubic from four points on; with three points the
// parabola, with two the straight segment (a cubic knot vector needs four points).
inline int OpenOrder(int n) { return std::min(4, n); }

// (0 x K, 2, 3, ..., n - 3, (n - 1) x K): clamped at 0 and n - 1, no knots at 1 and n - 2.
// For K = 4 this is the not-a-knot knot vector of n + 4 entries.
inline std::vector<double> OpenKnots(int n, int K) {
  std::vector<double> T(n + K);
  for (int j = 0; j < K; ++j) T[j] = 0.0;
  for (int j = 0; j < n - K; ++j) T[K + j] = j + 2;
  for (int j = n; j < n + K; ++j) T[j] = n - 1;
  return T;
}

// T[j] = j - 3 for j = 0 ... nd + 6: the periodic uniform cubic knots of nd distinct points.
inline std::vector<double> ClosedKnots(int nd) {
  std::vector<double> T(nd + 7);
  for (int j = 0; j < nd + 7; ++j) T[j] = j - 3;
  return T;
}

// Index of the wrapped control point that basis function g of a closed figure belongs to.
inline int WrapIndex(int g, int nd) { return ((g - 1) % nd + nd) % nd; }

// The open curve point: sum of N_{c,K}(t) * Q_c over the K functions of span J, in order.
inline TPoint OpenPoint(int K, int m, int J, const double* E, const TPoint* Q) {
  const double* N = E + ((K - 1) % 2) * (m + 1);
  TPoint C;
  for (int c = J - K + 1; c <= J; ++c) {
    if (c < 0) continue;
    C.x = C.x + N[c] * Q[c].x;
    C.y = C.y + N[c] * Q[c].y;
  }
  return C;
}

// The closed curve point: the cubic functions of span J are gathered into their wrapped
// control points (W_c = sum of the N_g with (g - 1) mod nd = c, in increasing g), and the
// curve point is the sum of W_c * Q_c in increasing c. Only the functions of span J can be
// non-zero, so at most four wrapped values take part.
inline TPoint ClosedPoint(int m, int nd, int J, const double* E, const TPoint* Q) {
  const double* N = E + (m + 1);
  int idx[4];
  double wv[4];
  int cnt = 0;
  for (int g = J - 3; g <= J; ++g) {
    if (g < 0 || g >= m) continue;
    const int c = WrapIndex(g, nd);
    int i = 0;
    while (i < cnt && idx[i] != c) ++i;
    if (i == cnt) {
      idx[cnt] = c;
      wv[cnt] = 0.0;
      ++cnt;
    }
    wv[i] = wv[i] + N[g];
  }
  // Sum in increasing control-point order (insertion sort of at most four entries).
  for (int i = 1; i < cnt; ++i)
    for (int j = i; j > 0 && idx[j - 1] > idx[j]; --j) {
      std::swap(idx[j - 1], idx[j]);
      std::swap(wv[j - 1], wv[j]);
    }
  TPoint C;
  for (int i = 0; i < cnt; ++i) {
    C.x = C.x + wv[i] * Q[idx[i]].x;
    C.y = C.y + wv[i] * Q[idx[i]].y;
  }
  return C;
}

// What both kinds build from the indicated points: the point count n, the closed flag, the
// number of control points nd (the closing point of a closed figure dropped), the order K,
// the number of basis functions m, the knots T and BasisRow's work table E.
struct TFrame {
  int n = 0, nd = 0, K = 4, m = 0;
  bool closed = false;
  std::vector<double> T, E;
  TBasisTrail trail;  // what the last Basis left in E

  // False when there is no curve: fewer than two points, or one distinct point closed.
  bool Build(const TFigure& fig) {
    n = fig.N;
    if (n < 2) return false;
    closed = fig.closed;
    nd = closed ? n - 1 : n;
    if (closed && nd < 2) return false;
    K = closed ? 4 : OpenOrder(n);
    m = closed ? nd + 3 : n;
    T = closed ? ClosedKnots(nd) : OpenKnots(n, K);
    E.assign(2 * (m + 1), 0.0);
    trail = {};
    return true;
  }

  // The basis at t into E; returns the span J found (0 when t lies in no interval).
  int Basis(double t) {
    int J = 0;
    BasisRowNext(K, m, t, J, T.data(), static_cast<int>(T.size()), E.data(), trail);
    return J;
  }

  // The curve point at t with control points Q (wrapped when closed).
  TPoint Point(double t, const TPoint* Q) {
    const int J = Basis(t);
    return closed ? ClosedPoint(m, nd, J, E.data(), Q) : OpenPoint(K, m, J, E.data(), Q);
  }

  // Samples the curve at k * (1 / Crv_n), k = 0 ... (n - 1) Crv_n (a fresh product for every
  // sample), and writes a segment between consecutive samples. A sample with a non-finite
  // coordinate is dropped. With closeOnFirst, the last sample of a closed figure is replaced by
  // the first, so the outline closes exactly. The samples do not depend on one another: a long
  // run is computed on two threads (each with its own work table) and written in order.
  void Draw(TCurveSink& sink, int Crv_n, const TPoint* Q, bool closeOnFirst) {
    const double inv = 1.0 / Crv_n;
    const int S = (n - 1) * Crv_n + 1;
    TSegmentWriter out(sink);
    TPoint F;
    bool started = false;
    auto fill = [inv, Q](TFrame& f, int first, int last, TPoint* at) {
      for (int k = first; k < last; ++k) at[k - first] = f.Point(k * inv, Q);
    };
    auto emit = [&](int k, TPoint C) {
      if (closeOnFirst && closed && k == S - 1 && started) C = F;
      if (!IsFinitePoint(C)) return;
      if (!started) {
        F = C;
        out.MoveTo(C);
        started = true;
      } else {
        out.LineTo(C);
      }
    };
    SampleInOrder(S, *this, fill, emit);
  }
};

}  // namespace kq73::para
