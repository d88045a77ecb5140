// The out-of-memory rule outside the curve routines: for every allocation an operation makes,
// a failure there either leaves the operation's whole result or is noted where the result is
// held, and the status line then says that memory ran out. Nothing is swallowed silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_fixture.hpp"
#include "app/run_check.hpp"
#include "app/run_findings.hpp"
#include "app/status_text.hpp"
#include "support/alloc_fault.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

// Fails each allocation of op in turn (1, 2, ... until op runs without meeting the fault) and
// hands every outcome to check with whether the fault was met.
template <class Op, class Check>
void ForEachAllocation(Op op, Check check) {
  for (std::size_t at = 1;; ++at) {
    SCOPED_TRACE("allocation " + std::to_string(at));
    bool hit = false;
    {
      AllocationFault fault(at);
      op();
      hit = AllocationFaultHit();
    }
    check(hit);
    if (!hit) return;
    ASSERT_LT(at, 10000u) << "the operation never ran to its end";
  }
}

TEST(OutOfMemoryRule, TheRunCheckNotesWhatItCouldNotFinishAndTheStatusLineSaysSo) {
  TJGdata JG;
  SetPoints(JG, Wave(6));
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = 13;
  in.aText = u"0.50000000000000000";
  in.nText = u"0000000000000007";
  in.tolerance = true;
  in.tolText = u"0.5000000000000000000";
  for (int c = 0; c < 10; ++c) in.knots.push_back(u"0000000000000000" + std::u16string(1, u'0' + c));
  in.weights.assign(6, u"1.00000000000000000");
  const TRunCheck whole = CheckRun(in);
  ASSERT_FALSE(whole.outOfMemory);
  TRunCheck c;
  ForEachAllocation([&] { c = CheckRun(in); }, [&](bool hit) {
    if (!hit) {
      EXPECT_FALSE(c.outOfMemory);
      return;
    }
    // Either the failure fell where nothing of the check was lost, or it is noted.
    if (!c.outOfMemory) {
      EXPECT_EQ(c.nUsed, whole.nUsed);
      EXPECT_EQ(c.aUsed, whole.aUsed);
      EXPECT_EQ(c.tolerance.used, whole.tolerance.used);
      EXPECT_EQ(c.tolerance.fix, whole.tolerance.fix);
      return;
    }
    EXPECT_EQ(StatusText(in, c, 0, 0, nullptr), StatusCannotCompute());
    // kq73-batch's warnings begin with the same finding.
    const std::vector<TFinding> findings = CheckFindings(in, c);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().id, TFindingId::OutOfMemory);
  });
}

// A drag step that runs out of memory must not leave the curve of the point's old place under
// the point's new place: the pane shows the new curve or says that memory ran out.
TEST(OutOfMemoryRule, ADragStepShowsTheCurveOfThePointsOrSaysMemoryRanOut) {
  DialogRun run;
  run.WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}, {4, 30, 5}, {5, 40, 0}}));
  run.form.FormShow();
  const TPoint start = run.form.Preview.frame.ToPixel({20, 0});
  run.form.PickPoint(3);
  int step = 0;
  ForEachAllocation([&] { ++step, run.form.DragPointTo(3, start.x + step, start.y + 2 * step); }, [&](bool) {
    ASSERT_NE(run.view.shownPreview, nullptr);
    if (run.view.shownPreview->status == StatusCannotCompute()) return;
    const auto shown = run.view.shownPreview->polylines;
    run.form.DragPointTo(3, start.x + step, start.y + 2 * step);  // the same place, memory enough
    ASSERT_NE(run.view.shownPreview, nullptr);
    const auto& fresh = run.view.shownPreview->polylines;
    bool same = shown.size() == fresh.size();
    for (std::size_t i = 0; same && i < shown.size(); ++i) {
      same = shown[i].size() == fresh[i].size();
      for (std::size_t j = 0; same && j < shown[i].size(); ++j)
        same = shown[i][j].x == fresh[i][j].x && shown[i][j].y == fresh[i][j].y;
    }
    EXPECT_TRUE(same) << "the curve shown is not the curve of the points";
  });
  run.form.EndDrag();
}

// An entity that could not be appended would be missing from what re-emission writes: the
// command buffer is then marked failed, so OK cannot save it as if it were whole.
TEST(OutOfMemoryRule, AppendingAnEntityEitherAddsItOrMarksTheBufferFailed) {
  const std::u16string text(200, u'字');
  const struct {
    const char* name;
    void (*append)(TJGdata&, const std::u16string&);
    int TJGdata::*count;
  } cases[] = {
      {"text", [](TJGdata& g, const std::u16string& t) { g.A_Text(1, 0, 0, 10, 0, t); }, &TJGdata::EntTextN},
      {"line", [](TJGdata& g, const std::u16string&) { g.A_Line(0, 0, 10, 10); }, &TJGdata::EntLineN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model for every allocation that fails (made before the fault is armed).
    for (std::size_t at = 1;; ++at) {
      SCOPED_TRACE("allocation " + std::to_string(at));
      TJGdata model;
      bool hit = false;
      {
        AllocationFault fault(at);
        c.append(model, text);
        hit = AllocationFaultHit();
      }
      EXPECT_TRUE(model.*c.count == 1 || model.t_Mem.Failed()) << "lost without a note";
      if (!hit) break;
      ASSERT_LT(at, 10000u);
    }
  }
}

}  // namespace
}  // namespace kq73::test
