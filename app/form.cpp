#include "app/form.hpp"

#include <algorithm>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "curves/conventions.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

constexpr int kKnotGrid = 0;    // SG1
constexpr int kWeightGrid = 1;  // SG2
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

// A grid's header text: the letter followed by the column number.
std::u16string Header(char16_t letter, int col) {
  std::u16string h(1, letter);
  h += IntToTxt(col);
  return h;
}

}  // namespace

TForm1::TForm1(TFormView& view, std::u16string programPath)
    : view_(view), programPath_(std::move(programPath)) {}

TForm1::~TForm1() = default;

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
    JG = std::make_unique<TJGdata>();
    TempFileRead = JG->OpenTempFile(ExeDir + kTempFileName);
    TempFileReadFailed = JG->ReadFailed;
    loaded = true;
    JG->S_Init();

    view_.SelectRadio(IsCurveKind(CrvMode) ? CrvMode : -1);
    view_.SetEditText(kEditA, FltToTxt(Crv1_a));
    view_.SetEditText(kEditN, IntToTxt(Crv_n));

    const int N = CountPoints(*JG);
    view_.SetGridRowHeight(kKnotGrid, 1, kGridRowHeight);
    view_.SetGridColCount(kKnotGrid, N + 4);
    for (int c = 0; c < N + 4; ++c) {
      view_.SetGridCell(kKnotGrid, c, 0, Header(u't', c));
      view_.SetGridCell(kKnotGrid, c, 1, IntToTxt(c));
    }
    // A grid keeps at least one column: with no points the weight grid still shows "w0".
    const int weights = std::max(N, 1);
    view_.SetGridRowHeight(kWeightGrid, 1, kGridRowHeight);
    view_.SetGridColCount(kWeightGrid, weights);
    for (int c = 0; c < weights; ++c) {
      view_.SetGridCell(kWeightGrid, c, 0, Header(u'w', c));
      view_.SetGridCell(kWeightGrid, c, 1, u"1.0");
    }
    view_.SetCheckBox(TCheckBox::Preview, PreviewShown);
    view_.SetCheckBox(TCheckBox::CurveAttribute, CurveAttribute);
    view_.SetEditText(kEditTolerance, ToleranceText);
    view_.SetCheckBox(TCheckBox::Tolerance, ToleranceOn);
    view_.SetCheckBox(TCheckBox::Arcs, ArcsOn);
    InputChanged();
  } catch (...) {
    // Out of memory while filling the dialog: it opens with whatever was set. Out of memory
    // before the exchange file was read counts as a failed reading: OK writes nothing.
    if (!loaded) TempFileReadFailed = true;
  }
}

void TForm1::Button1Click() {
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
  view_.Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  view_.Close();
}

void TForm1::FormClose() {
  // Whether the preview is shown is remembered like the window's place, on every close.
  PreviewShown = view_.CheckBoxChecked(TCheckBox::Preview);
  // A file that was read in part is not written back: the drawing would lose what was not read.
  if (OKflag && JG && !TempFileReadFailed) {
    try {
      view_.SetStatus(u"処理中です", true);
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
      DrawKind(CrvMode);
      TempFileSaved = JG->SaveTempFile(ExeDir + kTempFileName);
      TempFileSaveStatus = JG->SaveStatus;
    } catch (...) {
      // A curve that could not be completed is not saved: Jw_cad finds its own file unchanged.
      TempFileSaved = false;
      TempFileSaveStatus = platform::FileStatus::OutOfMemory;
    }
  }
  view_.ShowPreview(nullptr);
  Preview = TPreview{};
  JG.reset();
  SaveDatFile();
}

// A curve that cannot be finished marks JG's buffer failed (DrawCurve), so the save that
// follows writes nothing.
void TForm1::DrawKind(int mode) {
  const TCurveKind* kind = FindCurveKind(mode);
  if (!kind || !JG) return;
  const TCurveRoutine routine = kind->routine;
  TViewGrids grids(view_);
  const TCurveParams params{Crv_n, Crv1_a, &grids};
  // The same rule the preview's check applies, so the preview shows what is written here.
  const TAccuracy acc =
      AccuracyOf(CheckTolerance(ToleranceOn, ToleranceText, ArcsOn, kind->readsDivisions, JG.get()));
  // Arcs cannot be part of a polyline block: arcs are always written as they are.
  if (CurveAttribute && !kind->drawsArcs && !acc.arcs) {
    TBlockWriterSink sink(*JG);
    LastReport = DrawCurve(routine, *JG, params, acc, sink, MeasureOnOk);
    sink.Finish();
  } else {
    TWriterSink sink(*JG);
    LastReport = DrawCurve(routine, *JG, params, acc, sink, MeasureOnOk);
  }
}

TRunInput TForm1::CurrentInput() const {
  TRunInput in;
  in.JG = JG.get();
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
  return in;
}

void TForm1::InputChanged() {
  try {
    const TRunInput in = CurrentInput();
    const TRunCheck check = CheckRun(in);
    view_.EnableInput(TInputGroup::ConstantA, check.kindReadsA);
    view_.EnableInput(TInputGroup::Grids, check.kindReadsGrids);
    // 分割数 gives way to the tolerance; 円弧で近似 goes with it; arcs never form a polyline block.
    view_.EnableInput(TInputGroup::Divisions, check.kindReadsN && !check.tolerance.on);
    view_.EnableInput(TInputGroup::Tolerance, check.kindReadsN);
    view_.EnableInput(TInputGroup::WithTolerance, check.tolerance.on);
    view_.EnableInput(TInputGroup::CurveAttribute, !kCurveKinds[check.kind].drawsArcs && !check.tolerance.arcs);
    if (!view_.CheckBoxChecked(TCheckBox::Preview) || view_.PreviewWidth() <= 0 || view_.PreviewHeight() <= 0) {
      view_.ShowPreview(nullptr);
      return;
    }
    const TPreviewView view = Preview.view;
    BuildPreview(in, view_.PreviewWidth(), view_.PreviewHeight(), view, Preview);
    view_.ShowPreview(&Preview);
  } catch (...) {
    // Out of memory: the dialog keeps what it showed; OK still works.
  }
}

void TForm1::ShowPreviewView(const TPreviewView& view) {
  // Nothing to look around in while the pane is off or before a preview was computed.
  if (!JG || Preview.width <= 0 || !view_.CheckBoxChecked(TCheckBox::Preview)) return;
  try {
    ChangeView(CurrentInput(), view, Preview);
    view_.ShowPreview(&Preview);
  } catch (...) {
    // Out of memory: the pane keeps what it showed.
  }
}

void TForm1::PreviewZoom(double px, double py, double notches) {
  ShowPreviewView(ZoomAt(Preview.fitted, Preview.view, px, py, notches));
}

void TForm1::PreviewPan(double dx, double dy) { ShowPreviewView(Pan(Preview.fitted, Preview.view, dx, dy)); }

void TForm1::PreviewFit() { ShowPreviewView(TPreviewView{}); }

void TForm1::CrvArc3() { DrawKind(0); }
void TForm1::CrvCardinal() { DrawKind(1); }
void TForm1::CrvCubic() { DrawKind(2); }
void TForm1::CrvBezier1() { DrawKind(3); }
void TForm1::CrvBezier2() { DrawKind(4); }
void TForm1::CrvBezierTotal() { DrawKind(5); }
void TForm1::CrvBezierFit() { DrawKind(6); }
void TForm1::CrvBSpline() { DrawKind(7); }
void TForm1::CrvBSpline2() { DrawKind(8); }
void TForm1::CrvBSplineFit() { DrawKind(9); }
void TForm1::CrvNUBSplineFit() { DrawKind(10); }
void TForm1::CrvParaSpline() { DrawKind(11); }
void TForm1::CrvRiesenfeld() { DrawKind(12); }
void TForm1::CrvNurbs() { DrawKind(13); }

}  // namespace kq73
