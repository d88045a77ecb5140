#include "curves/curves.hpp"
#include "util/geometry.hpp"

namespace kq73 {

// A chain of arcs, one per triple of consecutive points: while more points follow only the
// part from P_i to P_{i+1} is drawn, the last triple is drawn whole. Collinear triples become
// straight segments.
void CrvArc3(const TFigure& fig, const TCurveParams&, TCurveSink& sink) {
  for (int i = 1; i + 2 <= fig.N; ++i) {
    const TPoint p1 = fig(i), p2 = fig(i + 1), p3 = fig(i + 2);
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
    bool dir = false;
    const bool ok = Arc3Deg(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, cx, cy, r, sa, ea, dir);
    const bool more = i + 3 <= fig.N;
    if (ok) {
      if (more) {
        // Keep only the part between P_i and P_{i+1}; arcs always run counter-clockwise.
        const double am = VecAngleDeg(p2.x - cx, p2.y - cy);
        if (dir)
          ea = am;
        else
          sa = am;
      }
      sink.Arc(cx, cy, r, sa, ea);
    } else {
      const TPoint e = more ? p2 : p3;
      sink.Line(p1.x, p1.y, e.x, e.y);
    }
  }
}

}  // namespace kq73
