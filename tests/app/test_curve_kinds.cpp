// The per-kind rows of app/curve_kinds.hpp tell the truth: each fact is checked against what
// the kind's routine really draws, and the documentation's kinds table shows the same rows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/preview.hpp"
#include "support/curve_support.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {
namespace {

using test::SetPoints;
using test::ShapeEnds;
using test::Wave;

// What a routine drew: both ends of every shape in order, and how many lines and arcs.
struct TShapes {
  std::vector<TPoint> ends;
  int lines = 0, arcs = 0;
};

struct TRun {
  int Crv_n = 7;
  double a = 0.5;
  std::vector<std::u16string> weights;  // empty: the default grids
};

TShapes Draw(int kind, const std::vector<TPoint>& pts, const TRun& r = {}) {
  TJGdata JG;
  SetPoints(JG, pts);
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  const int N = static_cast<int>(pts.size());
  for (int c = 0; c < N + 4; ++c) in.knots.push_back(IntToTxt(c));
  in.weights = r.weights.empty() ? std::vector<std::u16string>(std::max(N, 1), u"1.0") : r.weights;
  TGridSnapshot grids(in);
  TShapeList sink;
  DrawCurve(kCurveKinds[kind].routine, IndicatedPoints(JG), TCurveParams{r.Crv_n, r.a, &grids}, sink);
  const TShapeCounts counts = sink.Counts();
  return {ShapeEnds(sink.shapes), static_cast<int>(counts.segments), static_cast<int>(counts.arcs)};
}

// The largest distance between corresponding end points (infinite when the counts differ).
double Difference(const TShapes& a, const TShapes& b) {
  if (a.ends.size() != b.ends.size()) return INFINITY;
  double d = 0;
  for (std::size_t i = 0; i < a.ends.size(); ++i)
    d = std::max({d, std::fabs(a.ends[i].x - b.ends[i].x), std::fabs(a.ends[i].y - b.ends[i].y)});
  return d;
}

std::string Name(int kind) { return "kind " + std::to_string(kind); }

// Every row names a routine of its own, so a routine finds its kind (the dialog's curve
// routines take their kind this way).
TEST(CurveKinds, EachRoutineFindsItsOwnRow) {
  for (int kind = 0; kind < kCurveKindCount; ++kind)
    EXPECT_EQ(KindOfRoutine(kCurveKinds[kind].routine), kind) << Name(kind);
  EXPECT_EQ(KindOfRoutine(nullptr), -1);
}

// What a kind reads changes what it draws; what it does not read changes nothing.
TEST(CurveKinds, ReadsWhatTheRowSays) {
  const std::vector<TPoint> pts = Wave(6, false);
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    SCOPED_TRACE(Name(kind));
    const TCurveKind& k = kCurveKinds[kind];
    const TShapes base = Draw(kind, pts);
    EXPECT_EQ(Difference(base, Draw(kind, pts, {7, 0.2, {}})) > 1e-6, k.readsA) << "a";
    EXPECT_EQ(Difference(base, Draw(kind, pts, {5, 0.5, {}})) > 1e-6, k.readsDivisions) << "divisions";
    const TRun heavy{7, 0.5, {u"1.0", u"1.0", u"4.0", u"1.0", u"1.0", u"1.0"}};
    EXPECT_EQ(Difference(base, Draw(kind, pts, heavy)) > 1e-6, k.readsGrids) << "grids";
    EXPECT_EQ(base.arcs > 0, k.drawsArcs) << "arcs";
  }
}

// A kind that closes a figure draws something else when the last point leaves point 1 by
// just more than the closing tolerance; a kind that draws the figure as it stands hardly moves.
TEST(CurveKinds, ClosesFiguresAsTheRowSays) {
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    SCOPED_TRACE(Name(kind));
    std::vector<TPoint> pts = Wave(6, true);
    const TShapes closed = Draw(kind, pts);
    pts.back().x += 2e-10;
    const TShapes open = Draw(kind, pts);
    EXPECT_EQ(Difference(closed, open) > 1e-6, kCurveKinds[kind].closesFigure);
  }
}

// A curve through its points has each of them among its end points (kind 0 draws its last
// triple as one arc, so the last inner point is left out of the test); a curve on control
// points misses inner ones.
TEST(CurveKinds, ControlPolygonWhereThePointsAreNotOnTheCurve) {
  const std::vector<TPoint> pts = Wave(7, false);
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    SCOPED_TRACE(Name(kind));
    const TShapes s = Draw(kind, pts);
    bool allOnCurve = true;
    for (std::size_t i = 1; i + 2 < pts.size(); ++i) {
      bool on = false;
      for (const TPoint& e : s.ends) on = on || (std::fabs(e.x - pts[i].x) < 1e-6 && std::fabs(e.y - pts[i].y) < 1e-6);
      allOnCurve = allOnCurve && on;
    }
    // The Bezier pieces pass through every second (third) point only.
    EXPECT_EQ(!allOnCurve, kCurveKinds[kind].controlPolygon);
  }
}

// The documentation's kinds table, one line per row of app/curve_kinds.hpp.
std::string DocsLine(int kind) {
  const TCurveKind& k = kCurveKinds[kind];
  std::vector<std::string> reads;
  if (k.readsA) reads.push_back("a");
  if (k.readsDivisions) reads.push_back("divisions");
  if (k.readsGrids) reads.push_back("knot and weight grids");
  std::string readText;
  for (const std::string& r : reads) readText += (readText.empty() ? "" : ", ") + r;
  const std::string none = "—";
  std::ostringstream s;
  s << "| " << kind << " | " << U16ToUtf8(std::u16string(k.caption)) << " | " << k.name << " | " << k.pointsOpen
    << " | " << k.pointsClosed << " | " << (readText.empty() ? none : readText) << " | "
    << (k.controlPolygon ? "control points" : "on the curve") << " | "
    << (k.pieceGroup > 0 ? std::to_string(k.pieceGroup) + "N+1" : none) << " | "
    << (k.closesFigure ? "closed curve" : "as it stands") << " | "
    << (k.drawsArcs ? "arcs and segments" : "segments") << " |";
  return s.str();
}

TEST(CurveKinds, DocumentationTableShowsTheRows) {
  std::ifstream f(KQ73_DOCS "/exchange-format.md");
  ASSERT_TRUE(f) << "docs/exchange-format.md is missing";
  std::vector<std::string> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(f, line)) {
    if (line.rfind("| kind | caption |", 0) == 0) {
      inTable = true;
      std::getline(f, line);  // the separator
      continue;
    }
    if (inTable && line.rfind("|", 0) != 0) break;
    if (inTable) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCurveKindCount)) << "the kinds table";
  for (int kind = 0; kind < kCurveKindCount; ++kind) EXPECT_EQ(rows[kind], DocsLine(kind));
}

}  // namespace
}  // namespace kq73
