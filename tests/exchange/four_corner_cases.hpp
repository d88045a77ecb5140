// Quadrilaterals whose corners coincide in a chain (a within the tolerance of b, b of c, but a
// not of c), where two of the reduction rules apply and their order decides the result: the
// writer's four-point solid and the appending operations' one must follow the rules in order.
#pragma once

#include <array>

#include "support/test_tolerances.hpp"

namespace kq73::test {

struct Corner {
  double x = 0, y = 0;
};

struct FourCornerCase {
  const char* name;
  std::array<Corner, 4> p;
  int count;                 // 0: nothing, 3: the triangle of `keep`, 4: the quadrilateral
  std::array<int, 3> keep;   // 0-based corners of the triangle
};

// a ~ b and b ~ c within the writer's tolerance; a and c differ. F, G are far away.
inline constexpr Corner kA{0, 0}, kB{kEqTol * 0.6, 0}, kC{kEqTol * 1.2, 0}, kF{10, 10}, kG{0, 10};

inline constexpr FourCornerCase kFourCornerCases[] = {
    {"1=2 before 3=2: triangle 1 3 4", {kA, kB, kC, kF}, 3, {0, 2, 3}},
    {"1=2 before 4=2: triangle 1 3 4", {kA, kB, kF, kC}, 3, {0, 2, 3}},
    {"3=1 before 3=2: nothing", {kA, kC, kB, kF}, 0, {}},
    {"4=1 before 4=2: triangle 1 2 3", {kA, kC, kF, kB}, 3, {0, 1, 2}},
    {"3=2 before 4=3: triangle 1 2 4", {kF, kA, kB, kC}, 3, {0, 1, 3}},
    {"4=2 before 4=3: nothing", {kF, kA, kC, kB}, 0, {}},
    {"no corners coincide", {kA, kF, kG, kC}, 4, {}},
};

}  // namespace kq73::test
