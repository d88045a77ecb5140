// The basis row as first written: whole rows cleared for every order and the span searched from
// the end. Kept as the reference that BasisRow and BasisRowNext must match bit for bit.
#pragma once

#include <cmath>

#include "util/tolerances.hpp"

namespace kq73::test {

inline void BasisRowReference(int K, int m, double t, int& J, const double* T, int Tn, double* E) {
  if (m <= 0 || Tn <= 0) return;
  const int w = m + 1;
  for (int c = 0; c < w; ++c) E[c] = 0.0;

  int found = -1;
  for (int c = (m < Tn ? m : Tn - 1) - 1; c >= 0; --c)
    if (T[c] <= t + kEqTol && t < T[c + 1]) {
      found = c;
      break;
    }
  if (m < Tn && T[m - 1] <= t + kEqTol && t <= T[m] + kEqTol) found = m - 1;
  if (found < 0) {
    for (int c = 0; c < w; ++c) E[w + c] = 0.0;
    return;
  }
  J = found;
  E[J] = 1.0;

  auto knot_ok = [Tn](int i) { return i < Tn; };
  for (int i = 1; i < K; ++i) {
    const int r = i % 2, p = (i - 1) % 2;
    double* row = E + r * w;
    const double* low = E + p * w;
    for (int c = 0; c < w; ++c) row[c] = 0.0;
    for (int s = J - i; s <= J; ++s) {
      if (s < 0) continue;
      double A = 0.0, B = 0.0;
      if (knot_ok(s + i + 1) && std::fabs(T[s + 1] - T[s + i + 1]) > kEqTol)
        A = (T[s + i + 1] - t) * low[s + 1] / (T[s + i + 1] - T[s + 1]);
      if (knot_ok(s + i) && std::fabs(T[s] - T[s + i]) > kEqTol)
        B = (t - T[s]) * low[s] / (T[s + i] - T[s]);
      row[s] = A + B;
    }
  }
}

}  // namespace kq73::test
