// TForm1: the curve dialog's logic without a toolkit. FormShow loads the settings and the
// exchange file and fills the view; Button1Click/Button2Click decide; FormClose writes the
// curve (after OK) and the settings. Views call these handlers on their events.
//
// A view with a message loop (TFormView::WorkerWake) gets a worker thread: the preview and
// OK's curve are computed beside the window thread, a newer input cancels the older preview,
// and the view calls WorkerDone when woken. Without one (kq73-batch, most tests) everything
// runs on the caller's thread, in the same order, with the same bytes.
#pragma once

#include <memory>
#include <string>

#include "app/edit_history.hpp"
#include "app/form_view.hpp"
#include "app/point_edits.hpp"
#include "app/preview.hpp"
#include "app/selection_source.hpp"
#include "app/worker.hpp"
#include "curves/figure_points.hpp"
#include "curves/ranges.hpp"
#include "exchange/jgdata.hpp"
#include "exchange/selection.hpp"

namespace kq73 {

// The exchange file's name in the form's ExeDir.
inline const std::u16string kTempFileName = u"JWC_TEMP.TXT";
// The weight a point has until one is typed for it.
inline constexpr std::u16string_view kNewWeightText = u"1.0";

class TPreviewJob;
class TOkJob;

class TForm1 {
 public:
  // programPath: the program file's full path (ExeDir and DatFile derive from it).
  TForm1(TFormView& view, std::u16string programPath);
  ~TForm1();

  void FormShow();
  void Button1Click();
  void Button2Click();
  void FormClose();
  // Any change of the input (a radio button, a keystroke in an edit box, an edited grid cell,
  // a check box): takes 閉じる and the X and Y boxes into the points, records a step of undo,
  // greys the controls the kind does not read and shows the new preview.
  void InputChanged();
  // The input as the view holds it now: kind, edit texts, knot and weight cells.
  TRunInput CurrentInput() const;
  // Looking around in the preview (pane pixels): the wheel zooms by `notches` steps about
  // (px, py), a drag moves the drawing by (dx, dy), fitting shows everything again. The view
  // stays while the input changes and is not stored.
  void PreviewZoom(double px, double py, double notches);
  void PreviewPan(double dx, double dy);
  void PreviewFit();
  // The worker finished a job (the view was woken): shows the newest preview, or closes the
  // dialog once OK's curve is written. Window thread.
  void WorkerDone();
  // A preview or OK's curve is being computed beside the window.
  bool Computing() const;

  // Point editing, on the first figure (the one the preview shows and picks from); pixels
  // are the preview pane's. Every edit is one step of undo; the settings file never sees one.
  // Picks point k (0: none): its coordinates fill the X and Y boxes, which then move it.
  void PickPoint(int k);
  int PickedPoint() const { return picked_; }
  // Moves point k under the pixel while the mouse button is held: the curve follows in the
  // frame the drag began in (coarser for heavy input); EndDrag shows the exact curve and
  // makes the whole drag one step of undo.
  void DragPointTo(int k, double px, double py);
  void EndDrag();
  bool Dragging() const { return dragging_; }
  // Adds a point where the pixel lies within radiusPx of the curve or of the line between two
  // points, numbered to lie between its neighbours; elsewhere the status line says where.
  bool AddPointAtPixel(double px, double py, double radiusPx);
  bool DeletePickedPoint();
  // The edits by number (kq73-batch, the X and Y boxes): Done, or why nothing changed.
  TPointEditResult MovePointNo(int k, TPoint p);
  TPointEditResult InsertPointNo(int k, TPoint p);
  TPointEditResult DeletePointNo(int k);
  TPointEditResult SetFigureClosed(bool closed);
  const TPointEditTally& PointEdits() const { return tally_; }
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  void OpenDatFile();
  void SaveDatFile();

  // The curve routines, one per kind: each draws from Figures with Crv_n,
  // Crv1_a and (for CrvNurbs) the grid cells of the view, through JG's writer.
  void CrvArc3();
  void CrvCardinal();
  void CrvCubic();
  void CrvBezier1();
  void CrvBezier2();
  void CrvBezierTotal();
  void CrvBezierFit();
  void CrvBSpline();
  void CrvBSpline2();
  void CrvBSplineFit();
  void CrvNUBSplineFit();
  void CrvParaSpline();
  void CrvRiesenfeld();
  void CrvNurbs();

  // The program file's folder, ending with the path delimiter: the exchange file is read from
  // and saved into it. Set by FormShow; each form has its own.
  std::u16string ExeDir;
  std::u16string DatFile;
  bool OKflag = false;
  int CrvMode = 0;
  double Crv1_a = kDefaultCrv1_a;
  int Crv_n = kDefaultCrv_n;
  std::unique_ptr<TJGdata> JG;
  // The points model every curve is drawn from (curves/figure_points.hpp). FormShow fills it
  // with one figure, the exchange file's indicated points up to the first gap; another source
  // may replace it before the dialog is used. OK, the preview and the run check read only this.
  TFigureList Figures;
  // What the exchange file's points hold besides Figures (points after a gap, coordinates
  // that did not read), for the status line and kq73-batch's warnings.
  TIndicatedNotes Indicated;
  bool PreviewShown = true;     // the preview pane is shown (settings line 6)
  bool CurveAttribute = false;  // the curve is written as one polyline block (settings line 7)
  bool ToleranceOn = false;     // the curve is divided within a tolerance (settings line 8)
  std::u16string ToleranceText{kDefaultToleranceText};  // the tolerance box (settings line 9)
  bool ArcsOn = false;          // arcs within the tolerance (settings line 10)
  // OK also measures how far the written curve strays from the true curve (within a
  // tolerance it always knows); the written bytes are the same either way.
  bool MeasureOnOk = false;
  TCurveReport LastReport;      // what OK wrote: the counts, the tolerance kept, the deviation
  TPreview Preview;             // the preview last shown

  // What the last run did, for front-ends that report it (the dialog stays silent):
  bool TempFileRead = false;   // the exchange file existed and was read
  // The exchange file is there but could not be read whole (out of memory or an I/O error):
  // OK writes nothing, and the file stays as Jw_cad wrote it.
  bool TempFileReadFailed = false;
  bool TempFileSaved = false;  // OK was pressed and the exchange file was written whole
  // Why OK's save failed (Ok when it did not fail); the file then stays as it was.
  platform::FileStatus TempFileSaveStatus = platform::FileStatus::Ok;
  // A selection file: its chains (the figures), a recorded kq73 curve found among them (its
  // settings open the dialog), and whether OK keeps the original chains beside the new curves
  // instead of replacing them (app/form_selection.cpp).
  TSelectionSource Selection;
  TSelectionSummary SelectionSummary;  // what the findings say of it
  bool KeepOriginals = false;
  // The curve history beside the settings file: every curve OK writes is recorded there.
  // HistoryFileAt, when set before FormShow, puts it elsewhere (kq73-batch: beside --settings).
  std::u16string HistoryFile;
  std::u16string HistoryFileAt;
  platform::FileStatus HistorySaveStatus = platform::FileStatus::Ok;
  // Why the last OK was refused: an entity of the file (Jw_cad deletes them all when OK answers
  // "hd") that cannot be written back as it was; Ok when OK was not refused. The status line
  // says which and why, and the dialog stays open.
  TWriteBackCheck WriteBackRefusal;
  // How the last SaveDatFile ended; after a failure the previous settings file stays.
  platform::FileStatus DatFileSaveStatus = platform::FileStatus::Ok;

  // A selection's chains follow the tolerance box: while the figures are still the chains as
  // read, a tolerance other than the one they were built with builds them again, and the
  // figures become their points. Returns whether they were built again.
  bool FollowToleranceBox();

 private:
  friend class TOkJob;
  // Runs the routine of kind mode (0..13) on JG into JG's writer; nothing for any other kind
  // or without JG. With CurveAttribute the segments go into one polyline block.
  void DrawKind(int mode);
  void DrawKind(int mode, TCurveGrids& grids);
  // OK's part of closing: the leading commands and the curve into the exchange file.
  void WriteCurve(TCurveGrids& grids);
  // Greys the controls the input's kind does not read (cheap: no curve is computed).
  void GreyInputs(const TRunInput& in);
  // Asks the worker for the preview of the input in view; with base, only the view of that
  // preview changes (its input is still the current one).
  void SubmitPreview(const TRunInput& in, const TPreviewView& view, const TPreview* base);
  // Asks the worker for the input drawn in the frames of kept (a drag step), cancelling the
  // older one; with keepStatus the status line stays what it said.
  void SubmitFramePreview(const TRunInput& in, const TPreview& kept, bool keepStatus);
  // Drops the preview asked for (the pane is hidden or the dialog closes).
  void CancelPreview();
  // Shows the preview in another view, computing only its curve again.
  void ShowPreviewView(const TPreviewView& view);
  // FormShow, once the file is read: a selection's chains replace the figures, and a recorded
  // curve found among them brings its settings; once the view is filled, its grid cells.
  void OpenSelection();
  void ShowSelection();
  // The summary the findings give of the selection's chains, built with tolerance tol.
  void SummariseSelection(double tol);
  // Builds a selection's chains again with the tolerance tol when they were built with another
  // (not those of a kq73 curve reopened). Returns whether they were built again; the figures
  // are the caller's to set.
  bool RechainAtTolerance(double tol);
  // The kind whose radio button is checked (0 for none, as OK reads it).
  int CheckedKind() const;
  // The entities of the file OK replaces by the new curves of kind mode: a selection's chains
  // whose figures have points enough for the kind (none of them with KeepOriginals; none at
  // all in a file that is no selection).
  TSelectionUse SelectionUse(int mode) const;
  // The same after the curves were drawn: the chains whose figures drew something.
  TSelectionUse SelectionUseDrawn() const;
  // Before OK: every entity that is not replaced can be written back as it was; otherwise
  // the status line says which and why, and OK goes no further. Keeps the use checked.
  bool CheckSelectionWriteBack(int mode);
  TSelectionUse okUse_;  // the entities OK's check counted as replaced
  // After OK saved the exchange file: one record per figure drawn into the history, with the
  // grid cells the curve was drawn with.
  void RecordCurves(const TCurveGrids& grids);
  std::vector<TFingerprint> prints_;  // the fingerprint of each figure OK drew
  // The selected lines and arcs the chains were made of, for the preview's backdrop.
  std::shared_ptr<const std::vector<std::vector<TPoint>>> selectionOutlines_;

  TFormView& view_;
  std::u16string programPath_;
  // The worker of a view with a message loop; nullptr computes on the caller's thread.
  std::unique_ptr<TWorker> worker_;
  std::shared_ptr<TPreviewJob> previewJob_;  // the newest preview asked for
  std::shared_ptr<TOkJob> okJob_;            // OK's curve, from OK until the close
  bool previewCurrent_ = false;  // Preview is of the input as it is now
  TPreviewView requestedView_;   // the view of the preview last asked for
  // The settings as they were before OK read the dialog: a Cancel while OK's curve is being
  // computed keeps them, as any Cancel does.
  int okSavedMode_ = 0;
  double okSavedA_ = kDefaultCrv1_a;
  int okSavedN_ = kDefaultCrv_n;
  bool okSavedAttr_ = false, okSavedTol_ = false, okSavedArcs_ = false;
  std::u16string okSavedTolText_;

  // form_points.cpp
  TPointList* EditedFigure();
  const TPointList* EditedFigure() const;
  TFormState CaptureState() const;
  void RestoreState(const TFormState& s);
  void SetGridRow(int grid, char16_t letter, const std::vector<std::u16string>& cells);
  // Sizes the knot and weight grids to the points; a weight moves with its point (inserted at
  // or deleted from that point's column).
  void FitGridsToPoints(int insertedAt = 0, int deletedAt = 0);
  void ShowPicked(int k);
  TPointEditResult ApplyEdit(TPointEditResult r, int picked, int insertedAt = 0, int deletedAt = 0);
  // Takes 閉じる and the X and Y boxes into the points; returns the box typed into, or -1.
  int SyncPointInputs();
  // 閉じる into the figure; true when it closed or opened it (or was refused).
  bool SyncClosedBox();
  // The X and Y boxes into the picked point; the box typed into, or -1.
  int SyncPickedPointBoxes();
  // Records the change as a step of undo and shows it.
  void Changed(int typingBox = -1);
  // Greys what the input does not read and shows the preview of the input.
  void Refresh();
  void ShowDragPreview();
  // Out of memory in the dialog's own work (util/out_of_memory.hpp): the pane is emptied and the
  // status line says that memory ran out and that OK still works.
  void ShowCannotCompute();

  TEditHistory history_;
  TPointEditTally tally_;
  TPointEditResult refused_ = TPointEditResult::Done;  // the last edit refused, for the status line
  int picked_ = 0;
  std::u16string shownX_, shownY_;  // the X and Y texts as the form set them
  bool quiet_ = false;              // the form is setting the view: its echoes change nothing
  bool dragging_ = false;
  TPreview dragFrame_;              // the frames a drag keeps
  // The box of kUndoEdits whose text alone differs between the two states, or -1.
  static int TypedBox(const TFormState& before, const TFormState& after);

};

}  // namespace kq73
