#include "exchange/shape_rules.hpp"

namespace kq73 {

namespace {

// One rule: when corners a and b coincide, the quadrilateral becomes the triangle `keep`, or
// nothing when `keep` is empty (count 0).
struct TFourCornerRule {
  int a, b;
  TFourCornerShape shape;
};

// In the order they are tested.
constexpr TFourCornerRule kFourCornerRules[] = {
    {0, 1, {3, {0, 2, 3}}},  // 1 = 2: the triangle 1, 3, 4
    {2, 0, {0, {}}},         // 3 = 1: nothing
    {3, 0, {3, {0, 1, 2}}},  // 4 = 1: the triangle 1, 2, 3
    {2, 1, {3, {0, 1, 3}}},  // 3 = 2: the triangle 1, 2, 4
    {3, 1, {0, {}}},         // 4 = 2: nothing
    {3, 2, {3, {0, 1, 2}}},  // 4 = 3: the triangle 1, 2, 3
};

}  // namespace

TFourCornerShape ReduceFourCorners(const std::array<double, 4>& x, const std::array<double, 4>& y) {
  for (const TFourCornerRule& r : kFourCornerRules) {
    const auto a = static_cast<std::size_t>(r.a), b = static_cast<std::size_t>(r.b);
    if (SamePoint(x[a], y[a], x[b], y[b])) return r.shape;
  }
  return {};
}

}  // namespace kq73
