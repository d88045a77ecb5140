// CheckRun: what OK will do with the dialog's input (points needed per kind, figure, values
// replaced, NURBS grid warnings), and the status line the preview shows from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/preview.hpp"
#include "support/curve_support.hpp"
#include "app/status_text.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

// n distinct points on a wavy line; closed repeats point 1 at the end (n + 1 points then).
std::vector<TPoint> Wave(int n, bool closed) {
  std::vector<TPoint> pts;
  for (int k = 0; k < n; ++k) pts.push_back({100.0 * k, k % 2 == 0 ? 0.0 : 70.0 + 10 * k});
  if (closed) pts.push_back(pts.front());
  return pts;
}

// Default grids as the dialog fills them for N points.
void DefaultGrids(TRunInput& in, int N) {
  in.knots.clear();
  for (int c = 0; c < N + 4; ++c) in.knots.push_back(IntToTxt(c));
  in.weights.assign(std::max(N, 1), u"1.0");
}

// The minimum points of every kind agree with the routines: with fewer, nothing is written;
// with as many, something is. Open figures of 0..6 distinct points, closed ones of 1..5
// distinct points (plus the closing point).
TEST(RunCheck, PointsNeededMatchesWhatTheRoutinesDraw) {
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    for (bool closed : {false, true}) {
      for (int distinct = closed ? 1 : 0; distinct <= 6; ++distinct) {
        SCOPED_TRACE("kind " + std::to_string(kind) + (closed ? " closed " : " open ") + std::to_string(distinct));
        TJGdata JG;
        const std::vector<TPoint> pts = Wave(distinct, closed);
        test::SetPoints(JG, pts);
        TRunInput in;
        in.figures = {IndicatedPoints(JG)};
        in.kind = kind;
        DefaultGrids(in, static_cast<int>(pts.size()));
        TPreview p;
        BuildPreview(in, 360, 366, p);
        const TRunCheck& c = p.check;
        EXPECT_EQ(c.pointCount, static_cast<int>(pts.size()));
        EXPECT_EQ(c.closed, closed && pts.size() >= 2);
        EXPECT_EQ(c.allPointsEqual, closed && distinct == 1);
        const bool drawn = p.segmentCount + p.arcCount > 0;
        if (c.tooFewPoints || c.allPointsEqual)
          EXPECT_FALSE(drawn);
        else
          EXPECT_TRUE(drawn) << "needs " << c.pointsNeeded;
        // One point short of the minimum draws nothing.
        EXPECT_EQ(c.tooFewPoints, c.pointCount < c.pointsNeeded);
      }
    }
  }
}

TEST(RunCheck, NeededPointsPerKindAndFigure) {
  const int open[kCurveKindCount] = {3, 2, 2, 3, 4, 2, 2, 4, 2, 2, 2, 2, 2, 3};
  const int closed[kCurveKindCount] = {4, 3, 3, 3, 4, 3, 3, 4, 3, 3, 3, 3, 3, 3};
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    EXPECT_EQ(PointsNeeded(kind, false), open[kind]) << kind;
    EXPECT_EQ(PointsNeeded(kind, true), closed[kind]) << kind;
  }
}

// Kinds 3 and 4 draw one piece per group of 2 (3) further points; the points after the last
// complete group are left out.
TEST(RunCheck, BezierPiecesLeaveOutTrailingPoints) {
  struct Case {
    int kind, points, leftOut;
  } cases[] = {{3, 3, 0}, {3, 4, 1}, {3, 5, 0}, {3, 8, 1}, {4, 4, 0}, {4, 5, 1}, {4, 6, 2}, {4, 7, 0},
               {3, 2, 0}, {4, 3, 0}};  // too few: nothing to leave out
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.points));
    TJGdata JG;
    test::SetPoints(JG, Wave(c.points, false));
    TRunInput in;
    in.figures = {IndicatedPoints(JG)};
    in.kind = c.kind;
    EXPECT_EQ(CheckRun(in).pointsLeftOut, c.leftOut);
  }
}

// The values OK takes from the edit boxes, full-width forms included: a outside 0..1 (or
// not a number at all, which reads as 0) and divisions outside 1..10000 (or unreadable).
TEST(RunCheck, ValuesAsOkCorrectsThem) {
  struct Case {
    std::u16string a;
    double aUsed;
    TValueFix aFix;
    std::u16string n;
    int nUsed;
    TValueFix nFix;
  } cases[] = {
      {u"0.3", 0.3, TValueFix::None, u"12", 12, TValueFix::None},
      {u"1", 1, TValueFix::None, u"1", 1, TValueFix::None},
      {u"0", 0, TValueFix::None, u"10000", 10000, TValueFix::None},
      {u"1.5", 0.5, TValueFix::OutOfRange, u"10001", 7, TValueFix::OutOfRange},
      {u"-0.1", 0.5, TValueFix::OutOfRange, u"0", 7, TValueFix::OutOfRange},
      {u"abc", 0, TValueFix::Unreadable, u"abc", 7, TValueFix::Unreadable},
      {u"", 0, TValueFix::Unreadable, u"", 7, TValueFix::Unreadable},
      {u"0.5x", 0, TValueFix::Unreadable, u"2.5", 7, TValueFix::Unreadable},
      {u"1e400", 0, TValueFix::Unreadable, u"99999999999", 7, TValueFix::Unreadable},
      {u"０．２５", 0.25, TValueFix::None, u"５０", 50, TValueFix::None},
      {u"  .5", 0.5, TValueFix::None, u"$10", 16, TValueFix::None},
      {u"5e-1", 0.5, TValueFix::None, u"-3", 7, TValueFix::OutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U16ToUtf8(c.a) + " / " + U16ToUtf8(c.n));
    TRunInput in;
    in.aText = c.a;
    in.nText = c.n;
    const TRunCheck r = CheckRun(in);
    EXPECT_EQ(r.aUsed, c.aUsed);
    EXPECT_EQ(r.aFix, c.aFix);
    EXPECT_EQ(r.nUsed, c.nUsed);
    EXPECT_EQ(r.nFix, c.nFix);
  }
}

TEST(RunCheck, KindsAndWhatTheyRead) {
  for (int kind = -1; kind <= kCurveKindCount; ++kind) {
    TRunInput in;
    in.kind = kind;
    const TRunCheck c = CheckRun(in);
    const int used = kind >= 0 && kind < kCurveKindCount ? kind : 0;  // none selected: OK draws kind 0
    EXPECT_EQ(c.kind, used);
    EXPECT_EQ(c.kindReadsA, used == 1);
    EXPECT_EQ(c.kindReadsN, used != 0);
    EXPECT_EQ(c.kindReadsGrids, used == 13);
  }
}

// NURBS grid warnings as OK will use the cells: the first decreasing knot among the columns
// the curve reads, the first weight of 0 or less, and the closing weight of a closed figure
// that OK replaces by w0.
TEST(RunCheck, NurbsGridWarnings) {
  struct Case {
    const char* name;
    int distinct;
    bool closed;
    std::vector<std::pair<int, std::u16string>> knots, weights;
    int knotAt, weightAt, closingAt;
  } cases[] = {
      {"defaults", 5, false, {}, {}, -1, -1, -1},
      {"decreasing", 5, false, {{4, u"2.5"}}, {}, 4, -1, -1},
      {"equalKnotsAreFine", 5, false, {{4, u"3"}}, {}, -1, -1, -1},
      {"fullWidthKnot", 5, false, {{4, u"２．５"}}, {}, 4, -1, -1},
      {"unreadableKnotReadsZero", 5, false, {{2, u"x"}}, {}, 2, -1, -1},
      {"weightZero", 5, false, {}, {{2, u"0"}}, -1, 2, -1},
      {"weightNegative", 5, false, {}, {{4, u"-1"}}, -1, 4, -1},
      {"weightUnreadable", 5, false, {}, {{1, u"a"}}, -1, 1, -1},
      // Three points make a quadratic, which never reads t6.
      {"quadraticIgnoresT6", 3, false, {{6, u"-5"}}, {}, -1, -1, -1},
      {"quadraticReadsT5", 3, false, {{5, u"-5"}}, {}, 5, -1, -1},
      // Closed: the closing point's weight becomes w0's when the two differ.
      {"closedSameWeights", 4, true, {}, {}, -1, -1, -1},
      {"closedW0Differs", 4, true, {}, {{0, u"2"}}, -1, -1, 4},
      {"closedZeroLastIsReplaced", 4, true, {}, {{4, u"0"}}, -1, -1, 4},
      {"closedZeroFirstCounts", 4, true, {}, {{0, u"0"}}, -1, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata JG;
    const std::vector<TPoint> pts = Wave(c.distinct, c.closed);
    test::SetPoints(JG, pts);
    TRunInput in;
    in.figures = {IndicatedPoints(JG)};
    in.kind = 13;
    DefaultGrids(in, static_cast<int>(pts.size()));
    for (const auto& [col, text] : c.knots) in.knots.at(col) = text;
    for (const auto& [col, text] : c.weights) in.weights.at(col) = text;
    const TRunCheck r = CheckRun(in);
    EXPECT_EQ(r.decreasingKnotAt, c.knotAt);
    EXPECT_EQ(r.nonPositiveWeightAt, c.weightAt);
    EXPECT_EQ(r.closingWeightFromFirst, c.closingAt);
    in.kind = 12;  // other kinds do not read the grids
    const TRunCheck other = CheckRun(in);
    EXPECT_EQ(other.decreasingKnotAt, -1);
    EXPECT_EQ(other.nonPositiveWeightAt, -1);
    EXPECT_EQ(other.closingWeightFromFirst, -1);
  }
}

// ---------------------------------------------------------------------------------------
// The status line.

struct StatusCase {
  const char* name;
  std::vector<TPoint> pts;
  int kind;
  std::u16string a, n;
  std::vector<std::pair<int, std::u16string>> knots, weights;
  std::u16string expected;
};

TEST(StatusLine, TellsWhatOkWritesOrWhyNothing) {
  const std::vector<TPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const StatusCase cases[] = {
      {"noPoints", {}, 1, u"0.5", u"7", {}, {}, u"指示点がありません：Jw_cad で点を指示してください"},
      {"tooFewForWindows", Wave(3, false), 7, u"0.5", u"7", {}, {}, u"指示点 3 点：この曲線には 4 点以上必要です"},
      {"tooFewForArcs", Wave(2, false), 0, u"0.5", u"7", {}, {}, u"指示点 2 点：この曲線には 3 点以上必要です"},
      {"onePoint", Wave(1, false), 1, u"0.5", u"7", {}, {}, u"指示点 1 点：この曲線には 2 点以上必要です"},
      {"allEqual", {{5, 5}, {5, 5}, {5, 5}}, 11, u"0.5", u"7", {}, {},
       u"指示点 3 点がすべて同じ位置です：何も描かれません"},
      {"closed", square, 8, u"0.5", u"7", {}, {}, u"指示点 5 点・閉図形：線分 35 本・最大誤差 約 0.034 mm"},
      {"openWithHint", Wave(3, false), 1, u"0.5", u"7", {}, {},
       u"指示点 3 点・開図形：線分 14 本・最大誤差 約 0.82 mm　「閉じる」にチェックすると閉図形になります"},
      // The Bezier pieces and the arcs make no closed curve of their own: no hint.
      {"bezierLeftOut", Wave(4, false), 3, u"0.5", u"7", {}, {}, u"指示点 4 点・開図形：線分 7 本・最大誤差 約 1.2 mm　最後の 1 点は使われません"},
      {"arcs", {{0, 0}, {100, 100}, {200, 0}, {300, -50}}, 0, u"0.5", u"7", {}, {}, u"指示点 4 点・開図形：円弧 2 個・最大誤差 約 0 mm"},
      // A straight triple is written as a segment.
      {"arcAndSegment", {{0, 0}, {100, 100}, {200, 0}, {300, -100}}, 0, u"0.5", u"7", {}, {},
       u"指示点 4 点・開図形：円弧 1 個・線分 1 本・最大誤差 約 0 mm"},
      {"arcsAndLine", {{0, 0}, {100, 0}, {200, 0}}, 0, u"0.5", u"7", {}, {}, u"指示点 3 点・開図形：線分 1 本・最大誤差 約 0 mm"},
      {"aOutOfRange", square, 1, u"1.5", u"7", {}, {}, u"指示点 5 点・閉図形：線分 28 本・最大誤差 約 0.056 mm　a=1.5 は範囲外：0.5 を使います"},
      {"aUnreadable", square, 1, u"abc", u"7", {}, {}, u"指示点 5 点・閉図形：線分 28 本・最大誤差 約 0 mm　a を数値として読めません：0 を使います"},
      // Only the cardinal spline reads a.
      {"aIgnoredByOtherKinds", square, 2, u"1.5", u"7", {}, {}, u"指示点 5 点・閉図形：線分 28 本・最大誤差 約 0.032 mm"},
      {"nOutOfRange", square, 2, u"0.5", u"20000", {}, {}, u"指示点 5 点・閉図形：線分 28 本・最大誤差 約 0.032 mm　分割数 20000 は範囲外：7 を使います"},
      {"nFullWidthOutOfRange", square, 2, u"0.5", u" ０", {}, {}, u"指示点 5 点・閉図形：線分 28 本・最大誤差 約 0.032 mm　分割数 0 は範囲外：7 を使います"},
      {"nUnreadable", square, 2, u"0.5", u"2.5", {}, {}, u"指示点 5 点・閉図形：線分 28 本・最大誤差 約 0.032 mm　分割数を整数として読めません：7 を使います"},
      {"nIgnoredByArcs", {{0, 0}, {100, 100}, {200, 0}}, 0, u"0.5", u"0", {}, {}, u"指示点 3 点・開図形：円弧 1 個・最大誤差 約 0 mm"},
      // Both notes while they fit the line.
      {"aAndNBoth", Wave(3, false), 1, u"2", u"0", {}, {}, u"指示点 3 点・開図形：線分 14 本・最大誤差 約 0.82 mm　a=2 は範囲外：0.5 を使います　分割数 0 は範囲外：7 を使います"},
      {"knotsDecreasing", Wave(5, false), 13, u"0.5", u"2", {{3, u"1"}}, {},
       u"指示点 5 点・開図形：線分 8 本・最大誤差 約 54 mm　ノット t3 が t2 より小さくなっています　「閉じる」にチェックすると閉図形になります"},
      {"weightZero", Wave(5, false), 13, u"0.5", u"2", {}, {{2, u"0"}}, u"指示点 5 点・開図形：線分 8 本・最大誤差 約 2.6 mm　重み w2 が 0 以下です　「閉じる」にチェックすると閉図形になります"},
      {"closedNurbsW0", square, 13, u"0.5", u"2", {}, {{0, u"2"}},
       u"指示点 5 点・閉図形：線分 8 本・最大誤差 約 0.44 mm　閉図形のため OK で w4 を w0 と同じ値にします"},
      {"tooFewWithNote", Wave(2, false), 7, u"0.5", u"0", {}, {},
       u"指示点 2 点：この曲線には 4 点以上必要です　分割数 0 は範囲外：7 を使います"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata JG;
    test::SetPoints(JG, c.pts);
    TRunInput in;
    in.figures = {IndicatedPoints(JG)};
    in.kind = c.kind;
    in.aText = c.a;
    in.nText = c.n;
    DefaultGrids(in, static_cast<int>(c.pts.size()));
    for (const auto& [col, text] : c.knots) in.knots.at(col) = text;
    for (const auto& [col, text] : c.weights) in.weights.at(col) = text;
    TPreview p;
    BuildPreview(in, 360, 366, p);
    EXPECT_EQ(U16ToUtf8(p.status), U16ToUtf8(c.expected));
    EXPECT_LE(StatusWidthUnits(p.status), kStatusMaxUnits);
  }
}

// Notes beyond the first stay off a line that has no room for them.
TEST(StatusLine, FurtherNotesOnlyWhereTheyFit) {
  TJGdata JG;
  test::SetPoints(JG, Wave(5, false));
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = 13;
  in.nText = u"99999";
  DefaultGrids(in, 5);
  in.knots[3] = u"1";
  in.weights[2] = u"0";
  TPreview p;
  BuildPreview(in, 360, 366, p);
  EXPECT_EQ(U16ToUtf8(p.status), U16ToUtf8(u"指示点 5 点・開図形：線分 28 本・最大誤差 約 12 mm　分割数 99999 は範囲外：7 を使います　ノット t3 が t2 より小さくなっています"));
  EXPECT_EQ(p.check.decreasingKnotAt, 3);
  EXPECT_EQ(p.check.nonPositiveWeightAt, 2);
}

// A selection's points are its chains' points, not points the user indicated: the first
// sentence and the reasons for drawing nothing say so, for one chain and for several.
TEST(StatusLine, ASelectionSpeaksOfItsChainsPoints) {
  const std::vector<TPoint> wave = Wave(5, false), segment = {{0, 0}, {100, 0}};
  const std::vector<TPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const struct {
    const char* name;
    std::vector<std::vector<TPoint>> chains;
    int kind;
    std::u16string expected;
  } cases[] = {
      {"oneChain", {wave}, 2, u"連続線の点 5 個・開図形：線分 28 本・最大誤差 約 0.81 mm　「閉じる」にチェックすると閉図形になります"},
      {"closedChain", {square}, 2, u"連続線の点 5 個・閉図形：線分 28 本・最大誤差 約 0.032 mm"},
      {"severalChains", {wave, square}, 2, u"連続線 2 本の点 計 10 個：線分 56 本・最大誤差 約 0.81 mm　「閉じる」にチェックすると閉図形になります"},
      {"tooFew", {segment}, 7, u"連続線の点 2 個：この曲線には 4 点以上必要です"},
      // The other chains are drawn; the first is not, and the note says which.
      {"firstTooFew", {segment, wave}, 7,
       u"連続線 2 本の点 計 7 個：線分 42 本・最大誤差 約 0.45 mm　1 本目の連続線の点 2 個：この曲線には 4 点以上必要です"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunInput in;
    for (const std::vector<TPoint>& chain : c.chains) in.figures.push_back(chain);
    in.kind = c.kind;
    in.aText = u"0.5";
    in.nText = u"7";
    in.selection.active = true;
    in.selection.chains = static_cast<int>(c.chains.size());
    for (const std::vector<TPoint>& chain : c.chains) in.selection.points += static_cast<int>(chain.size());
    DefaultGrids(in, static_cast<int>(c.chains.front().size()));
    TPreview p;
    BuildPreview(in, 360, 366, p);
    EXPECT_EQ(U16ToUtf8(p.status), U16ToUtf8(c.expected));
    EXPECT_EQ(U16ToUtf8(p.status).find("指示点"), std::string::npos);
  }
}

TEST(StatusLine, WidthCountsFullWidthCharactersTwice) {
  EXPECT_EQ(StatusWidthUnits(u"ab1"), 3);
  EXPECT_EQ(StatusWidthUnits(u"線分"), 4);
  EXPECT_EQ(StatusWidthUnits(u"ｱｲ"), 2);  // half-width katakana
  EXPECT_EQ(StatusWidthUnits(u"　"), 2);
}

}  // namespace
}  // namespace kq73
