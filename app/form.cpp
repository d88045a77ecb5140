#include "app/form.hpp"

#include <algorithm>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "app/status_text.hpp"
#include "app/write_back_text.hpp"
#include "curves/conventions.hpp"
#include "curves/draw_figures.hpp"
#include "util/numfmt.hpp"
#include "util/out_of_memory.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

constexpr int kGridRowHeight = 24;

bool IsPathDelimiter(char16_t c) {
#ifdef _WIN32
  return c == u'\\' || c == u'/' || c == u':';
#else
  return c == u'/';
#endif
}

// Position just after the last path delimiter (0 when there is none).
std::size_t NameStart(const std::u16string& path) {
  std::size_t i = path.size();
  while (i > 0 && !IsPathDelimiter(path[i - 1])) --i;
  return i;
}

// The folder part of path, with its trailing delimiter.
std::u16string FolderOf(const std::u16string& path) { return path.substr(0, NameStart(path)); }

// path with the extension of its file name (from the last point on) replaced by ext.
std::u16string ChangeExtension(const std::u16string& path, std::u16string_view ext) {
  const std::size_t name = NameStart(path);
  const std::size_t dot = path.rfind(u'.');
  std::u16string out = path.substr(0, dot != std::u16string::npos && dot >= name ? dot : path.size());
  out += ext;
  return out;
}

// The knot and weight cells of row 1 as the curve routines see them, read from and written
// to the view, so a weight CrvNurbs changes shows in the dialog's grid.
class TViewGrids final : public TCurveGrids {
 public:
  explicit TViewGrids(TFormView& view) : view_(view) {}
  int KnotCount() const override { return view_.GridColCount(kKnotGrid); }
  int WeightCount() const override { return view_.GridColCount(kWeightGrid); }
  // Cells are read as typed, with full-width forms in ASCII.
  std::u16string KnotCell(int col) const override { return NarrowNumberText(view_.GridCell(kKnotGrid, col, 1)); }
  std::u16string WeightCell(int col) const override {
    return NarrowNumberText(view_.GridCell(kWeightGrid, col, 1));
  }
  void SetWeightCell(int col, const std::u16string& text) override {
    view_.SetGridCell(kWeightGrid, col, 1, text);
  }

 private:
  TFormView& view_;
};

}  // namespace

// The preview of one input (or another view of a preview of the current input, or the input in
// the frames of a preview a drag keeps), computed on the worker thread from copies of
// everything it reads: the input holds its own copy of the points model.
class TPreviewJob final : public TWorkerJob {
 public:
  enum class TKind { Whole, ViewOnly, InFrame };
  // Whole: the preview of in, in view; ViewOnly: base in another view; InFrame: in drawn in
  // base's frames, keeping base's status line when keepStatus.
  TPreviewJob(TKind kind, const TRunInput& in, int width, int height, const TPreviewView& view,
              const TPreview* base, bool keepStatus = false)
      : kind_(kind), in_(in), width_(width), height_(height), view_(view), keepStatus_(keepStatus) {
    if (base) result = *base;
  }
  TPreview result;

 protected:
  void Run() override {
    switch (kind_) {
      case TKind::Whole: BuildPreview(in_, width_, height_, view_, result); break;
      case TKind::ViewOnly: ChangeView(in_, view_, result); break;
      case TKind::InFrame: {
        std::u16string status = result.status;
        BuildPreviewInFrame(in_, result, result);
        if (keepStatus_) result.status = std::move(status);
        break;
      }
    }
  }

 private:
  TKind kind_;
  TRunInput in_;
  int width_, height_;
  TPreviewView view_;
  bool keepStatus_;
};

// OK's curve written into the exchange file on the worker thread. The window thread leaves JG
// and Figures alone until the job has ended (WorkerDone, or FormClose after CancelAndWait):
// the input, point edits included, is taken no more once OK was pressed.
class TOkJob final : public TWorkerJob {
 public:
  TOkJob(TForm1& form, const TRunInput& in) : form_(form), grids_(in) {}

 protected:
  void Run() override { form_.WriteCurve(grids_); }

 private:
  TForm1& form_;
  TGridSnapshot grids_;
};

TForm1::TForm1(TFormView& view, std::u16string programPath)
    : view_(view), programPath_(std::move(programPath)) {}

// The worker goes first: no computation outlives the form or reads its JG afterwards.
TForm1::~TForm1() { worker_.reset(); }

void TForm1::FormShow() {
  bool loaded = false;  // the exchange file's reading was tried to its end
  try {
    ExeDir = FolderOf(programPath_);
    DatFile = ChangeExtension(programPath_, u".dat");
    OpenDatFile();
    view_.SetStatus(u"", false);
    OKflag = false;
    TempFileRead = false;
    TempFileReadFailed = false;
    TempFileSaved = false;
    TempFileSaveStatus = platform::FileStatus::Ok;
    LastReport = TCurveReport{};
    worker_.reset();
    previewJob_.reset();
    okJob_.reset();
    previewCurrent_ = false;
    requestedView_ = TPreviewView{};
    if (std::function<void()> wake = view_.WorkerWake()) worker_ = std::make_unique<TWorker>(std::move(wake));
    JG = std::make_unique<TJGdata>();
    TempFileRead = JG->OpenTempFile(ExeDir + kTempFileName);
    TempFileReadFailed = JG->ReadFailed;
    loaded = true;
    JG->S_Init();
    Figures.assign(1, IndicatedPoints(*JG));
    Indicated = IndicatedNotes(*JG);
    OpenSelection();

    view_.SelectRadio(IsCurveKind(CrvMode) ? CrvMode : -1);
    view_.SetEditText(kEditA, FltToTxt(Crv1_a));
    view_.SetEditText(kEditN, IntToTxt(Crv_n));

    // Knots t0..t(N+3) numbered 0, 1, ...; weights w0..w(N-1) of 1 (at least the column w0).
    const int N = std::min(MostPoints(Figures), kLastPointNo);
    std::vector<std::u16string> knots, weights(static_cast<std::size_t>(std::max(N, 1)), std::u16string(kNewWeightText));
    for (int c = 0; c < NurbsKnotCells(N); ++c) knots.push_back(IntToTxt(c));
    view_.SetGridRowHeight(kKnotGrid, 1, kGridRowHeight);
    SetGridRow(kKnotGrid, u't', knots);
    view_.SetGridRowHeight(kWeightGrid, 1, kGridRowHeight);
    SetGridRow(kWeightGrid, u'w', weights);
    view_.SetCheckBox(TCheckBox::Preview, PreviewShown);
    view_.SetCheckBox(TCheckBox::CurveAttribute, CurveAttribute);
    view_.SetEditText(kEditTolerance, ToleranceText);
    view_.SetCheckBox(TCheckBox::Tolerance, ToleranceOn);
    view_.SetCheckBox(TCheckBox::Arcs, ArcsOn);
    ShowSelection();
    // Point editing starts afresh: nothing picked, nothing edited, nothing to undo.
    tally_ = TPointEditTally{};
    refused_ = TPointEditResult::Done;
    dragging_ = false;
    ShowPicked(0);
    view_.SetCheckBox(TCheckBox::Closed, IsClosedRun(Figures.front()));
    history_.Reset(CaptureState());
    Refresh();
  } catch (...) {
    // Out of memory while filling the dialog: it opens with whatever was set. Out of memory
    // before the exchange file was read counts as a failed reading: OK writes nothing.
    if (!loaded) TempFileReadFailed = true;
  }
}

void TForm1::Button1Click() {
  if (okJob_) return;  // OK's curve is already being computed
  EndDrag();  // a drag the keyboard's OK interrupts counts as done
  FollowToleranceBox();  // a tolerance typed without a change seen (kq73-batch's typing)
  // The answer "hd" makes Jw_cad delete every entity the file holds, so OK goes ahead only when
  // each one that does not become part of a curve can be written back as it was.
  KeepOriginals = view_.CheckBoxChecked(TCheckBox::KeepOriginals);
  if (!CheckSelectionWriteBack(CheckedKind())) return;
  okSavedMode_ = CrvMode, okSavedA_ = Crv1_a, okSavedN_ = Crv_n;
  okSavedAttr_ = CurveAttribute, okSavedTol_ = ToleranceOn, okSavedArcs_ = ArcsOn;
  okSavedTolText_ = ToleranceText;
  CrvMode = 0;
  for (int k = 1; k < kCurveKindCount; ++k) {
    if (view_.RadioChecked(k)) {
      CrvMode = k;
      break;
    }
  }
  Crv1_a = DialogFlt(view_.EditText(kEditA));
  Crv_n = DialogInt(view_.EditText(kEditN));
  CurveAttribute = view_.CheckBoxChecked(TCheckBox::CurveAttribute);
  ToleranceOn = view_.CheckBoxChecked(TCheckBox::Tolerance);
  ArcsOn = view_.CheckBoxChecked(TCheckBox::Arcs);
  ToleranceText = view_.EditText(kEditTolerance);
  if (!Crv1_aInRange(Crv1_a)) Crv1_a = kDefaultCrv1_a;
  if (!Crv_nInRange(Crv_n)) Crv_n = kDefaultCrv_n;
  // A tolerance that is no number above 0 is kept as the one OK uses instead, like a and n.
  double tol = 0;
  if (!DialogReadFlt(ToleranceText, tol) || !ToleranceInRange(tol)) std::u16string(kDefaultToleranceText).swap(ToleranceText);  // (an assignment trips GCC 12's -Wrestrict)
  OKflag = true;
  if (worker_ && JG && !TempFileReadFailed) {
    // The curve of the input as it is now, beside the window: the pane and the status say
    // that it is being computed, Cancel and Escape still work, and WorkerDone closes.
    try {
      auto job = std::make_shared<TOkJob>(*this, CurrentInput());
      CancelPreview();
      view_.SetStatus(u"処理中です", false);
      view_.SetPreviewBusy(true);
      okJob_ = job;
      worker_->Submit(job, true);
      return;
    } catch (...) {
      okJob_.reset();  // out of memory: computed while closing, as without a worker
    }
  }
  view_.Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  view_.Close();
}

void TForm1::FormClose() {
  // Whether the preview is shown is remembered like the window's place, on every close.
  PreviewShown = view_.CheckBoxChecked(TCheckBox::Preview);
  // Every computation stops at once; after this no other thread reads JG.
  if (worker_) worker_->CancelAndWait();
  previewJob_.reset();
  if (okJob_) {
    // OK's curve was computed beside the window: it counts only when it was written whole
    // before the close (a Cancel or the close box during 計算中… writes nothing).
    // A save that completed just before the cancel stands, and says so.
    OKflag = TempFileSaved || (OKflag && okJob_->Done());
    okJob_.reset();
    if (!OKflag) {
      // Nothing was written: the settings stay as they were read, as after any Cancel.
      CrvMode = okSavedMode_, Crv1_a = okSavedA_, Crv_n = okSavedN_;
      CurveAttribute = okSavedAttr_, ToleranceOn = okSavedTol_, ArcsOn = okSavedArcs_;
      ToleranceText = okSavedTolText_;
    }
  } else if (OKflag && JG && !TempFileReadFailed) {
    // A file that was read in part is not written back: the drawing would lose what was not read.
    view_.SetStatus(u"処理中です", true);
    TViewGrids grids(view_);
    WriteCurve(grids);
  }
  view_.ShowPreview(nullptr);
  Preview = TPreview{};
  JG.reset();
  Figures.clear();
  Indicated = TIndicatedNotes{};
  SaveDatFile();
}

void TForm1::WriteCurve(TCurveGrids& grids) {
  try {
    // The file is written while the curve is drawn, so memory stays small; Jw_cad's file is
    // replaced only when SaveTempFile completes it.
    JG->BeginSave(ExeDir + kTempFileName);
    JG->SendMem(u"hd");
    if (JG->Zusun) JG->SendMem(u"bz");
    JG->S_LGrp(JG->CurLGrp);
    JG->S_Lay(JG->CurLay);
    JG->S_Col(JG->CurCol, 0);
    JG->S_Ltp(JG->CurLtp, 0);
    JG->S_Wid(JG->CurWid);
    DrawKind(CrvMode, grids);
    // Cancelled while the curve was drawn: the unfinished save is dropped with JG.
    ThrowIfCancelled();
    // "hd" deletes every entity of the file: what did not become part of a curve comes back
    // after the curves. A chain that drew nothing comes back too, so its entities are checked
    // as OK checked the others; one that cannot come back leaves the file as it was.
    const TSelectionUse use = SelectionUseDrawn();
    if (use.inCurve != okUse_.inCurve) {
      WriteBackRefusal = CheckWriteBack(*JG, use);
      if (!WriteBackRefusal.Ok()) {
        TempFileSaved = false;
        return;  // the unfinished save is dropped with JG
      }
    }
    WriteBackUnused(*JG, use);
    TempFileSaved = JG->SaveTempFile(ExeDir + kTempFileName);
    TempFileSaveStatus = JG->SaveStatus;
    if (TempFileSaved) RecordCurves(grids);
  } catch (const TCancelled&) {
    TempFileSaved = false;
  } catch (...) {
    // A curve that could not be completed is not saved: Jw_cad finds its own file unchanged.
    TempFileSaved = false;
    TempFileSaveStatus = platform::FileStatus::OutOfMemory;
  }
}

// A curve that cannot be finished marks JG's buffer failed (DrawCurve), so the save that
// follows writes nothing.
void TForm1::DrawKind(int mode) {
  TViewGrids grids(view_);
  DrawKind(mode, grids);
}

void TForm1::DrawKind(int mode, TCurveGrids& grids) {
  const TCurveKind* kind = FindCurveKind(mode);
  if (!kind || !JG) return;
  const TCurveRoutine routine = kind->routine;
  const TCurveParams params{Crv_n, Crv1_a, &grids};
  // The same rule the preview's check applies, so the preview shows what is written here.
  const TAccuracy acc =
      AccuracyOf(CheckTolerance(ToleranceOn, ToleranceText, ArcsOn, kind->readsDivisions, Figures));
  // Arcs cannot be part of a polyline block: arcs are always written as they are.
  // What is written passes a fingerprint on its way, for the curve history.
  if (CurveAttribute && !kind->drawsArcs && !acc.arcs) {
    TBlockWriterSink sink(*JG);
    TFingerprintSink print(sink);
    LastReport = DrawFigures(routine, Figures, params, acc, print, MeasureOnOk);
    sink.Finish();
    prints_ = print.Figures();
  } else {
    TWriterSink sink(*JG);
    TFingerprintSink print(sink);
    LastReport = DrawFigures(routine, Figures, params, acc, print, MeasureOnOk);
    prints_ = print.Figures();
  }
}

TRunInput TForm1::CurrentInput() const {
  TRunInput in;
  if (JG) in.figures = Figures, in.indicated = Indicated;
  in.selection = SelectionSummary;
  in.underlay = selectionOutlines_;
  for (int k = 0; k < kCurveKindCount && in.kind < 0; ++k)
    if (view_.RadioChecked(k)) in.kind = k;
  in.aText = view_.EditText(kEditA);
  in.nText = view_.EditText(kEditN);
  for (int c = 0; c < view_.GridColCount(kKnotGrid); ++c) in.knots.push_back(view_.GridCell(kKnotGrid, c, 1));
  for (int c = 0; c < view_.GridColCount(kWeightGrid); ++c)
    in.weights.push_back(view_.GridCell(kWeightGrid, c, 1));
  in.tolerance = view_.CheckBoxChecked(TCheckBox::Tolerance);
  in.tolText = view_.EditText(kEditTolerance);
  in.arcs = view_.CheckBoxChecked(TCheckBox::Arcs);
  in.pointEdits = tally_;
  in.refusedEdit = refused_;
  return in;
}

void TForm1::ShowCannotCompute() {
  RunsWithinMemory([&] {
    Preview = TPreview{};
    Preview.status = StatusCannotCompute();
    view_.ShowPreview(&Preview);
  });
}

void TForm1::GreyInputs(const TRunInput& in) {
  const TCurveKind& row = kCurveKinds[IsCurveKind(in.kind) ? in.kind : 0];
  const TToleranceCheck tol = CheckTolerance(in.tolerance, in.tolText, in.arcs, row.readsDivisions, in.figures);
  view_.EnableInput(TInputGroup::ConstantA, row.readsA);
  view_.EnableInput(TInputGroup::Grids, row.readsGrids);
  // 分割数 gives way to the tolerance; 円弧で近似 goes with it; arcs never form a polyline block.
  view_.EnableInput(TInputGroup::Divisions, row.readsDivisions && !tol.on);
  view_.EnableInput(TInputGroup::Tolerance, row.readsDivisions);
  view_.EnableInput(TInputGroup::WithTolerance, tol.on);
  view_.EnableInput(TInputGroup::CurveAttribute, !row.drawsArcs && !tol.arcs);
}

void TForm1::InputChanged() {
  if (quiet_ || okJob_) return;  // the form's own echo, or OK has taken the input
  try {
    refused_ = TPointEditResult::Done;
    int box = SyncPointInputs();
    FollowToleranceBox();
    TFormState now = CaptureState();
    if (box < 0) box = TypedBox(history_.Current(), now);
    history_.Record(std::move(now), box);
  } catch (...) {
    // Out of memory: the change is shown without a step of undo.
  }
  Refresh();
}

void TForm1::Refresh() {
  if (okJob_) return;  // OK has taken the input; its curve is being computed
  try {
    const TRunInput in = CurrentInput();
    GreyInputs(in);
    view_.EnableInput(TInputGroup::PickedPoint, picked_ > 0);
    if (const TPointList* fig = EditedFigure()) {
      const bool was = quiet_;
      quiet_ = true;
      view_.SetCheckBox(TCheckBox::Closed, IsClosedRun(*fig));
      quiet_ = was;
    }
    previewCurrent_ = false;
    if (!view_.CheckBoxChecked(TCheckBox::Preview) || view_.PreviewWidth() <= 0 || view_.PreviewHeight() <= 0) {
      CancelPreview();
      view_.ShowPreview(nullptr);
      return;
    }
    if (worker_) {
      SubmitPreview(in, requestedView_, nullptr);
      return;
    }
    const TPreviewView view = Preview.view;
    BuildPreview(in, view_.PreviewWidth(), view_.PreviewHeight(), view, Preview);
    Preview.picked = picked_;
    previewCurrent_ = true;
    view_.ShowPreview(&Preview);
  } catch (...) {
    ShowCannotCompute();
  }
}

void TForm1::SubmitPreview(const TRunInput& in, const TPreviewView& view, const TPreview* base) {
  auto job = std::make_shared<TPreviewJob>(base ? TPreviewJob::TKind::ViewOnly : TPreviewJob::TKind::Whole, in,
                                           view_.PreviewWidth(), view_.PreviewHeight(), view, base);
  // A new input makes the running preview useless; another view of the same input lets it
  // finish, so that dragging through a slow preview still shows one now and then.
  worker_->Submit(job, base == nullptr);
  previewJob_ = std::move(job);
  requestedView_ = view;
  view_.SetPreviewBusy(true);
}

void TForm1::SubmitFramePreview(const TRunInput& in, const TPreview& kept, bool keepStatus) {
  TPreview base = kept;
  base.status = Preview.status;
  auto job = std::make_shared<TPreviewJob>(TPreviewJob::TKind::InFrame, in, kept.width, kept.height, kept.view,
                                           &base, keepStatus);
  worker_->Submit(job, true);
  previewJob_ = std::move(job);
  view_.SetPreviewBusy(true);
}

void TForm1::CancelPreview() {
  if (previewJob_) previewJob_->Cancel();
  previewJob_.reset();
  view_.SetPreviewBusy(false);
}

void TForm1::WorkerDone() {
  if (okJob_) {
    if (okJob_->Done()) view_.Close();  // FormClose takes it from here
    return;
  }
  if (!previewJob_ || !previewJob_->Done()) return;  // an older job's wake, or cancelled since
  Preview = std::move(previewJob_->result);
  Preview.picked = picked_;
  previewJob_.reset();
  previewCurrent_ = !dragging_;  // a drag step's curve may be coarser than OK's
  view_.SetPreviewBusy(false);
  view_.ShowPreview(&Preview);
}

bool TForm1::Computing() const { return okJob_ != nullptr || previewJob_ != nullptr; }

void TForm1::ShowPreviewView(const TPreviewView& view) {
  // Nothing to look around in while the pane is off or before a preview was computed.
  if (!JG || Preview.width <= 0 || !view_.CheckBoxChecked(TCheckBox::Preview) || okJob_) return;
  try {
    if (worker_) {
      // Another view of the preview shown when that is of the current input; else the whole
      // preview again in the new view.
      SubmitPreview(CurrentInput(), view, previewCurrent_ ? &Preview : nullptr);
      return;
    }
    ChangeView(CurrentInput(), view, Preview);
    Preview.picked = picked_;
    view_.ShowPreview(&Preview);
  } catch (...) {
    ShowCannotCompute();
  }
}

// Steps of looking around build on the view last asked for, which the worker may still be
// computing.
void TForm1::PreviewZoom(double px, double py, double notches) {
  ShowPreviewView(ZoomAt(Preview.fitted, worker_ ? requestedView_ : Preview.view, px, py, notches));
}

void TForm1::PreviewPan(double dx, double dy) {
  ShowPreviewView(Pan(Preview.fitted, worker_ ? requestedView_ : Preview.view, dx, dy));
}

void TForm1::PreviewFit() { ShowPreviewView(TPreviewView{}); }

void TForm1::CrvArc3() { DrawKind(KindOfRoutine(kq73::CrvArc3)); }
void TForm1::CrvCardinal() { DrawKind(KindOfRoutine(kq73::CrvCardinal)); }
void TForm1::CrvCubic() { DrawKind(KindOfRoutine(kq73::CrvCubic)); }
void TForm1::CrvBezier1() { DrawKind(KindOfRoutine(kq73::CrvBezier1)); }
void TForm1::CrvBezier2() { DrawKind(KindOfRoutine(kq73::CrvBezier2)); }
void TForm1::CrvBezierTotal() { DrawKind(KindOfRoutine(kq73::CrvBezierTotal)); }
void TForm1::CrvBezierFit() { DrawKind(KindOfRoutine(kq73::CrvBezierFit)); }
void TForm1::CrvBSpline() { DrawKind(KindOfRoutine(kq73::CrvBSpline)); }
void TForm1::CrvBSpline2() { DrawKind(KindOfRoutine(kq73::CrvBSpline2)); }
void TForm1::CrvBSplineFit() { DrawKind(KindOfRoutine(kq73::CrvBSplineFit)); }
void TForm1::CrvNUBSplineFit() { DrawKind(KindOfRoutine(kq73::CrvNUBSplineFit)); }
void TForm1::CrvParaSpline() { DrawKind(KindOfRoutine(kq73::CrvParaSpline)); }
void TForm1::CrvRiesenfeld() { DrawKind(KindOfRoutine(kq73::CrvRiesenfeld)); }
void TForm1::CrvNurbs() { DrawKind(KindOfRoutine(kq73::CrvNurbs)); }

}  // namespace kq73
