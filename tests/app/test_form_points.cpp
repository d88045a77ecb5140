// Point editing through the dialog's logic: each edit changes the points, the grids, the
// preview and what OK writes alike; undo and redo walk every change since the dialog opened.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form_fixture.hpp"
#include "curves/shape_list.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

const std::vector<HP> kFive = {{1, 0, 0}, {2, 10, 5}, {3, 20, 0}, {4, 30, 5}, {5, 40, 0}};

using Act = std::function<void(TForm1&, FakeView&)>;

struct Step {
  const char* name;
  Act act;
  TPointList points;  // the points after the step
};

void Type(TForm1& form, FakeView& view, int box, const std::u16string& text) {
  view.edits[box].clear();
  for (char16_t ch : text) {
    view.edits[box] += ch;
    form.InputChanged();
  }
}

void CheckClosed(TForm1& form, FakeView& view, bool closed) {
  view.checks[static_cast<int>(TCheckBox::Closed)] = closed;
  form.InputChanged();
}

// The steps of one dialog session on kFive with kind 1, in order.
std::vector<Step> Session() {
  const TPointList p0 = {{0, 0}, {10, 5}, {20, 0}, {30, 5}, {40, 0}};
  const TPointList p1 = {{0, 0}, {10, 5}, {20, -5}, {30, 5}, {40, 0}};
  const TPointList p2 = {{-10, 5}, {0, 0}, {10, 5}, {20, -5}, {30, 5}, {40, 0}};
  const TPointList p3 = {{-10, 5}, {0, 0}, {10, 5}, {20, -5}, {30, 5}, {40, 0}, {50, 5}};
  const TPointList p4 = {{-10, 5}, {0, 0}, {10, 5}, {15, 0}, {20, -5}, {30, 5}, {40, 0}, {50, 5}};
  TPointList p5 = p4;
  p5.push_back(p4.front());
  const TPointList p6 = {{0, 0}, {10, 5}, {15, 0}, {20, -5}, {30, 5}, {40, 0}, {50, 5}, {0, 0}};
  const TPointList p7 = {{0, 0}, {10, 5}, {0, 0}};
  return {
      {"move point 3", [](TForm1& f, FakeView&) { f.MovePointNo(3, {20, -5}); }, p1},
      {"insert before point 1", [](TForm1& f, FakeView&) { f.InsertPointNo(1, {-10, 5}); }, p2},
      {"insert after the last point", [](TForm1& f, FakeView&) { f.InsertPointNo(7, {50, 5}); }, p3},
      {"insert in the middle", [](TForm1& f, FakeView&) { f.InsertPointNo(4, {15, 0}); }, p4},
      {"check 閉じる", [](TForm1& f, FakeView& v) { CheckClosed(f, v, true); }, p5},
      {"uncheck 閉じる", [](TForm1& f, FakeView& v) { CheckClosed(f, v, false); }, p4},
      {"undo the opening", [](TForm1& f, FakeView&) { f.Undo(); }, p5},
      {"undo the closing", [](TForm1& f, FakeView&) { f.Undo(); }, p4},
      {"redo the closing", [](TForm1& f, FakeView&) { f.Redo(); }, p5},
      {"a kind chosen and taken back", [](TForm1& f, FakeView& v) {
         v.radio = 7;
         f.InputChanged();
         f.Undo();
       }, p5},
      {"a typed a taken back in one step", [](TForm1& f, FakeView& v) {
         Type(f, v, kEditA, u"0.25");
         f.Undo();
       }, p5},
      {"delete point 1 of the closed run", [](TForm1& f, FakeView&) { f.DeletePointNo(1); }, p6},
      {"delete down to the kind's minimum", [](TForm1& f, FakeView&) {
         for (int k = 0; k < 5; ++k) f.DeletePointNo(3);
       }, p7},
      {"delete below it", [](TForm1& f, FakeView&) { f.DeletePointNo(2); }, {{0, 0}, {0, 0}}},
      {"undo everything", [](TForm1& f, FakeView&) {
         while (f.CanUndo()) f.Undo();
       }, p0},
      {"redo everything", [](TForm1& f, FakeView&) {
         while (f.CanRedo()) f.Redo();
       }, {{0, 0}, {0, 0}}},
  };
}

void ExpectPoints(const TPointList& actual, const TPointList& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i + 1;
    EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i + 1;
  }
}

// The straight lines of the exchange file (lines of exactly four numbers).
std::vector<Seg> FileLines(const std::vector<std::string>& lines) {
  TJGdata parsed;
  for (const std::string& l : lines) parsed.SendMem(Utf8ToU16(l));
  return WrittenSegments(parsed);
}

void ExpectSameLines(const std::vector<Seg>& written, const std::vector<TShape>& shown) {
  ASSERT_EQ(written.size(), shown.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The file holds 15 significant digits.
    EXPECT_NEAR(written[i].x1, shown[i].x1, 1e-12) << "line " << i;
    EXPECT_NEAR(written[i].y1, shown[i].y1, 1e-12) << "line " << i;
    EXPECT_NEAR(written[i].x2, shown[i].x2, 1e-12) << "line " << i;
    EXPECT_NEAR(written[i].y2, shown[i].y2, 1e-12) << "line " << i;
  }
}

// Replays the first `count` steps in a fresh dialog, checking each; returns the dialog open.
void Replay(DialogRun& run, const std::vector<Step>& steps, std::size_t count) {
  run.WriteExchange(ExchangeFile(kFive));
  run.WriteSettings("0\r\n0\r\n1\r\n0.5\r\n7\r\n");
  run.form.FormShow();
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(steps[i].name);
    steps[i].act(run.form, run.view);
    ASSERT_EQ(run.form.Figures.size(), 1u);
    ExpectPoints(run.form.Figures[0], steps[i].points);
  }
}

TEST(FormPoints, EveryEditReachesThePointsTheGridsThePreviewAndOk) {
  const std::vector<Step> steps = Session();
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    const Step& last = steps[n - 1];
    SCOPED_TRACE(last.name);
    DialogRun run;
    Replay(run, steps, n);
    if (HasFatalFailure()) return;
    const TPointList& pts = last.points;
    const int N = static_cast<int>(pts.size());
    EXPECT_EQ(run.view.radio, 1) << "the kind";
    EXPECT_EQ(run.view.edits[kEditA], u"0.5");
    EXPECT_EQ(run.view.checks[static_cast<int>(TCheckBox::Closed)], IsClosedRun(pts));
    EXPECT_EQ(run.view.grids[0].cols, N + 4) << "knots";
    EXPECT_EQ(run.view.grids[1].cols, std::max(N, 1)) << "weights";

    // The preview shows the points and the curve OK writes.
    ASSERT_NE(run.view.shownPreview, nullptr);
    const TPreview& shown = *run.view.shownPreview;
    ASSERT_EQ(shown.points.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_EQ(shown.points[i].x, pts[i].x);
      EXPECT_EQ(shown.points[i].y, pts[i].y);
    }
    TShapeList tap;
    TPreview again;
    BuildPreview(run.form.CurrentInput(), kPreviewPaneWidth, kPreviewPaneHeight, again, &tap);
    EXPECT_EQ(again.segmentCount, shown.segmentCount);
    EXPECT_EQ(shown.check.tooFewPoints, N < PointsNeeded(1, IsClosedRun(pts)));
    run.form.Button1Click();
    ASSERT_TRUE(run.form.TempFileSaved);
    ExpectSameLines(FileLines(run.ExchangeLines()), tap.shapes);
  }
}

TEST(FormPoints, TheStatusLineSaysWhatTheEditsDid) {
  DialogRun run;
  const std::vector<Step> steps = Session();
  Replay(run, steps, 4);  // one move, three points added
  ASSERT_NE(run.view.shownPreview, nullptr);
  EXPECT_NE(run.view.shownPreview->status.find(u"点の編集：移動 1 点・追加 3 点・削除 0 点"), std::u16string::npos);
  run.form.DeletePointNo(2);
  EXPECT_NE(run.view.shownPreview->status.find(u"点の編集：移動 1 点・追加 3 点・削除 1 点"), std::u16string::npos)
      << "a point added and then deleted counts once each";
  while (run.form.CanUndo()) run.form.Undo();
  EXPECT_EQ(run.view.shownPreview->status.find(u"点の編集"), std::u16string::npos) << "undo takes the counts back";
}

TEST(FormPoints, PointEditsLeaveTheSettingsFileAsAnUneditedRunWritesIt) {
  DialogRun plain, edited;
  const std::vector<Step> steps = Session();
  Replay(plain, steps, 0);
  Replay(edited, steps, 5);
  plain.form.Button1Click();
  edited.form.Button1Click();
  EXPECT_EQ(edited.SettingsLines(), plain.SettingsLines());
}

TEST(FormPoints, ClosingNinetyNinePointsIsRefusedAndSaysWhy) {
  std::vector<HP> pts;
  for (int k = 1; k <= 99; ++k) pts.push_back({k, static_cast<double>(k), static_cast<double>(k % 7)});
  DialogRun run;
  run.WriteExchange(ExchangeFile(pts));
  run.form.FormShow();
  CheckClosed(run.form, run.view, true);
  EXPECT_EQ(run.form.Figures[0].size(), 99u);
  EXPECT_FALSE(run.view.checks[static_cast<int>(TCheckBox::Closed)]) << "the box unchecks itself";
  ASSERT_NE(run.view.shownPreview, nullptr);
  EXPECT_NE(run.view.shownPreview->status.find(u"99 点あるため閉じられません"), std::u16string::npos);
  EXPECT_FALSE(run.form.CanUndo()) << "a refused edit is no step";
}

// A drag moves the point under the mouse in the frame it began in; the whole drag is one step.
TEST(FormPoints, DraggingMovesThePointUnderTheMouseAsOneStep) {
  DialogRun run;
  run.WriteExchange(ExchangeFile(kFive));
  run.form.FormShow();
  const TPreviewFrame frame = run.form.Preview.frame;
  const TPoint start = frame.ToPixel({20, 0});
  run.form.PickPoint(3);
  EXPECT_EQ(run.view.edits[kEditX], u"20");
  EXPECT_EQ(run.view.edits[kEditY], u"0");
  for (int step = 1; step <= 5; ++step) {
    run.form.DragPointTo(3, start.x + 4 * step, start.y + 8 * step);
    EXPECT_EQ(run.form.Preview.frame.scale, frame.scale) << "the drawing stays still while dragging";
    EXPECT_EQ(run.form.Preview.frame.x0, frame.x0);
  }
  run.form.EndDrag();
  const TPoint moved = frame.ToDrawing({start.x + 20, start.y + 40});
  EXPECT_EQ(run.form.Figures[0][2].x, moved.x);
  EXPECT_EQ(run.form.Figures[0][2].y, moved.y);
  EXPECT_EQ(run.form.PointEdits().moved, 1);
  run.form.Undo();
  EXPECT_EQ(run.form.Figures[0][2].x, 20);
  EXPECT_EQ(run.form.Figures[0][2].y, 0);
  EXPECT_FALSE(run.form.CanUndo());
}

// A selection's chain is reduced within the tolerance in the box: typing another builds it
// again while no point was edited, and undo takes both back; after a point edit the typed
// tolerance leaves the edited points alone.
TEST(FormPoints, ATypedToleranceBuildsASelectionsChainAgainUntilAPointIsEdited) {
  std::string file = "hq\r\nhk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n#\r\n";
  for (int k = 0; k < 150; ++k) {
    for (const double v : {k * 20.0, 300 * std::sin(k / 25.0), (k + 1) * 20.0, 300 * std::sin((k + 1) / 25.0)}) {
      file += ' ';
      file += std::to_string(v);
    }
    file += "\r\n";
  }
  DialogRun run;
  run.WriteExchange(file);
  run.form.FormShow();
  ASSERT_TRUE(run.form.SelectionSummary.active);
  const TPointList within1 = run.form.Figures[0];
  EXPECT_EQ(run.form.SelectionSummary.tolerance, 1);
  Type(run.form, run.view, kEditTolerance, u"0.05");
  EXPECT_EQ(run.form.SelectionSummary.tolerance, 0.05);
  EXPECT_GT(run.form.Figures[0].size(), within1.size());
  EXPECT_EQ(run.form.Figures[0].size(), static_cast<std::size_t>(run.form.SelectionSummary.points));
  run.form.Undo();  // the typing is one step
  EXPECT_EQ(run.view.edits[kEditTolerance], u"1");
  EXPECT_TRUE(SameFigures(run.form.Figures, {within1}));
  EXPECT_EQ(run.form.SelectionSummary.tolerance, 1);
  run.form.Redo();
  EXPECT_EQ(run.form.SelectionSummary.tolerance, 0.05);
  EXPECT_EQ(run.form.Figures[0].size(), static_cast<std::size_t>(run.form.SelectionSummary.points));
  run.form.Undo();
  run.form.MovePointNo(2, {15, 7});
  const TFigureList moved = run.form.Figures;
  Type(run.form, run.view, kEditTolerance, u"3");
  EXPECT_TRUE(SameFigures(run.form.Figures, moved));
}

TEST(FormPoints, TypedCoordinatesMoveThePickedPoint) {
  DialogRun run;
  run.WriteExchange(ExchangeFile(kFive));
  run.form.FormShow();
  EXPECT_FALSE(run.view.enabled[static_cast<int>(TInputGroup::PickedPoint)]) << "nothing picked";
  run.form.PickPoint(2);
  EXPECT_TRUE(run.view.enabled[static_cast<int>(TInputGroup::PickedPoint)]);
  Type(run.form, run.view, kEditX, u"12.5");
  Type(run.form, run.view, kEditY, u"-3");
  EXPECT_EQ(run.form.Figures[0][1].x, 12.5);
  EXPECT_EQ(run.form.Figures[0][1].y, -3);
  Type(run.form, run.view, kEditY, u"-");  // not yet a number: the point stays
  EXPECT_EQ(run.form.Figures[0][1].y, -3);
  run.form.Undo();  // the typing into Y (including "-") is one step
  run.form.Undo();  // the typing into X
  EXPECT_EQ(run.form.Figures[0][1].x, 10);
  EXPECT_EQ(run.form.Figures[0][1].y, 5);
}

TEST(FormPoints, AddingAPointNeedsTheCurveOrTheLineBetweenTwoPoints) {
  DialogRun run;
  run.WriteExchange(ExchangeFile(kFive));
  run.form.FormShow();
  const TPreviewFrame f = run.form.Preview.frame;
  const TPoint onLine = f.ToPixel({5, 2.5});  // between points 1 and 2
  EXPECT_TRUE(run.form.AddPointAtPixel(onLine.x, onLine.y, 4));
  ASSERT_EQ(run.form.Figures[0].size(), 6u);
  EXPECT_NEAR(run.form.Figures[0][1].x, 5, 0.5);
  EXPECT_EQ(run.form.PickedPoint(), 2) << "the new point is picked";
  const TPoint far = f.ToPixel({20, 40});
  EXPECT_FALSE(run.form.AddPointAtPixel(far.x, far.y, 4));
  EXPECT_EQ(run.form.Figures[0].size(), 6u);
  EXPECT_NE(run.view.shownPreview->status.find(u"点と点を結ぶ線の上"), std::u16string::npos);
  EXPECT_TRUE(run.form.DeletePickedPoint());
  EXPECT_EQ(run.form.Figures[0].size(), 5u);
}

}  // namespace
}  // namespace kq73::test
