#include "util/linsolve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test_tolerances.hpp"

namespace kq73 {
namespace {

using namespace test;

struct SolveCase {
  const char* name;
  std::vector<double> A;         // 2 rows of 3 columns
  std::vector<double> expected;  // the whole matrix after the call
};

class GaussJordanSmall : public ::testing::TestWithParam<SolveCase> {};

TEST_P(GaussJordanSmall, LeavesIdentityAndSolution) {
  std::vector<double> A = GetParam().A;
  GaussJordan(3, 2, A.data());
  const std::vector<double>& e = GetParam().expected;
  // The order of elimination is fixed, so every element is determined to the last bit.
  for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(A[i], e[i]) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(
    GaussJordan, GaussJordanSmall,
    ::testing::Values(
        // 4/3 comes out one unit in the last place above the nearest double.
        SolveCase{"Regular", {2, -1, 1, -1, 2, 2}, {1, 0, 1.3333333333333335, 0, 1, 5.0 / 3}},
        SolveCase{"EqualMagnitudesKeepOrder", {1, 2, 3, -1, 1, 0}, {1, 0, 1, 0, 1, 1}},
        // With the rows exchanged the first value would round to -0.04999999999999999.
        SolveCase{"EqualMagnitudesKeepOrderToTheLastBit",
                  {1, 0.1, 0.1, -1, 0.1, 0.2},
                  {1, 0, -0.05000000000000002, 0, 1, 1.5000000000000002}},
        SolveCase{"ZeroPivotExchangesRows", {0, 1, 2, 1, 0, 3}, {1, 0, 3, 0, 1, 2}},
        // The second row becomes (0, 0 | 0): its column is singular and left with a 0.
        SolveCase{"DependentRowsLeaveZeroPivot", {1, 1, 2, 1, 1, 2}, {1, 1, 2, 0, 0, 0}},
        // A pivot below the tolerance counts as singular although the system is regular after
        // scaling; a pivot of exactly the tolerance does too, one of twice it does not.
        SolveCase{"TinyPivotCountsAsSingular", {kEqTol / 10, 0, kEqTol / 10, 0, 1, 1},
                  {0, 0, kEqTol / 10, 0, 1, 1}},
        SolveCase{"PivotAtTheToleranceCountsAsSingular", {kEqTol, 0, kEqTol, 0, 1, 1},
                  {0, 0, kEqTol, 0, 1, 1}},
        SolveCase{"PivotAboveTheToleranceIsUsed", {kEqTol * 2, 0, kEqTol * 2, 0, 1, 1},
                  {1, 0, 1, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GaussJordan, SolvesLargerSystemsWithSeveralRightHandSides) {
  const int R = 7, W = R + 2;
  std::vector<double> A(R * W), x1(R), x2(R);
  for (int i = 0; i < R; ++i) {
    x1[i] = std::sin(i + 1.0) * 3;
    x2[i] = i - 2.5;
  }
  for (int i = 0; i < R; ++i) {
    double b1 = 0, b2 = 0;
    for (int j = 0; j < R; ++j) {
      const double a = std::cos(i * 1.7 + j * 0.9) + (i == (j + 3) % R ? 5 : 0);  // needs pivoting
      A[i * W + j] = a;
      b1 += a * x1[j];
      b2 += a * x2[j];
    }
    A[i * W + R] = b1;
    A[i * W + R + 1] = b2;
  }
  GaussJordan(W, R, A.data());
  for (int i = 0; i < R; ++i) {
    SCOPED_TRACE(i);
    for (int j = 0; j < R; ++j) EXPECT_NEAR(A[i * W + j], i == j ? 1 : 0, kSolveTol);
    EXPECT_NEAR(A[i * W + R], x1[i], kSolveTol);
    EXPECT_NEAR(A[i * W + R + 1], x2[i], kSolveTol);
  }
}

TEST(GaussJordan, NoRowsLeavesTheArrayUnchanged) {
  std::vector<double> A = {3, 4, 5};
  GaussJordan(3, 0, A.data());
  GaussJordan(3, -2, A.data());
  EXPECT_EQ(A, (std::vector<double>{3, 4, 5}));
}

}  // namespace
}  // namespace kq73
