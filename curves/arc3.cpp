#include "curves/curves.hpp"
#include "util/geometry.hpp"

namespace kq73 {

namespace {

constexpr int kLastPoint = 99;

bool Indicated(const TJGdata& JG, int k) {
  return k >= 0 && k <= kLastPoint && k < static_cast<int>(JG.IPoints.size()) && JG.IPoints[k].flg;
}

}  // namespace

// A chain of arcs, one per triple of consecutive points: while more points follow only the
// part from P_i to P_{i+1} is drawn, the last triple is drawn whole. Collinear triples become
// straight segments.
void CrvArc3(const TJGdata& JG, const TCurveParams&, TCurveSink& sink) {
  // Without point 1 the chain would start at the stored (0, 0), a point nobody indicated.
  if (!Indicated(JG, 1)) return;
  for (int i = 1; i <= kLastPoint - 2; ++i) {
    if (!Indicated(JG, i + 1) || !Indicated(JG, i + 2)) return;
    const TPoint p1 = IPoint(JG, i), p2 = IPoint(JG, i + 1), p3 = IPoint(JG, i + 2);
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
    bool dir = false;
    const bool ok = Arc3Deg(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, cx, cy, r, sa, ea, dir);
    const bool more = Indicated(JG, i + 3);  // entry 100 does not exist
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
