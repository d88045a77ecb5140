// The edits of one figure's points: each either changes the list as asked or leaves it whole.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/point_edits.hpp"

namespace kq73::test {
namespace {

using R = TPointEditResult;

// The last point differs from the first, which makes this run open: an edit of point 1 or point 4
// must leave the other end alone.
TPointList Open4() { return {{0, 0}, {10, 0}, {20, 10}, {30, 0}}; }
// Closed means that the last entry repeats the first, so these four entries are three corners. An
// edit of entry 1 or entry 4 has to change both ends, or the figure would come open.
TPointList Closed4() { return {{0, 0}, {10, 0}, {10, 10}, {0, 0}}; }
// Builds runs at the size limit. The x values rise without repeating, so the run is open for every
// n above 1: Many(98) ends at (97, 1) and Many(99) at (98, 2), neither of which is the first point
// (0, 0).
TPointList Many(int n) {
  TPointList p;
  for (int k = 0; k < n; ++k) p.push_back({static_cast<double>(k), static_cast<double>(k % 3)});
  return p;
}

void ExpectPoints(const TPointList& actual, const TPointList& expected) {
  // A fatal failure here leaves only this helper, before the loop could index past the end of the
  // shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Compared exactly, without a tolerance: the edits are expected to carry coordinates over
    // unchanged, never to recompute them. The message counts from 1, as the edits do.
    EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i + 1;
    EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i + 1;
  }
}

TEST(PointEdits, EachEditChangesTheListAsAskedOrLeavesItWhole) {
  struct Case {
    const char* name;
    TPointList before;
    // A plain function pointer is enough because the lambdas capture nothing; each row's point
    // number and coordinates are written inside its lambda.
    R (*edit)(TPointList&);
    R result;
    TPointList after;  // ignored when the edit is refused: the list must stay as before
  } cases[] = {
      {"move an inner point", Open4(), [](TPointList& p) { return MovePoint(p, 2, {5, 5}); }, R::Done,
       {{0, 0}, {5, 5}, {20, 10}, {30, 0}}},
      {"move the last point of an open run", Open4(), [](TPointList& p) { return MovePoint(p, 4, {40, 1}); }, R::Done,
       {{0, 0}, {10, 0}, {20, 10}, {40, 1}}},
      {"move point 1 of a closed run moves its repeat", Closed4(),
       [](TPointList& p) { return MovePoint(p, 1, {-1, -1}); }, R::Done, {{-1, -1}, {10, 0}, {10, 10}, {-1, -1}}},
      {"move the closing point moves point 1", Closed4(), [](TPointList& p) { return MovePoint(p, 4, {2, 2}); },
       R::Done, {{2, 2}, {10, 0}, {10, 10}, {2, 2}}},
      {"move point 0", Open4(), [](TPointList& p) { return MovePoint(p, 0, {1, 1}); }, R::NoSuchPoint, {}},
      {"move point N+1", Open4(), [](TPointList& p) { return MovePoint(p, 5, {1, 1}); }, R::NoSuchPoint, {}},
      {"move to infinity", Open4(), [](TPointList& p) { return MovePoint(p, 2, {std::numeric_limits<double>::infinity(), 0}); }, R::NotAPoint, {}},
      {"insert before point 1", Open4(), [](TPointList& p) { return InsertPoint(p, 1, {-10, 0}); }, R::Done,
       {{-10, 0}, {0, 0}, {10, 0}, {20, 10}, {30, 0}}},
      {"insert in the middle", Open4(), [](TPointList& p) { return InsertPoint(p, 3, {15, 5}); }, R::Done,
       {{0, 0}, {10, 0}, {15, 5}, {20, 10}, {30, 0}}},
      {"insert after the last point", Open4(), [](TPointList& p) { return InsertPoint(p, 5, {40, 0}); }, R::Done,
       {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 0}}},
      {"insert beyond N+1", Open4(), [](TPointList& p) { return InsertPoint(p, 6, {40, 0}); }, R::NoSuchPoint, {}},
      {"insert into 99 points", Many(99), [](TPointList& p) { return InsertPoint(p, 2, {0.5, 0}); },
       R::TooManyPoints, {}},
      {"delete an inner point", Open4(), [](TPointList& p) { return DeletePoint(p, 2); }, R::Done,
       {{0, 0}, {20, 10}, {30, 0}}},
      {"delete point 1 of an open run", Open4(), [](TPointList& p) { return DeletePoint(p, 1); }, R::Done,
       {{10, 0}, {20, 10}, {30, 0}}},
      {"delete point 1 of a closed run keeps it closed", Closed4(), [](TPointList& p) { return DeletePoint(p, 1); },
       R::Done, {{10, 0}, {10, 10}, {10, 0}}},
      {"delete the closing point keeps it closed", Closed4(), [](TPointList& p) { return DeletePoint(p, 4); },
       R::Done, {{10, 0}, {10, 10}, {10, 0}}},
      {"delete the only point", {{3, 4}}, [](TPointList& p) { return DeletePoint(p, 1); }, R::Done, {}},
      {"delete from no points", {}, [](TPointList& p) { return DeletePoint(p, 1); }, R::NoSuchPoint, {}},
      {"close an open run", Open4(), [](TPointList& p) { return CloseFigure(p); }, R::Done,
       {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {0, 0}}},
      {"close a closed run", Closed4(), [](TPointList& p) { return CloseFigure(p); }, R::Done, Closed4()},
      {"close one point", {{3, 4}}, [](TPointList& p) { return CloseFigure(p); }, R::TooFewToClose, {}},
      {"close 98 points", Many(98), [](TPointList& p) { return CloseFigure(p); }, R::Done, [] {
         // 98 points plus the repeated first make 99, the longest list accepted here; the next row
         // starts at 99 and is refused.
         TPointList p = Many(98);
         p.push_back(p.front());
         return p;
       }()},
      {"close 99 points", Many(99), [](TPointList& p) { return CloseFigure(p); }, R::TooManyToClose, {}},
      {"open a closed run", Closed4(), [](TPointList& p) { return OpenFigure(p); }, R::Done,
       {{0, 0}, {10, 0}, {10, 10}}},
      {"open a run closed twice over", {{0, 0}, {5, 5}, {0, 0}, {0, 0}}, [](TPointList& p) { return OpenFigure(p); },
       R::Done, {{0, 0}, {5, 5}}},
      {"open an open run", Open4(), [](TPointList& p) { return OpenFigure(p); }, R::Done, Open4()},
  };
  for (const Case& c : cases) {
    // All rows share the same assertions, so the name is what tells which row failed, also for
    // failures inside ExpectPoints.
    SCOPED_TRACE(c.name);
    // The edit works on a copy, since a refused edit is compared with the row's untouched list.
    TPointList pts = c.before;
    // Not fatal, so the points are still compared when the result code is wrong.
    EXPECT_EQ(c.edit(pts), c.result);
    ExpectPoints(pts, c.result == R::Done ? c.after : c.before);
  }
}

TEST(PointEdits, AddedPointGoesBetweenItsNearestNeighbours) {
  struct Case {
    const char* name;
    TPointList pts;
    TPoint q;
    // The 1-based number the added point would get, from 1 to N+1. For (15, 6) the line from (10,
    // 0) to (20, 10) is about 0.7 away and the other two more than 6, so the point goes between
    // points 2 and 3 and becomes number 3.
    int k;
  } cases[] = {
      {"on the first line", Open4(), {5, 0}, 2},
      {"near the middle line", Open4(), {15, 6}, 3},
      {"on the last line", Open4(), {25, 5}, 4},
      {"before point 1 of an open run", Open4(), {-5, 0}, 1},
      {"after the last point of an open run", Open4(), {35, -5}, 5},
      {"on the closing line of a closed run", Closed4(), {5, 5}, 4},
      {"before point 1 of a closed run: on its closing line", Closed4(), {-1, -1}, 2},
      {"one point", {{0, 0}}, {5, 5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InsertPosition(c.pts, c.q), c.k);
  }
}

}  // namespace
}  // namespace kq73::test
