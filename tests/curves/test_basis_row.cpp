// BasisRow: the B-spline basis of one order at one parameter, shared by kinds 11 to 13.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "curves/basis_row_reference.hpp"
#include "curves/cubic_window.hpp"
#include "curves/curves.hpp"
#include "curves/para_knots.hpp"
#include "curves/spline_reference.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {
namespace {

struct Basis {
  int J;
  std::vector<double> N;  // N_{c,K}(t), c = 0 ... m - 1
};

Basis Eval(int K, const std::vector<double>& T, int m, double t, int J0 = -7) {
  std::vector<double> E(2 * (m + 1), 99.0);
  int J = J0;
  BasisRow(K, m, t, J, T.data(), static_cast<int>(T.size()), E.data());
  const double* row = E.data() + ((K - 1) % 2) * (m + 1);
  return {J, std::vector<double>(row, row + m)};
}

double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

// Every basis value against de Boor's evaluation of the curve whose only non-zero control
// value is that function's: N_c(t) is the curve with control values e_c.
TEST(BasisRow, MatchesDeBoorAndSumsToOneInsideTheKnots) {
  struct Case {
    const char* name;
    int K;
    std::vector<double> T;
  } cases[] = {
      {"clamped cubic", 4, {0, 0, 0, 0, 2, 3, 4, 6, 6, 6, 6}},
      {"uniform cubic", 4, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}},
      {"clamped quadratic", 3, {0, 0, 0, 1.5, 4, 4, 4}},
      {"linear", 2, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int m = static_cast<int>(c.T.size()) - c.K;
    const std::vector<LD> knots(c.T.begin(), c.T.end());
    const double lo = c.T[c.K - 1], hi = c.T[m];
    for (int i = 0; i <= 40; ++i) {
      const double t = lo + (hi - lo) * i / 40;
      const Basis b = Eval(c.K, c.T, m, t);
      EXPECT_NEAR(Sum(b.N), 1.0, 1e-14) << "t=" << t;
      for (int f = 0; f < m; ++f) {
        std::vector<TPoint> P(m);
        P[f] = {1, 0};
        const TPoint ref = DeBoor(c.K - 1, knots, P, std::vector<LD>(m, 1), t);
        EXPECT_NEAR(b.N[f], ref.x, 1e-14) << "t=" << t << " function " << f;
      }
    }
  }
}

TEST(BasisRow, AParameterJustBelowAKnotCountsAsOnTheKnot) {
  const std::vector<double> T = {0, 0, 0, 0, 2, 3, 4, 6, 6, 6, 6};
  const Basis on = Eval(4, T, 7, 3.0);
  const Basis below = Eval(4, T, 7, 3.0 - 5e-11);
  EXPECT_EQ(on.J, 5);
  EXPECT_EQ(below.J, 5);  // the later interval
  for (int c = 0; c < 7; ++c) EXPECT_NEAR(below.N[c], on.N[c], 1e-9) << c;
}

TEST(BasisRow, TheLastIntervalIsClosedOnTheRight) {
  const std::vector<double> T = {0, 0, 0, 0, 2, 3, 4, 6, 6, 6, 6};
  const Basis end = Eval(4, T, 7, 6.0);
  EXPECT_EQ(end.J, 6);
  EXPECT_DOUBLE_EQ(end.N[6], 1.0);
  EXPECT_NEAR(Sum(end.N), 1.0, 1e-15);
}

TEST(BasisRow, AParameterInNoIntervalGivesZerosAndKeepsJ) {
  const std::vector<double> T = {0, 0, 0, 0, 2, 3, 4, 6, 6, 6, 6};
  for (double t : {-1.0, 6.5, std::nan("")}) {
    SCOPED_TRACE(t);
    const Basis b = Eval(4, T, 7, t, 4);
    EXPECT_EQ(b.J, 4);
    for (double v : b.N) EXPECT_EQ(v, 0.0);
  }
}

// Runs BasisRow and BasisRowNext (one trail over the whole sequence, as a curve samples) beside
// the reference on every parameter of ts and expects the same J and the same table, bit for bit
// (memcmp: a negative zero or a NAN counts too). Order 1 never touches the second row, so it is
// compared for orders from 2 only. On a cubic window of eight knots the written-out basis
// (TCubicWindow, which NURBS takes) must give the reference's orders 3 and 4 wherever it says
// the reference finds the middle span. Stops at the first difference.
void ExpectSameAsReference(const std::string& name, int K, int m, const std::vector<double>& T,
                           const std::vector<double>& ts) {
  SCOPED_TRACE(name);
  const int w = m + 1, Tn = static_cast<int>(T.size());
  const std::size_t compared = sizeof(double) * static_cast<std::size_t>(K >= 2 ? 2 * w : w);
  std::vector<double> ref(2 * w, 99.0), one(2 * w, 99.0), next(2 * w, 99.0);
  TBasisTrail trail;
  TCubicWindow window;
  const bool writtenOut = K == 4 && m == 6 && Tn == 8 && window.Set(T.data());
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const double t = ts[i];
    const int J0 = static_cast<int>(i % 5) - 1;  // the caller's J, kept when no span holds t
    int Jref = J0, Jone = J0, Jnext = J0;
    BasisRowReference(K, m, t, Jref, T.data(), Tn, ref.data());
    BasisRow(K, m, t, Jone, T.data(), Tn, one.data());
    BasisRowNext(K, m, t, Jnext, T.data(), Tn, next.data(), trail);
    const bool same = Jone == Jref && Jnext == Jref && std::memcmp(one.data(), ref.data(), compared) == 0 &&
                      std::memcmp(next.data(), ref.data(), compared) == 0;
    if (!same) {
      ADD_FAILURE() << "sample " << i << " t = " << std::hexfloat << t << ": J " << Jref << " / " << Jone << " / "
                    << Jnext;
      return;
    }
    if (writtenOut && window.InMiddleSpan(t)) {
      double order3[3], order4[4];
      window.Basis(t, order3, order4);
      if (Jref != 3 || std::memcmp(order3, ref.data() + 1, sizeof order3) != 0 ||
          std::memcmp(order4, ref.data() + w, sizeof order4) != 0) {
        ADD_FAILURE() << "written out, sample " << i << " t = " << std::hexfloat << t << ": J " << Jref;
        return;
      }
    }
  }
}

// Parameters k / divisions for k = 0 ... (n - 1) * divisions, as the curves sample them.
std::vector<double> Samples(int n, int divisions) {
  std::vector<double> ts;
  const double inv = 1.0 / divisions;
  for (int k = 0; k <= (n - 1) * divisions; ++k) ts.push_back(k * inv);
  return ts;
}

// Every knot vector the parametric and Riesenfeld splines build (open and closed, 2 to 100
// points), at their own sample parameters and at the interpolation parameters 0, 1, ..., the
// heaviest run among them (99 points, 10000 divisions per span).
TEST(BasisRow, SplineKnotsGiveTheReferenceRowsBitForBit) {
  for (int n = 2; n <= 100; ++n) {
    const int divisions = n == 99 ? 10000 : n % 7 + 1;
    std::vector<double> ts = Samples(n, 1);
    const std::vector<double> drawn = Samples(n, divisions);
    ts.insert(ts.end(), drawn.begin(), drawn.end());
    const int K = para::OpenOrder(n);
    ExpectSameAsReference("open, n = " + std::to_string(n), K, n, para::OpenKnots(n, K), ts);
    const int nd = n - 1;
    if (nd >= 2) ExpectSameAsReference("closed, n = " + std::to_string(n), 4, nd + 3, para::ClosedKnots(nd), ts);
  }
}

// Parameters around every knot (on it, within and just beyond kEqTol on both sides), outside
// the knots, NAN and infinities, in a shuffled order so that the walk goes both ways.
std::vector<double> AwkwardParameters(const std::vector<double>& T, std::mt19937_64& rng) {
  std::vector<double> ts;
  for (double k : T) {
    if (!std::isfinite(k)) continue;
    for (double d : {0.0, kEqTol, -kEqTol, 0.5 * kEqTol, -0.5 * kEqTol, 2 * kEqTol, -2 * kEqTol, 0.25, -0.25})
      ts.push_back(k + d);
    ts.push_back(std::nextafter(k - kEqTol, -1e300));
    ts.push_back(std::nextafter(k - kEqTol, 1e300));
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (double t : {-1e9, 1e9, std::nan(""), inf, -inf, -0.0}) ts.push_back(t);
  std::shuffle(ts.begin(), ts.end(), rng);
  return ts;
}

// NURBS windows take their knots from the grid as typed: repeated, unordered, within kEqTol
// of each other, missing (NAN) or infinite. The window tables of orders 1 to 4, and the spline
// knots as well, at awkward parameters in any order.
TEST(BasisRow, AnyKnotsAndParametersGiveTheReferenceRowsBitForBit) {
  std::mt19937_64 rng(20261216);
  std::uniform_int_distribution<int> pick(0, 9);
  const double inf = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 400; ++round) {
    // A window of c control points and degree d: order d + 1, c + d - 1 functions, 2c knots.
    const int d = round % 4, c = 2 + round / 4 % 3;
    const int K = d + 1, m = c + d - 1;
    std::vector<double> T(2 * c);
    double at = 0;
    for (double& k : T) {
      const int r = pick(rng);
      if (round % 3 != 0) {  // non-decreasing, with repeats and near-repeats
        at += r < 3 ? 0.0 : r < 5 ? 0.5 * kEqTol : r < 6 ? 1.5 * kEqTol : r;
        k = at;
      } else {
        k = r == 0 ? std::nan("") : r == 1 ? inf : r == 2 ? -inf : r - 5;
      }
    }
    ExpectSameAsReference("window " + std::to_string(round), K, m, T, AwkwardParameters(T, rng));
  }
  for (int n : {2, 3, 4, 5, 17}) {
    const int K = para::OpenOrder(n);
    const std::vector<double> open = para::OpenKnots(n, K), closed = para::ClosedKnots(n);
    ExpectSameAsReference("open knots, n = " + std::to_string(n), K, n, open, AwkwardParameters(open, rng));
    ExpectSameAsReference("closed knots, nd = " + std::to_string(n), 4, n + 3, closed, AwkwardParameters(closed, rng));
  }
}

}  // namespace
}  // namespace kq73::test
