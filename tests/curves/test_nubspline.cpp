// Kind 10: the chord-length cubic B-spline through the points, natural when open and periodic
// when closed, checked against an independent second-derivative spline at several scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/spline_reference.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

const std::vector<TPoint> kOpen = {{0, 0},     {0.3, 0.8}, {1.1, 1.0}, {1.5, 0.2},
                                   {2.6, 0.4}, {2.9, 1.3}, {4.0, 1.1}};
const std::vector<TPoint> kClosed = {{0, 0},     {1, 0.2},   {1.8, 1.1}, {1.2, 2.0},
                                     {0.1, 1.6}, {-0.4, 0.7}, {0, 0}};

bool Closed(const std::vector<TPoint>& p) {
  return p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y;
}

// What the kind should write: per span, the spline at the span's start and at equal steps of
// its chord, the last step ending exactly on the next point.
std::vector<Seg> Expected(const std::vector<TPoint>& p, int divisions) {
  const auto s = ChordParams(p);
  const PlaneSpline sp(p, s, Closed(p) ? Ends::Periodic : Ends::Natural);
  std::vector<Seg> out;
  for (std::size_t j = 0; j + 1 < p.size(); ++j) {
    TPoint prev = sp(s[j]);
    for (int k = 1; k <= divisions; ++k) {
      const TPoint q = k == divisions ? p[j + 1] : sp(s[j] + (s[j + 1] - s[j]) * k / divisions);
      out.push_back({prev.x, prev.y, q.x, q.y});
      prev = q;
    }
  }
  return out;
}

std::vector<Seg> Draw(const std::vector<TPoint>& p, int divisions) {
  TCurveParams prm;
  prm.Crv_n = divisions;
  return RunCurve(CrvNUBSplineFit, p, prm);
}

struct Figure {
  const char* name;
  std::vector<TPoint> pts;
};

const Figure kFigures[] = {
    {"open", kOpen}, {"closed", kClosed}, {"closed A, B, A", {{1, 1}, {5, 3}, {1, 1}}}};

TEST(NUBSplineFit, FollowsTheChordLengthSplineThroughThePoints) {
  for (const auto& f : kFigures)
    for (int divisions : {1, 7, 50}) {
      SCOPED_TRACE(std::string(f.name) + " n=" + std::to_string(divisions));
      ExpectSegmentsNear(Draw(f.pts, divisions), Expected(f.pts, divisions),
                         1e-9 * FigureSize(f.pts));
    }
}

// Jw_cad drawings are in millimetres at full size: the same figure must give the same curve
// from a tiny detail to a road kilometres long.
TEST(NUBSplineFit, DrawsTheSameCurveAtEveryDrawingScale) {
  for (const auto& f : kFigures) {
    const auto unit = Draw(f.pts, 7);
    for (double scale : {1e-3, 1.0, 1e3, 1e6, 1e7}) {
      SCOPED_TRACE(std::string(f.name) + " scale " + std::to_string(scale));
      const auto pts = Scaled(f.pts, scale);
      const double tol = 1e-9 * FigureSize(pts);
      const auto got = Draw(pts, 7);
      ExpectSegmentsNear(got, Scaled(unit, scale), tol);
      ExpectSegmentsNear(got, Expected(pts, 7), tol);
    }
  }
}

TEST(NUBSplineFit, EverySpanHasCrvNSegmentsAndEndsExactlyOnItsPoint) {
  for (const auto& f : kFigures) {
    SCOPED_TRACE(f.name);
    const int divisions = 9;
    const auto segs = Draw(f.pts, divisions);
    ASSERT_EQ(segs.size(), (f.pts.size() - 1) * divisions);
    for (std::size_t j = 1; j < f.pts.size(); ++j) {
      const Seg& last = segs[j * divisions - 1];
      EXPECT_EQ(last.x2, f.pts[j].x) << "span " << j;
      EXPECT_EQ(last.y2, f.pts[j].y) << "span " << j;
    }
  }
}

TEST(NUBSplineFit, TwoPointsGiveTheSegmentInEqualPieces) {
  const std::vector<TPoint> p = {{1, 2}, {4, 6}};
  const auto segs = Draw(p, 5);
  ASSERT_EQ(segs.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(segs[k].x1, 1 + 3 * k / 5.0, 1e-12);
    EXPECT_NEAR(segs[k].y1, 2 + 4 * k / 5.0, 1e-12);
  }
  EXPECT_EQ(segs.back().x2, 4);
  EXPECT_EQ(segs.back().y2, 6);
}

TEST(NUBSplineFit, OneDivisionGivesThePolylineThroughThePoints) {
  for (const auto& f : kFigures) {
    SCOPED_TRACE(f.name);
    ExpectSegmentsNear(Draw(f.pts, 1), Chain(f.pts), 1e-12);
  }
}

// Coincident consecutive points would give two equal rows of the system; they count as one
// point, so the curve is the one through the distinct points and never holds a NaN.
TEST(NUBSplineFit, CoincidentConsecutivePointsCountAsOne) {
  const TPoint A{0, 0}, B{1, 1}, C{2, 0}, D{3, 1.5};
  struct Case {
    const char* name;
    std::vector<TPoint> given, distinct;
  } cases[] = {
      {"inner pair", {A, B, B, C, D}, {A, B, C, D}},
      {"first pair", {A, A, B, C, D}, {A, B, C, D}},
      {"last pair", {A, B, C, D, D}, {A, B, C, D}},
      {"three in a row", {A, B, B, B, C}, {A, B, C}},
      {"closed", {A, B, C, C, D, A}, {A, B, C, D, A}},
      {"closed through its start", {A, A, B, C, A}, {A, B, C, A}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Draw(c.given, 7);
    EXPECT_TRUE(AllFinite(got));
    ExpectSegmentsNear(got, Draw(c.distinct, 7), 1e-12);
    ExpectSegmentsNear(got, Expected(c.distinct, 7), 1e-9 * FigureSize(c.distinct));
  }
}

// The last span's samples come within 1e-10 of its end parameter when its chord is a tiny part
// of the whole; they must still be evaluated in that span (not at the origin). A chord of 1e-8
// of the whole makes the end row of the system large, so the solve itself is good to about
// 1e-9 of the size here, a little less than for even spacing.
TEST(NUBSplineFit, ShortLastChordKeepsTheSamplesOnTheCurve) {
  const std::vector<TPoint> p = {{100, 100}, {400, 500}, {800, 300}, {1100, 700}, {1100.00001, 700}};
  for (int divisions : {300, 1000}) {
    SCOPED_TRACE(divisions);
    const auto got = Draw(p, divisions);
    ExpectSegmentsNear(got, Expected(p, divisions), 1e-8 * FigureSize(p));
  }
}

}  // namespace
}  // namespace kq73::test
