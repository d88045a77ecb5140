#include "curves/curves.hpp"
#include "curves/span_eval.hpp"

namespace kq73 {

namespace {

// Draws one cubic Bezier piece per group of `group` + 1 points, consecutive groups sharing
// their end point; `control` maps the group's points to the four control points.
template <class Controls>
void DrawGroups(const TFigure& fig, const TCurveParams& p, TCurveSink& sink, int group, Controls control) {
  const double dt = 1.0 / p.Crv_n;
  TSegmentWriter w(sink);
  // Points after the last complete group are left out.
  for (int i = 1; i + group <= fig.N; i += group) {
    TPoint X[4];
    control(i, X);
    DrawSpan(w, 0.0, dt, p.Crv_n, [&](double t) { return BezierPoint(X[0], X[1], X[2], X[3], t); });
  }
}

}  // namespace

// Groups of three points: end point, one control point (used twice), end point.
void CrvBezier1(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  DrawGroups(fig, p, sink, 2, [&](int i, TPoint X[4]) {
    X[0] = fig(i), X[1] = fig(i + 1), X[2] = fig(i + 1), X[3] = fig(i + 2);
  });
}

// Groups of four points: end point, two control points, end point.
void CrvBezier2(const TFigure& fig, const TCurveParams& p, TCurveSink& sink) {
  DrawGroups(fig, p, sink, 3, [&](int i, TPoint X[4]) {
    X[0] = fig(i), X[1] = fig(i + 1), X[2] = fig(i + 2), X[3] = fig(i + 3);
  });
}

}  // namespace kq73
