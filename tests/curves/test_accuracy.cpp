// Drawing within a tolerance and the deviation measure, against an independent measure: the
// routine evaluated densely, every dense point measured against every written shape.
#include "curves/accuracy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "curves/accuracy_support.hpp"
#include "curves/dense_curve.hpp"
#include "support/curve_support.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {
namespace {

const std::vector<TPoint> kOpenFigure = {{0, 0}, {3, 4}, {7, 5}, {10, 1}, {14, -2}, {18, 2}, {21, 6}};
const std::vector<TPoint> kClosedFigure = {{0, 0}, {4, -1}, {8, 2}, {7, 6}, {3, 7}, {-1, 4}, {0, 0}};

// The figure scaled about the origin and moved by `offset` in both directions.
std::vector<TPoint> Scaled(const std::vector<TPoint>& f, double scale, double offset) {
  std::vector<TPoint> out;
  for (const TPoint& p : f) out.push_back({offset + p.x * scale, offset + p.y * scale});
  return out;
}

std::vector<TPoint> Ends(const TShape& s) {
  if (!s.arc) return {{s.x1, s.y1}, {s.x2, s.y2}};
  return {{s.cx + s.r * std::cos(s.sa * kPi / 180), s.cy + s.r * std::sin(s.sa * kPi / 180)},
          {s.cx + s.r * std::cos(s.ea * kPi / 180), s.cy + s.r * std::sin(s.ea * kPi / 180)}};
}

// The direction of the shape's tangent line at its end point e (radians, 0..pi).
double TangentLineAt(const TShape& s, TPoint e) {
  double a = s.arc ? std::atan2(e.y - s.cy, e.x - s.cx) + kPi / 2 : std::atan2(s.y2 - s.y1, s.x2 - s.x1);
  a = std::fmod(a, kPi);
  return a < 0 ? a + kPi : a;
}

double LineAngleDeg(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, kPi - d) * 180 / kPi;
}

std::vector<double> Numbers(const TShape& s) { return {s.arc ? 1.0 : 0.0, s.x1, s.y1, s.x2, s.y2, s.cx, s.cy, s.r, s.sa, s.ea}; }

bool AllFiniteShapes(const std::vector<TShape>& v) {
  for (const TShape& s : v)
    for (double x : {s.x1, s.y1, s.x2, s.y2, s.cx, s.cy, s.r, s.sa, s.ea})
      if (!std::isfinite(x)) return false;
  return true;
}

double Nearest(TPoint p, const std::vector<TPoint>& dense) {
  double best = INFINITY;
  for (std::size_t k = 1; k < dense.size(); ++k) best = std::min(best, SegmentDistance(p, dense[k - 1], dense[k]));
  return best;
}

// The dense curve's turn at point q (degrees), from the dense points a little before and after.
double CurveTurnDeg(TPoint q, const std::vector<TPoint>& dense) {
  std::size_t at = 0;
  double best = INFINITY;
  for (std::size_t k = 0; k < dense.size(); ++k) {
    const double d = std::hypot(dense[k].x - q.x, dense[k].y - q.y);
    if (d < best) best = d, at = k;
  }
  if (at < 4 || at + 4 >= dense.size()) return 180;
  const TPoint a = dense[at - 4], b = dense[at + 4];
  const double in = std::atan2(q.y - a.y, q.x - a.x), out = std::atan2(b.y - q.y, b.x - q.x);
  double d = std::fabs(out - in) * 180 / kPi;
  return d > 180 ? 360 - d : d;
}

struct Case {
  int kind;
  bool closed;
  double scale, offset;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string s = "kind" + std::to_string(c.kind) + (c.closed ? "_closed" : "_open");
  s += c.scale < 1 ? "_small" : c.scale > 1 ? "_huge" : "_unit";
  return s;
}

class EveryKind : public testing::TestWithParam<Case> {};

// Within a tolerance: the deviation stays within it, every vertex lies on the curve, the
// indicated points the fixed run passes through stay vertices, and (arcs) consecutive shapes
// share their tangent except at the curve's corners.
TEST_P(EveryKind, StaysWithinTheTolerance) {
  const Case& c = GetParam();
  TJGdata JG;
  SetPoints(JG, Scaled(c.closed ? kClosedFigure : kOpenFigure, c.scale, c.offset));
  const double tol = 2e-3 * c.scale;
  const std::vector<TPoint> dense = DenseCurvePoints(c.kind, JG, TCurveParams{});
  TShapeList fixed;
  DrawCurve(kRoutines[c.kind], IndicatedPoints(JG), TCurveParams{}, fixed);
  for (bool arcs : {false, true}) {
    SCOPED_TRACE(arcs ? "arcs" : "segments");
    TShapeList out;
    const TCurveReport rep = DrawCurve(kRoutines[c.kind], IndicatedPoints(JG), TCurveParams{}, TAccuracy{true, tol, arcs}, out, true);
    ASSERT_TRUE(AllFiniteShapes(out.shapes));
    EXPECT_EQ(out.shapes.empty(), fixed.shapes.empty());
    EXPECT_FALSE(rep.raised);
    const double measured = IndependentDeviation(dense, out.shapes);
    EXPECT_LE(measured, tol) << "reported " << rep.deviation;
    EXPECT_LE(rep.deviation, tol);
    EXPECT_TRUE(rep.met);
    // The report does not understate what the independent measure finds.
    EXPECT_LE(measured, rep.deviation * 1.05 + 1e-12 * c.scale);

    for (const TShape& s : out.shapes)
      for (const TPoint& e : Ends(s)) EXPECT_LE(Nearest(e, dense), kDenseSagFraction * tol) << e.x << " " << e.y;
    for (const TShape& s : fixed.shapes) {
      if (s.arc) continue;
      for (int k = 1; k <= 7; ++k) {
        const TPoint p = IndicatedPoints(JG)[static_cast<std::size_t>(k - 1)];
        if (p.x != s.x2 || p.y != s.y2) continue;
        bool kept = false;
        for (const TShape& w : out.shapes)
          for (const TPoint& e : Ends(w)) kept = kept || (std::fabs(e.x - p.x) <= 1e-9 * c.scale + 1e-12 * std::fabs(c.offset) &&
                                                        std::fabs(e.y - p.y) <= 1e-9 * c.scale + 1e-12 * std::fabs(c.offset));
        EXPECT_TRUE(kept) << "point " << k;
      }
    }
    if (!arcs || c.kind == 0) continue;
    for (std::size_t k = 1; k < out.shapes.size(); ++k) {
      const TShape &a = out.shapes[k - 1], &b = out.shapes[k];
      // The shared end of the two shapes.
      double best = INFINITY;
      TPoint joint;
      for (const TPoint& e : Ends(a))
        for (const TPoint& f : Ends(b)) {
          const double d = std::hypot(e.x - f.x, e.y - f.y);
          if (d < best) best = d, joint = e;
        }
      if (best > 1e-9 * c.scale) continue;  // not consecutive on the curve
      const double gap = LineAngleDeg(TangentLineAt(a, joint), TangentLineAt(b, joint));
      if (gap > kTangentJoinDeg) {
        EXPECT_GT(CurveTurnDeg(joint, dense), kCornerDeg) << "joint " << k << " gap " << gap;
      }
    }
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> v;
  for (int kind = 0; kind < 14; ++kind)
    for (bool closed : {false, true})
      for (auto [scale, offset] : {std::pair{1e-3, 0.0}, std::pair{1.0, 0.0}, std::pair{1e6, 1e8}})
        v.push_back({kind, closed, scale, offset});
  return v;
}
INSTANTIATE_TEST_SUITE_P(Accuracy, EveryKind, testing::ValuesIn(AllCases()), CaseName);

// With the tolerance off the routine's own shapes pass unchanged, and the measured deviation
// agrees with the independent measure.
TEST(Accuracy, FixedDivisionsPassUnchangedAndAreMeasured) {
  for (int kind = 0; kind < 14; ++kind)
    for (bool closed : {false, true})
      for (int n : {1, 7, 40}) {
        SCOPED_TRACE("kind " + std::to_string(kind) + (closed ? " closed" : " open") + " n " + std::to_string(n));
        TJGdata JG;
        SetPoints(JG, closed ? kClosedFigure : kOpenFigure);
        TCurveParams p;
        p.Crv_n = n;
        TShapeList direct, plain, measured;
        DrawCurve(kRoutines[kind], IndicatedPoints(JG), p, direct);
        DrawCurve(kRoutines[kind], IndicatedPoints(JG), p, TAccuracy{}, plain, false);
        const TCurveReport rep = DrawCurve(kRoutines[kind], IndicatedPoints(JG), p, TAccuracy{false, 1, true}, measured, true);
        ASSERT_EQ(plain.shapes.size(), direct.shapes.size());
        ASSERT_EQ(measured.shapes.size(), direct.shapes.size());
        for (std::size_t k = 0; k < direct.shapes.size(); ++k) {
          EXPECT_EQ(Numbers(plain.shapes[k]), Numbers(direct.shapes[k])) << k;
          EXPECT_EQ(Numbers(measured.shapes[k]), Numbers(direct.shapes[k])) << k;
        }
        EXPECT_EQ(rep.counts.segments + rep.counts.arcs, static_cast<std::int64_t>(direct.shapes.size()));
        const double independent = IndependentDeviation(DenseCurvePoints(kind, JG, p), direct.shapes);
        EXPECT_NEAR(rep.deviation, independent, 0.03 * independent + 1e-9);
      }
}

// The wave example (kind 1, tolerance 1 mm) against the fewest fixed divisions that stay
// within 1 mm: at most 0.6 times as many segments, at most 0.25 times as many shapes with arcs.
TEST(Accuracy, WaveExampleNeedsFarFewerShapes) {
  std::ifstream f(std::string(KQ73_EXAMPLES) + "/wave/JWC_TEMP.TXT", std::ios::binary);
  ASSERT_TRUE(f) << "examples/wave/JWC_TEMP.TXT";
  std::stringstream bytes;
  bytes << f.rdbuf();
  TJGdata JG;
  JG.LoadBytes(bytes.str());
  const int kind = 1;
  const std::vector<TPoint> dense = DenseCurvePoints(kind, JG, TCurveParams{});

  TCurveParams p;
  TShapeList seven;
  const TCurveReport def = DrawCurve(kRoutines[kind], IndicatedPoints(JG), p, TAccuracy{}, seven, true);
  EXPECT_NEAR(def.deviation, 145, 1);
  EXPECT_NEAR(IndependentDeviation(dense, seven.shapes), def.deviation, 0.01 * def.deviation);

  std::int64_t fixedCount = 0;
  for (int n = 7; n <= 200 && fixedCount == 0; ++n) {
    p.Crv_n = n;
    TShapeList l;
    const TCurveReport r = DrawCurve(kRoutines[kind], IndicatedPoints(JG), p, TAccuracy{}, l, true);
    if (r.deviation <= 1) fixedCount = r.counts.segments;
  }
  EXPECT_EQ(fixedCount, 480);

  for (bool arcs : {false, true}) {
    SCOPED_TRACE(arcs ? "arcs" : "segments");
    TShapeList l;
    const TCurveReport r = DrawCurve(kRoutines[kind], IndicatedPoints(JG), TCurveParams{}, TAccuracy{true, 1, arcs}, l, true);
    EXPECT_LE(IndependentDeviation(dense, l.shapes), 1);
    const double shapes = static_cast<double>(r.counts.segments + r.counts.arcs);
    EXPECT_LE(shapes, (arcs ? 0.25 : 0.6) * static_cast<double>(fixedCount));
    if (arcs) {
      EXPECT_GT(r.counts.arcs, r.counts.segments);
    }
  }
}

// Degenerate figures and tolerances: nothing that is not finite is written, a tolerance below
// what the figure's numbers can hold is raised and said so.
TEST(Accuracy, DegenerateInputStaysFinite) {
  struct Degenerate {
    const char* name;
    std::vector<TPoint> pts;
    double tol;
    bool raised;
    bool everyKind = true;  // tolerances at the floor make long runs: those on one kind
  };
  const Degenerate cases[] = {
      {"one place", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 1, false},
      {"two points", {{0, 0}, {10, 0}}, 1, false},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1e-3, false},
      {"zero tolerance", {{0, 0}, {3, 4}, {7, 5}, {10, 1}}, 0, true, false},
      {"negative tolerance", {{0, 0}, {3, 4}, {7, 5}, {10, 1}}, -1, true, false},
      {"no number", {{0, 0}, {3, 4}, {7, 5}, {10, 1}}, NAN, true, false},
      {"below the floor", {{1e9, 1e9}, {1e9 + 3, 1e9 + 4}, {1e9 + 7, 1e9 + 5}, {1e9 + 10, 1e9 + 1}}, 1e-9, true, false},
      {"near the limit", {{1e300, 1e300}, {-1e300, 1e300}, {1e300, -1e300}, {-1e300, -1e300}}, 1e295, false},
      {"cusp", {{0, 0}, {5, 5}, {5, 5}, {5, 5}, {10, 0}}, 1e-3, false},
  };
  for (const Degenerate& d : cases) {
    SCOPED_TRACE(d.name);
    TJGdata JG;
    SetPoints(JG, d.pts);
    for (int kind = d.everyKind ? 0 : 1; kind < (d.everyKind ? 14 : 2); ++kind)
      for (bool arcs : {false, true}) {
        SCOPED_TRACE(kind);
        TShapeList l;
        const TCurveReport r = DrawCurve(kRoutines[kind], IndicatedPoints(JG), TCurveParams{}, TAccuracy{true, d.tol, arcs}, l, true);
        EXPECT_TRUE(AllFiniteShapes(l.shapes));
        EXPECT_TRUE(std::isfinite(r.deviation));
        EXPECT_EQ(r.raised, d.raised);
        EXPECT_TRUE(r.tolUsed > 0);
      }
  }
}


// ---- Every figure family: the tolerance holds and the report tells the truth ----

// Shapes and points brought to a unit scale (times 2^exp), where the independent measure's
// squares cannot overflow.
void Rescale(std::vector<TShape>& shapes, int exp) {
  for (TShape& s : shapes)
    for (double* v : {&s.x1, &s.y1, &s.x2, &s.y2, &s.cx, &s.cy, &s.r}) *v = std::ldexp(*v, exp);
}
void Rescale(std::vector<TPoint>& points, int exp) {
  for (TPoint& p : points) p = {std::ldexp(p.x, exp), std::ldexp(p.y, exp)};
}

// Every kind, lines and arcs, on every family at the ordinary scale, at a large offset, and
// near the limit of a double: each written shape stays within the tolerance of its own stretch
// of the curve (the routine run densely, in order, exact point-to-shape distances), and the
// report is at least that and within 5 % of it, plus the part of the tolerance the fit's own
// dense run may stray by (its chords' sag, which the report adds and this measure need not).
TEST(Accuracy, EveryFamilyKeepsTheToleranceAndReportsTheTruth) {
  struct Scale {
    const char* name;
    double scale, offset;
  };
  const Scale scales[] = {{"unit", 1000, 0}, {"offset", 1e4, 1e5}, {"near_limit", 0x1p600, 0}};
  for (const Family& f : kFamilies)
    for (const Scale& sc : scales)
      for (int kind = 0; kind < 14; ++kind) {
        SCOPED_TRACE(std::string(f.name) + " " + sc.name + " kind " + std::to_string(kind));
        TJGdata JG;
        std::vector<TPoint> pts;
        for (const TPoint& p : f.pts) pts.push_back({sc.offset + p.x * sc.scale, sc.offset + p.y * sc.scale});
        SetPoints(JG, pts);
        const double tol = f.tol * sc.scale;
        const int exp = sc.scale > 1e100 ? -600 : 0;
        std::vector<TPoint> dense = DenseCurvePoints(kind, JG, TCurveParams{}, kInOrderFineness);
        Rescale(dense, exp);
        for (bool arcs : {false, true}) {
          SCOPED_TRACE(arcs ? "arcs" : "segments");
          TShapeList out;
          const TCurveReport rep = DrawCurve(kRoutines[kind], IndicatedPoints(JG), TCurveParams{}, TAccuracy{true, tol, arcs}, out, true);
          ASSERT_TRUE(AllFiniteShapes(out.shapes));
          std::vector<TShape> shapes = out.shapes;
          Rescale(shapes, exp);
          const double t = std::ldexp(rep.tolUsed, exp), reported = std::ldexp(rep.deviation, exp);
          const double truth = InOrderDeviation(dense, shapes, kOnCurve * t);
          // The rounding of the measure: of the coordinates, and of the ends of an arc of a large
          // radius (a nearly straight stretch), whose centre and angles hold them only to a
          // small part of the radius.
          double radius = 0;
          for (const TShape& s : shapes) radius = std::max(radius, s.arc ? s.r : 0.0);
          const double slack = 1e-12 * std::ldexp(sc.scale + std::fabs(sc.offset), exp) + 1e-12 * radius;
          EXPECT_FALSE(rep.raised);
          EXPECT_LE(truth, t + slack) << "reported " << reported;
          EXPECT_GE(reported + slack, truth);
          EXPECT_LE(reported, 1.05 * truth + kDenseSagFraction * t + slack) << "truth " << truth;
          EXPECT_EQ(rep.met, rep.deviation <= rep.tolUsed);
        }
      }
}

// The figures, each with what it must show.
TEST(Accuracy, ReportedFiguresOfTheFixedRun) {
  struct Row {
    const char* name;
    int kind, n;
    std::vector<TPoint> pts;
    double most;  // the deviation reported is at most this
  };
  const Row rows[] = {
      // The curve folds back onto itself exactly at a division: every piece is on the curve.
      {"fold", 8, 7, {{0, 0}, {1000, 0}, {0, 0}}, 1e-9},
      // The continuous arcs are the curve itself.
      {"road arcs", 0, 7, {{66071.6, -1886.89}, {66856.8, -924.835}, {67750.5, -14.5621}, {68832.9, 1102.12}}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata JG;
    SetPoints(JG, r.pts);
    TShapeList out;
    const TCurveReport rep = DrawCurve(kRoutines[r.kind], IndicatedPoints(JG), TCurveParams{r.n, 0.5, nullptr}, TAccuracy{}, out, true);
    ASSERT_FALSE(out.shapes.empty());
    EXPECT_TRUE(rep.measured);
    EXPECT_LE(rep.deviation, r.most);
  }
}

// With 円弧で近似, straight stretches become one segment each, not a pair of collinear ones.
TEST(Accuracy, StraightStretchesAreOneSegmentEach) {
  TJGdata JG;
  SetPoints(JG, {{0, 0}, {100, 0}, {100, 100}, {200, 100}});
  for (bool arcs : {false, true}) {
    TShapeList out;
    const TCurveReport rep = DrawCurve(kRoutines[1], IndicatedPoints(JG), TCurveParams{7, 0, nullptr}, TAccuracy{true, 1, arcs}, out, true);
    EXPECT_EQ(rep.counts.segments, 3) << arcs;
    EXPECT_EQ(rep.counts.arcs, 0);
  }
}

// A closed figure far smaller than the tolerance stays a closed figure of at least three
// pieces, and its deviation is measured against its curve.
TEST(Accuracy, SmallClosedFigureKeepsThreePieces) {
  TJGdata JG;
  SetPoints(JG, {{0, 0}, {9, 0}, {9, 4}, {4, 6}, {0, 4}, {0, 0}});
  for (int kind : {1, 7, 10, 13})
    for (bool arcs : {false, true}) {
      SCOPED_TRACE(std::to_string(kind) + (arcs ? " arcs" : " segments"));
      TShapeList out;
      const TCurveReport rep = DrawCurve(kRoutines[kind], IndicatedPoints(JG), TCurveParams{}, TAccuracy{true, 10, arcs}, out, true);
      ASSERT_GE(out.shapes.size(), 3u);
      // The ring closes: a shape at least two after the first comes back to one of its ends
      // (kinds that draw on over their start go on from there).
      const std::vector<TPoint> first = Ends(out.shapes.front());
      bool closes = false;
      for (std::size_t k = 2; k < out.shapes.size(); ++k)
        for (const TPoint& e : Ends(out.shapes[k]))
          for (const TPoint& f : first) closes = closes || std::hypot(e.x - f.x, e.y - f.y) < 1e-9;
      EXPECT_TRUE(closes);
      const double truth = IndependentDeviation(DenseCurvePoints(kind, JG, TCurveParams{}), out.shapes);
      EXPECT_GE(rep.deviation + 1e-9, truth);
      EXPECT_LE(rep.deviation, 10);
    }
}

// The sag of a chord from its neighbours: never below the truth, and close to it, on a circle,
// a straight line folding back at a point, and a parabola whose tip lies between two points.
TEST(Accuracy, ChordSagBoundsTheCurveBetweenTwoPoints) {
  struct Row {
    const char* name;
    TPoint a, b, c, d;
    double truth;
  };
  const double step = 0.1;  // radians along a circle of radius 10
  auto circle = [](double t) { return TPoint{10 * std::cos(t), 10 * std::sin(t)}; };
  // A parabola x = 1 - t^2, y = t sampled at t = -1.5, -0.5, 0.5, 1.5 (uniform): its tip
  // x = 1 lies between b and c, 0.25 beyond their chord x = 0.75.
  auto par = [](double t) { return TPoint{1 - t * t, t}; };
  const Row rows[] = {
      {"circle", circle(-step), circle(0), circle(step), circle(2 * step), 10 * (1 - std::cos(step / 2))},
      {"fold at a point", {0, 0}, {1, 0}, {2, 0}, {1, 0}, 0},
      {"tip between", par(-1.5), par(-0.5), par(0.5), par(1.5), 0.25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const double sag = ChordSag(&r.a, r.b, r.c, &r.d);
    EXPECT_GE(sag, r.truth - 1e-12);
    EXPECT_LE(sag, 1.05 * r.truth + 1e-12);
  }
}

}  // namespace
}  // namespace kq73::test
