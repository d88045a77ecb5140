// A similarity of the plane (a move, a turn, a uniform scale and perhaps a mirror) fitted to
// pairs of points: how a curve kq73 wrote is found again after Jw_cad moved, rotated, mirrored
// or scaled it.
#pragma once

#include <vector>

#include "curves/conventions.hpp"

namespace kq73 {

// p -> (a x - b y + c, b x + a y + d), or with mirrored the point (x, -y) taken instead of p.
struct TSimilarity {
  double a = 1, b = 0, c = 0, d = 0;
  bool mirrored = false;

  TPoint Apply(TPoint p) const {
    const double y = mirrored ? -p.y : p.y;
    return {a * p.x - b * y + c, b * p.x + a * y + d};
  }
  double Scale() const;
};

// The similarity that takes from[k] nearest to to[k] (least squares, with and without a mirror,
// whichever leaves less), and the largest distance left between a moved from[k] and to[k].
// False when there are fewer than two pairs, the sizes differ, or from has no extent.
bool FitSimilarity(const std::vector<TPoint>& from, const std::vector<TPoint>& to, TSimilarity& s, double& worst);

}  // namespace kq73
