// The dialog's worker: jobs beside the caller's thread, the newest first, cancelled by newer
// input; the form's preview and OK computed there; nothing left running or half shown.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "app/form_fixture.hpp"
#include "app/worker.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

using namespace std::chrono_literals;

// Threads of this process (Linux): a worker that outlives its form shows here.
int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// A job that runs until it is cancelled or released, drawing through a sink as curves do.
class GateJob final : public TWorkerJob {
 public:
  std::atomic<bool> started{false}, release{false};

 protected:
  void Run() override {
    started = true;
    TNullSink sink;
    for (int k = 0; !release; ++k) sink.Line(0, 0, 1, k);  // throws TCancelled once cancelled
  }
};

class Wakes {
 public:
  std::function<void()> Fn() {
    return [this] {
      std::lock_guard<std::mutex> lock(m_);
      ++count_;
      cv_.notify_all();
    };
  }
  // Waits until at least n wakes came; false after the limit.
  bool WaitFor(int n, std::chrono::seconds limit = 120s) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, limit, [&] { return count_ >= n; });
  }
  int Count() {
    std::lock_guard<std::mutex> lock(m_);
    return count_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int count_ = 0;
};

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(1ms);
}

TEST(Worker, NewerJobReplacesTheWaitingOneAndCancelsTheRunningOneOnlyWhenAsked) {
  Wakes wakes;
  TWorker worker(wakes.Fn());
  auto first = std::make_shared<GateJob>(), waiting = std::make_shared<GateJob>(), last = std::make_shared<GateJob>();
  worker.Submit(first, false);
  WaitUntil(first->started);
  worker.Submit(waiting, false);
  worker.Submit(last, false);  // replaces `waiting`, which never starts
  EXPECT_TRUE(waiting->Cancelled());
  EXPECT_FALSE(first->Cancelled()) << "a view change lets the running job finish";
  first->release = true;
  ASSERT_TRUE(wakes.WaitFor(1));
  EXPECT_TRUE(first->Done());
  WaitUntil(last->started);
  auto newest = std::make_shared<GateJob>();
  worker.Submit(newest, true);  // a new input: the running job stops at its next shape
  EXPECT_TRUE(last->Cancelled());
  WaitUntil(newest->started);
  EXPECT_FALSE(last->Done());
  EXPECT_FALSE(waiting->started);
  newest->release = true;
  ASSERT_TRUE(wakes.WaitFor(2));
  EXPECT_TRUE(newest->Done());
  EXPECT_EQ(wakes.Count(), 2) << "only jobs that ran to their end wake the owner";
}

TEST(Worker, CancelAndWaitReturnsWithNothingRunningAndTheDestructorJoins) {
  const int before = ThreadCount();
  {
    TWorker worker(nullptr);
    auto job = std::make_shared<GateJob>();
    worker.Submit(job, false);
    WaitUntil(job->started);
    worker.CancelAndWait();
    EXPECT_FALSE(worker.Busy());
    EXPECT_FALSE(job->Done());
    auto next = std::make_shared<GateJob>();
    worker.Submit(next, false);  // the thread serves the next job
    WaitUntil(next->started);
  }  // destroyed while `next` runs
  EXPECT_EQ(ThreadCount(), before);
}

// A view with a message loop: the wake is counted, and Pump hands it to the form on this
// thread as the window's loop does.
class LoopView : public FakeView {
 public:
  std::function<void()> WorkerWake() override { return wakes.Fn(); }
  void SetPreviewBusy(bool b) override { busy = b; }
  // Hands every wake to the form until it computes nothing more.
  void Pump() {
    while (form && form->JG && form->Computing()) {
      ASSERT_TRUE(wakes.WaitFor(handled + 1)) << "no result came";
      ++handled;
      form->WorkerDone();
    }
  }

  Wakes wakes;
  int handled = 0;
  bool busy = false;
};

std::string Road99() { return ReadBytes(std::filesystem::path(KQ73_FIXTURES) / "golden" / "input-road99.txt"); }

// The heaviest input: 99 points, the parametric spline at 10000 divisions (about a million
// segments, seconds under the sanitizers).
void MakeHeavy(FakeView& v) {
  v.radio = 11;
  v.edits[kEditN] = u"10000";
}

class FormWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    view.form = &form;
    WriteBytes(dir.File("JWC_TEMP.TXT"), Road99());
  }
  // The preview or the file of the same input computed on the caller's thread.
  struct Reference {
    TempDir dir;
    FakeView view;
    TForm1 form{view, dir.U16("kq73.exe")};
  };

  TempDir dir;
  LoopView view;
  TForm1 form{view, dir.U16("kq73.exe")};
};

TEST_F(FormWorker, PreviewIsComputedBesideAndEqualsTheOneComputedInPlace) {
  form.FormShow();
  EXPECT_TRUE(view.busy) << "the first preview is being computed";
  view.Pump();
  ASSERT_NE(view.shownPreview, nullptr);
  EXPECT_FALSE(view.busy);

  Reference ref;
  WriteBytes(ref.dir.File("JWC_TEMP.TXT"), Road99());
  ref.view.form = &ref.form;
  ref.form.FormShow();
  ASSERT_NE(ref.view.shownPreview, nullptr);
  EXPECT_EQ(view.shownPreview->status, ref.view.shownPreview->status);
  EXPECT_EQ(view.shownPreview->segmentCount, ref.view.shownPreview->segmentCount);
  EXPECT_EQ(view.shownPreview->polylines.size(), ref.view.shownPreview->polylines.size());
}

TEST_F(FormWorker, NewerInputCancelsTheHeavyPreviewWhichIsNeverShown) {
  form.FormShow();
  view.Pump();
  const int shownBefore = view.previewsShown;
  MakeHeavy(view);
  form.InputChanged();
  EXPECT_TRUE(view.busy);
  EXPECT_EQ(view.previewsShown, shownBefore) << "the last result stays while the new one is computed";
  view.edits[kEditN] = u"3";  // the next keystroke
  form.InputChanged();
  view.Pump();
  EXPECT_EQ(view.previewsShown, shownBefore + 1) << "only the newest input's preview is shown";
  ASSERT_NE(view.shownPreview, nullptr);
  EXPECT_EQ(view.shownPreview->segmentCount, 98 * 3) << "the preview of 3 divisions, not of 10000";
}

TEST(FormWorkerLifetime, DestroyingTheFormMidComputationLeavesNoThreadRunning) {
  TempDir dir;
  WriteBytes(dir.File("JWC_TEMP.TXT"), Road99());
  const int before = ThreadCount();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "while OK's curve is computed" : "while the preview is computed");
    LoopView view;
    auto form = std::make_unique<TForm1>(view, dir.U16("kq73.exe"));
    view.form = form.get();
    form->FormShow();
    MakeHeavy(view);
    form->InputChanged();
    if (ok) form->Button1Click();
    EXPECT_TRUE(form->Computing());
    view.form = nullptr;
    form.reset();
    EXPECT_EQ(ThreadCount(), before);
  }
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), Road99()) << "nothing was written";
}

TEST_F(FormWorker, OkAfterAChangeStillBeingComputedWritesTheNewCurve) {
  form.FormShow();
  view.Pump();
  MakeHeavy(view);
  form.InputChanged();  // the heavy preview starts
  view.radio = 10;
  view.edits[kEditN] = u"12";
  form.Button1Click();  // before any preview of the new input came
  EXPECT_EQ(view.closes, 0) << "the dialog stays open while OK's curve is computed";
  EXPECT_TRUE(view.busy);
  view.Pump();
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(form.TempFileSaved);
  EXPECT_TRUE(form.OKflag);

  Reference ref;
  WriteBytes(ref.dir.File("JWC_TEMP.TXT"), Road99());
  ref.view.form = &ref.form;
  ref.form.FormShow();
  ref.view.radio = 10;
  ref.view.edits[kEditN] = u"12";
  ref.form.Button1Click();
  ASSERT_TRUE(ref.form.TempFileSaved);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), ReadBytes(ref.dir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(dir.File("kq73.dat")), ReadBytes(ref.dir.File("kq73.dat")));
}

TEST_F(FormWorker, CancelOrCloseDuringOksComputationWritesNothing) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel (Escape)");
    TempDir d;
    WriteBytes(d.File("JWC_TEMP.TXT"), Road99());
    LoopView v;
    TForm1 f(v, d.U16("kq73.exe"));
    v.form = &f;
    f.FormShow();
    v.Pump();
    MakeHeavy(v);
    f.Button1Click();
    ASSERT_TRUE(f.Computing());
    if (closeBox)
      f.FormClose();
    else
      f.Button2Click();
    EXPECT_FALSE(f.OKflag);
    EXPECT_FALSE(f.TempFileSaved);
    EXPECT_EQ(f.JG, nullptr);
    EXPECT_EQ(ReadBytes(d.File("JWC_TEMP.TXT")), Road99());
    for (const auto& e : std::filesystem::directory_iterator(d.Path()))
      EXPECT_TRUE(e.path().filename() == "JWC_TEMP.TXT" || e.path().filename() == "kq73.dat") << e.path();
    // The settings keep what was read at start (the defaults here), as after any Cancel.
    const auto settings = CrLfLines(ReadBytes(d.File("kq73.dat")));
    ASSERT_GE(settings.size(), 5u);
    EXPECT_EQ(settings[2], "0") << "kind";
    EXPECT_EQ(settings[4], std::to_string(kDefaultCrv_n)) << "divisions";
  }
}

// Point edits with the worker: every drag step is a new input for the worker (the older one
// cancelled), drawn from the edited points in the frame the drag began in; a heavy curve is
// drawn coarser while dragging and exactly on release; OK writes the points as they are.
class FormWorkerDrag : public FormWorker {
 protected:
  // The parametric spline at 2000 divisions: 98 spans, far more segments than a drag step draws.
  static void Settle(FakeView& v) {
    v.radio = 11;
    v.edits[kEditN] = u"2000";
  }
  // What OK writes without a worker after point k is moved to p by number.
  static std::string Written(int k, TPoint p) {
    Reference ref;
    WriteBytes(ref.dir.File("JWC_TEMP.TXT"), Road99());
    ref.view.form = &ref.form;
    ref.form.FormShow();
    Settle(ref.view);
    EXPECT_EQ(ref.form.MovePointNo(k, p), TPointEditResult::Done);
    ref.form.Button1Click();
    EXPECT_TRUE(ref.form.TempFileSaved);
    return ReadBytes(ref.dir.File("JWC_TEMP.TXT"));
  }
};

TEST_F(FormWorkerDrag, StepsAreComputedBesideFromTheEditedPointsCoarseUntilReleased) {
  form.FormShow();
  view.Pump();
  Settle(view);
  form.InputChanged();
  view.Pump();
  ASSERT_NE(view.shownPreview, nullptr);
  const std::u16string status = view.shownPreview->status;
  const TPreviewFrame frame = form.Preview.frame;
  const TPoint start = frame.ToPixel(form.Figures[0][49]);
  for (int step = 1; step <= 4; ++step) form.DragPointTo(50, start.x + 10 * step, start.y - 5 * step);
  EXPECT_TRUE(view.busy);
  view.Pump();
  const TPoint moved = frame.ToDrawing({start.x + 40, start.y - 20});
  ASSERT_NE(view.shownPreview, nullptr);
  ASSERT_GE(view.shownPreview->points.size(), 50u);
  EXPECT_EQ(view.shownPreview->points[49].x, moved.x) << "the preview is of the edited points";
  EXPECT_EQ(view.shownPreview->points[49].y, moved.y);
  EXPECT_LE(view.shownPreview->segmentCount, kDragMaxSegments) << "coarser while dragging";
  EXPECT_EQ(view.shownPreview->status, status) << "the line still says what OK writes";
  EXPECT_EQ(form.Preview.frame.scale, frame.scale) << "the drawing stays under the mouse";
  form.EndDrag();
  view.Pump();
  EXPECT_EQ(view.shownPreview->segmentCount, 98 * 2000) << "the exact curve once released";
  form.Button1Click();
  view.Pump();
  ASSERT_TRUE(form.TempFileSaved);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), Written(50, moved));
}

TEST_F(FormWorkerDrag, OkInTheMiddleOfADragWritesThePointsAsTheyAreAndTakesNoFurtherEdit) {
  form.FormShow();
  view.Pump();
  Settle(view);
  form.InputChanged();  // its preview not yet come, nor the drag step's
  const TPoint start = form.Preview.frame.ToPixel(form.Figures[0][2]);
  form.DragPointTo(3, start.x + 30, start.y + 30);
  const TPoint moved = form.Figures[0][2];
  form.Button1Click();
  ASSERT_TRUE(form.Computing());
  EXPECT_FALSE(form.Dragging()) << "OK ends the drag";
  EXPECT_NE(form.MovePointNo(4, {0, 0}), TPointEditResult::Done) << "OK has taken the points";
  form.Undo();
  form.DragPointTo(3, start.x, start.y);
  EXPECT_EQ(form.Figures[0][2].x, moved.x);
  EXPECT_EQ(form.Figures[0][2].y, moved.y);
  view.Pump();
  ASSERT_TRUE(form.TempFileSaved);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), Written(3, moved));
}

}  // namespace
}  // namespace kq73::test
