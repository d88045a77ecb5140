// BasisRow: B-spline basis values of one order at one parameter, by the Cox-de Boor recursion
// kept in two alternating rows. Shared by the parametric spline, the Riesenfeld spline and NURBS.
// BasisRowNext gives the same values sample after sample on one knot vector, touching only the
// entries near the span instead of whole rows.
#include <algorithm>
#include <cmath>

#include "curves/curves.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// The last interval is also closed on the right: a t on or just past its end lies in it.
int WithLastSpanRule(int m, double t, const double* T, int Tn, int found) {
  if (m < Tn && T[m - 1] <= t + kEqTol && t <= T[m] + kEqTol) return m - 1;
  return found;
}

// Span search: t may lie up to kEqTol below the start of an interval (it then counts as lying
// on that knot, in the later interval). The last matching interval wins, so the search runs
// from the end and stops at a match. -1 when no interval holds t.
int SpanFromEnd(int m, double t, const double* T, int Tn) {
  for (int c = (m < Tn ? m : Tn - 1) - 1; c >= 0; --c)
    if (T[c] <= t + kEqTol && t < T[c + 1]) return WithLastSpanRule(m, t, T, Tn, c);
  return WithLastSpanRule(m, t, T, Tn, -1);
}

// The same span for knots in non-decreasing order, walked to from interval `from`. With sorted
// knots "T[c] <= t + kEqTol" holds for a first run of intervals and "t < T[c + 1]" for a last
// run, so the last interval where both hold is the last one where the first holds, if the
// second holds there too (and none otherwise).
int SpanSorted(int m, double t, const double* T, int Tn, int from) {
  const int last = (m < Tn ? m : Tn - 1) - 1;
  const double reach = t + kEqTol;
  int c = std::clamp(from, 0, last);
  if (last < 0) {
    c = -1;
  } else if (T[c] <= reach) {
    while (c < last && T[c + 1] <= reach) ++c;
  } else {
    do --c;
    while (c >= 0 && !(T[c] <= reach));
  }
  if (c >= 0 && !(t < T[c + 1])) c = -1;
  return WithLastSpanRule(m, t, T, Tn, c);
}

// True when no knot is below the one before it (a NAN knot makes the order unknown: false).
bool NonDecreasing(const double* T, int Tn) {
  for (int i = 0; i + 1 < Tn; ++i)
    if (!(T[i] <= T[i + 1])) return false;
  return true;
}

// Orders 2 ... K of span J from order 1 (E[J] = 1). Order i + 1 goes into row i mod 2 at
// J - i ... J; what it reads outside the entries of order i (at J - i and J + 1) must be zero,
// so every entry outside J - K + 1 ... J of both rows must be zero on entry. A knot index at
// or beyond Tn is missing; its term is 0, because its lower-order factor is 0 there anyway.
void Recur(int K, int m, double t, int J, const double* T, int Tn, double* E) {
  const int w = m + 1;
  E[J] = 1.0;
  auto knot_ok = [Tn](int i) { return i < Tn; };
  for (int i = 1; i < K; ++i) {
    double* row = E + (i % 2) * w;
    const double* low = E + ((i - 1) % 2) * w;
    for (int s = J - i; s <= J; ++s) {
      if (s < 0) continue;
      double A = 0.0, B = 0.0;
      if (knot_ok(s + i + 1) && BeyondTol(T[s + 1], T[s + i + 1]))
        A = (T[s + i + 1] - t) * low[s + 1] / (T[s + i + 1] - T[s + 1]);
      if (knot_ok(s + i) && BeyondTol(T[s], T[s + i]))
        B = (t - T[s]) * low[s] / (T[s + i] - T[s]);
      row[s] = A + B;
    }
  }
}

// Rows the recursion of order K writes: order 1 lives in the first row alone.
int RowsUsed(int K) { return K >= 2 ? 2 : 1; }

}  // namespace

// E holds two rows of m + 1 entries; the basis of order K ends in row (K - 1) mod 2, and the
// last entry of each row stands for the (always zero) function just past the end.
void BasisRow(int K, int m, double t, int& J, const double* T, int Tn, double* E) {
  if (m <= 0 || Tn <= 0) return;
  const int w = m + 1;
  const int found = SpanFromEnd(m, t, T, Tn);
  // No interval holds t: every basis value is 0 (J keeps the caller's value).
  std::fill(E, E + (found < 0 ? 2 : RowsUsed(K)) * w, 0.0);
  if (found < 0) return;
  J = found;
  Recur(K, m, t, J, T, Tn, E);
}

void BasisRowNext(int K, int m, double t, int& J, const double* T, int Tn, double* E, TBasisTrail& trail) {
  if (m <= 0 || Tn <= 0) return;
  const int w = m + 1;
  if (trail.sorted < 0) trail.sorted = NonDecreasing(T, Tn) ? 1 : 0;
  if (trail.set == TBasisTrail::kUnknown) {
    std::fill(E, E + 2 * w, 0.0);
  } else if (trail.set >= 0) {
    // Only the previous span's entries can be non-zero.
    const int lo = std::max(0, trail.set - K + 1);
    std::fill(E + lo, E + trail.set + 1, 0.0);
    std::fill(E + w + lo, E + w + trail.set + 1, 0.0);
  }
  const int found = trail.sorted == 1 ? SpanSorted(m, t, T, Tn, trail.from) : SpanFromEnd(m, t, T, Tn);
  trail.set = found;
  if (found < 0) return;  // every basis value is 0 (J keeps the caller's value)
  trail.from = found;
  J = found;
  // A cubic span inside sorted knots: the written-out basis gives the same rows (order 3 at
  // J - 2 ... J, order 4 at J - 3 ... J).
  if (K == 4 && trail.sorted == 1 && J >= 3 && J + 4 < Tn) {
    if (trail.windowAt != J) {
      trail.window.Set(T + J - 3);
      trail.windowAt = J;
    }
    if (trail.window.Ok()) {
      trail.window.Basis(t, E + J - 2, E + w + J - 3);
      return;
    }
  }
  Recur(K, m, t, J, T, Tn, E);
}

}  // namespace kq73
