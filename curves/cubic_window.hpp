// TCubicWindow: the cubic B-spline basis on the span between the middle knots of a window of
// eight, written out. The order-4 Cox-de Boor recursion (BasisRow, the non-uniform spline's
// table) computes these very numbers, bit for bit: the same differences, products and quotients
// in the same order. The terms that multiply the zeros around the functions of the order below
// are not computed: with finite factors each is a zero with its factor's sign, which is added
// as such. A window whose knots are out of order, closer than kEqTol where the recursion divides
// by their distance, or beyond the range where their differences stay finite is not written
// out: its caller takes the recursion itself.
#pragma once

#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

class TCubicWindow {
 public:
  // Knots far beyond any drawing: their differences with t always stay finite.
  static constexpr double kMaxKnot = 1e300;

  // Takes the knots T[0 .. 7]; false when the window cannot be written out (see above).
  bool Set(const double* T) {
    ok_ = false;
    for (int i = 0; i < 8; ++i) {
      if (!(std::fabs(T[i]) <= kMaxKnot)) return false;
      if (i > 0 && !(T[i - 1] <= T[i])) return false;
      T_[i] = T[i];
    }
    // Every interval the recursion divides by on the middle span.
    if (!BeyondTol(T[4], T[3]) || !BeyondTol(T[4], T[2]) || !BeyondTol(T[5], T[3]) || !BeyondTol(T[4], T[1]) ||
        !BeyondTol(T[5], T[2]) || !BeyondTol(T[6], T[3]))
      return false;
    // The terms that meet the zeros below the span's first functions exist where these hold.
    zero2_ = BeyondTol(T[3], T[2]), zero1_ = BeyondTol(T[3], T[1]), zero0_ = BeyondTol(T[3], T[0]);
    d43_ = T[4] - T[3], d42_ = T[4] - T[2], d53_ = T[5] - T[3];
    d41_ = T[4] - T[1], d52_ = T[5] - T[2], d63_ = T[6] - T[3];
    ok_ = true;
    return true;
  }
  bool Ok() const { return ok_; }

  // Whether BasisRow finds the middle span (J = 3) for t on these knots (taken by Set, so in
  // order): the last interval that holds t, or lies within kEqTol above it, is the fourth.
  bool InMiddleSpan(double t) const {
    const double reach = t + kEqTol;
    return T_[3] <= reach && t < T_[4] && !(T_[4] <= reach);
  }

  // The basis at t on the middle span (the recursion's span J = 3): order3[0 .. 2] are the
  // functions 1 .. 3 of order 3, order4[0 .. 3] the functions 0 .. 3 of order 4.
  void Basis(double t, double* order3, double* order4) const {
    const double u4 = T_[4] - t, u5 = T_[5] - t, u6 = T_[6] - t;
    const double v1 = t - T_[1], v2 = t - T_[2], v3 = t - T_[3];
    // The terms left out: (t - T[s]) times a zero, on the left of each order; on the right,
    // (T[s + k] - t) times a zero, always +0 as t lies below T[4].
    const double left2 = zero2_ ? std::copysign(0.0, t - T_[2]) : 0.0;
    const double left1 = zero1_ ? std::copysign(0.0, v1) : 0.0;
    const double left0 = zero0_ ? std::copysign(0.0, t - T_[0]) : 0.0;
    constexpr double kRight = 0.0;
    // Order 2 (the order-1 function of the span is 1: multiplying by it changes nothing).
    const double p2 = left2 + u4 / d43_;
    const double p3 = v3 / d43_ + kRight;
    // Order 3.
    const double q1 = left1 + u4 * p2 / d42_;
    const double q2 = v2 * p2 / d42_ + u5 * p3 / d53_;
    const double q3 = v3 * p3 / d53_ + kRight;
    order3[0] = q1, order3[1] = q2, order3[2] = q3;
    // Order 4.
    order4[0] = left0 + u4 * q1 / d41_;
    order4[1] = v1 * q1 / d41_ + u5 * q2 / d52_;
    order4[2] = v2 * q2 / d52_ + u6 * q3 / d63_;
    order4[3] = v3 * q3 / d63_ + kRight;
  }

 private:
  double T_[8] = {};
  double d43_ = 0, d42_ = 0, d53_ = 0, d41_ = 0, d52_ = 0, d63_ = 0;
  bool zero2_ = false, zero1_ = false, zero0_ = false;
  bool ok_ = false;
};

}  // namespace kq73
