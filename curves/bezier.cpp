#include "curves/curves.hpp"
#include "curves/span_eval.hpp"

namespace kq73 {

namespace {

constexpr int kLastPoint = 99;

bool Indicated(const TJGdata& JG, int k) {
  return k >= 0 && k <= kLastPoint && k < static_cast<int>(JG.IPoints.size()) && JG.IPoints[k].flg;
}

// Draws one cubic Bezier piece per group of `group` + 1 points, consecutive groups sharing
// their end point; `control` maps the group's points to the four control points.
template <class Controls>
void DrawGroups(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink, int group, Controls control) {
  if (p.Crv_n < 1) return;
  // Without point 1 the first piece would start at the stored (0, 0), a point nobody indicated.
  if (!Indicated(JG, 1)) return;
  const double dt = 1.0 / p.Crv_n;
  TSegmentWriter w(sink);
  for (int i = 1; i + group <= kLastPoint; i += group) {
    for (int k = 1; k <= group; ++k)
      if (!Indicated(JG, i + k)) return;
    TPoint X[4];
    control(i, X);
    DrawSpan(w, 0.0, dt, p.Crv_n, [&](double t) { return BezierPoint(X[0], X[1], X[2], X[3], t); });
  }
}

}  // namespace

// Groups of three points: end point, one control point (used twice), end point.
void CrvBezier1(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink) {
  DrawGroups(JG, p, sink, 2, [&](int i, TPoint X[4]) {
    X[0] = IPoint(JG, i), X[1] = IPoint(JG, i + 1), X[2] = IPoint(JG, i + 1), X[3] = IPoint(JG, i + 2);
  });
}

// Groups of four points: end point, two control points, end point.
void CrvBezier2(const TJGdata& JG, const TCurveParams& p, TCurveSink& sink) {
  DrawGroups(JG, p, sink, 3, [&](int i, TPoint X[4]) {
    X[0] = IPoint(JG, i), X[1] = IPoint(JG, i + 1), X[2] = IPoint(JG, i + 2), X[3] = IPoint(JG, i + 3);
  });
}

}  // namespace kq73
