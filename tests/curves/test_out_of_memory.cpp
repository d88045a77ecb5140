// Out of memory part-way through a curve: for every kind and every allocation its run makes, a
// failure there either leaves the complete curve or marks the command buffer failed, so that
// nothing partial is ever saved as a complete curve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/preview.hpp"
#include "support/alloc_fault.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

// Six points (closed or not) and grid cells long enough to be allocated when read.
struct TCase {
  const char* name;
  bool closed;
};

std::vector<TPoint> Points(bool closed) {
  std::vector<TPoint> pts = {{0, 0}, {40, 30}, {90, -10}, {130, 50}, {170, 0}, {220, 40}};
  if (closed) pts.push_back(pts.front());
  return pts;
}

TRunInput Grids(int n) {
  TRunInput in;
  for (int c = 0; c < n + 4; ++c) in.knots.push_back(u"000000000000000" + std::u16string(1, u'0' + c % 10));
  in.weights.assign(n, u"1.00000000000000000");
  return in;
}

// The exchange bytes of one run, with the at-th allocation failing (0: none). hit tells
// whether the fault was met.
std::string DrawWithFault(int kind, const std::vector<TPoint>& pts, std::size_t at, bool& hit, bool& finished) {
  TJGdata JG;
  SetPoints(JG, pts);
  JG.S_Init();
  TGridSnapshot grids(Grids(static_cast<int>(pts.size())));
  TWriterSink sink(JG);
  const TPointList figure = IndicatedPoints(JG);
  {
    AllocationFault fault(at);
    finished = DrawCurve(kCurveKinds[kind].routine, figure, TCurveParams{5, 0.5, &grids}, sink);
    hit = AllocationFaultHit();
  }
  return JG.OutputBytes();
}

TEST(CurveOutOfMemory, NoKindSavesAPartialCurve) {
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    for (bool closed : {false, true}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (closed ? " closed" : " open"));
      const std::vector<TPoint> pts = Points(closed);
      bool hit = false, finished = false;
      const std::string complete = DrawWithFault(kind, pts, 0, hit, finished);
      ASSERT_TRUE(finished);
      ASSERT_FALSE(complete.empty());
      for (std::size_t at = 1;; ++at) {
        const std::string bytes = DrawWithFault(kind, pts, at, hit, finished);
        if (!hit) {
          EXPECT_EQ(bytes, complete);  // the fault lay beyond the run's last allocation
          break;
        }
        // Either the failure changed nothing, or nothing can be saved.
        if (!bytes.empty()) {
          EXPECT_EQ(bytes, complete) << "a partial curve after allocation " << at;
        }
        if (!finished) {
          EXPECT_TRUE(bytes.empty()) << "an unfinished curve left savable at allocation " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kq73::test
