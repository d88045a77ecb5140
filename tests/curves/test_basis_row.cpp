// BasisRow: the B-spline basis of one order at one parameter, shared by kinds 11 to 13.
#include <gtest/gtest.h>

#include <vector>

#include "curves/curves.hpp"
#include "curves/spline_reference.hpp"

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

}  // namespace
}  // namespace kq73::test
