#include "util/linsolve.hpp"

#include <cmath>
#include <utility>

#include "util/tolerances.hpp"

namespace kq73 {

void GaussJordan(int W, int R, double* A) {
  if (R <= 0 || A == nullptr || W < R) return;
  auto at = [&](int row, int col) -> double& { return A[row * W + col]; };
  for (int k = 0; k < R; ++k) {
    // Partial pivoting: the first row with the strictly largest magnitude in column k.
    int p = k;
    double best = std::fabs(at(k, k));
    for (int j = k + 1; j < R; ++j) {
      if (std::fabs(at(j, k)) > best) {
        best = std::fabs(at(j, k));
        p = j;
      }
    }
    if (p > k)
      for (int c = 0; c < W; ++c) std::swap(at(k, c), at(p, c));

    const double v = at(k, k);
    if (IsZero(v)) {  // singular column: leave it, no division, no elimination
      at(k, k) = 0;
      continue;
    }
    for (int c = k; c < W; ++c) at(k, c) = at(k, c) / v;
    for (int j = 0; j < R; ++j) {
      if (j == k) continue;
      const double f = at(j, k);
      for (int c = k; c < W; ++c) at(j, c) = at(j, c) - at(k, c) * f;
    }
  }
}

}  // namespace kq73
