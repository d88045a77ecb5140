// TForm1's point editing: picking, dragging, adding and deleting points of the first figure,
// 閉じる, the X and Y boxes, and undo/redo of every change since the dialog opened.
#include <algorithm>
#include <cmath>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "app/form.hpp"
#include "util/numfmt.hpp"

namespace kq73 {

namespace {


// The boxes and check boxes undo restores (the X and Y boxes follow the picked point, the
// preview's box is no input of the curve).
constexpr int kUndoEdits[] = {kEditA, kEditN, kEditTolerance};
constexpr TCheckBox kUndoChecks[] = {TCheckBox::CurveAttribute, TCheckBox::Tolerance, TCheckBox::Arcs};

// Squared distance from q to the segment a-b, and the nearest point on it.
double NearestOnSegment(TPoint a, TPoint b, TPoint q, TPoint& at) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  at = {a.x + t * dx, a.y + t * dy};
  const double ex = at.x - q.x, ey = at.y - q.y;
  return ex * ex + ey * ey;
}

// A grid's header text: the letter followed by the column number.
std::u16string GridHeader(char16_t letter, int col) {
  std::u16string h(1, letter);
  h += IntToTxt(col);
  return h;
}

// Squared distance from q to the arc, and the nearest point on it.
double NearestOnArc(const TPreviewArc& a, TPoint q, TPoint& at) {
  const TPoint c{a.cx, a.cy};
  double deg = std::atan2(q.y - c.y, q.x - c.x) / kRadPerDegExact;
  if (ArcSweepDeg(a.sa, deg) > ArcSweepDeg(a.sa, a.ea)) {
    // Beyond the arc's ends: the nearer end.
    const TPoint s = ArcPointDeg(c, a.r, a.sa), e = ArcPointDeg(c, a.r, a.ea);
    const double ds = Dot({s.x - q.x, s.y - q.y}, {s.x - q.x, s.y - q.y}), de = Dot({e.x - q.x, e.y - q.y}, {e.x - q.x, e.y - q.y});
    deg = ds <= de ? a.sa : a.ea;
  }
  at = ArcPointDeg(c, a.r, deg);
  return Dot({at.x - q.x, at.y - q.y}, {at.x - q.x, at.y - q.y});
}

}  // namespace

int TForm1::TypedBox(const TFormState& before, const TFormState& after) {
  // The chains of a selection built again for a typed tolerance change the figures with it.
  const bool rechained = before.chainTol != after.chainTol;
  if ((!rechained && !SameFigures(before.figures, after.figures)) || before.kind != after.kind || before.checks != after.checks ||
      before.knots != after.knots || before.weights != after.weights || before.edits.size() != after.edits.size())
    return -1;
  int box = -1;
  for (std::size_t i = 0; i < after.edits.size(); ++i) {
    if (before.edits[i] == after.edits[i]) continue;
    if (box >= 0) return -1;
    box = kUndoEdits[i];
  }
  return box;
}

void TForm1::ShowDragPreview() {
  if (!view_.CheckBoxChecked(TCheckBox::Preview) || dragFrame_.width <= 0) return;
  TRunInput in = CurrentInput();
  const TRunCheck c = CheckRun(in);
  const long long perDivision = std::max(c.pointCount, 1);
  const bool coarse = c.tolerance.on || static_cast<long long>(c.nUsed) * perDivision > kDragMaxSegments;
  const std::u16string status = Preview.status;
  if (coarse) {
    in.tolerance = false;
    in.nText = IntToTxt(static_cast<int>(std::clamp<long long>(std::min<long long>(c.nUsed, kDragMaxSegments / perDivision), 1, kMaxDivisions)));
  }
  // The coarse curve's own counts are not what OK writes: the line keeps what it said.
  if (worker_) {
    SubmitFramePreview(in, dragFrame_, coarse);
    return;
  }
  BuildPreviewInFrame(in, dragFrame_, Preview);
  if (coarse) Preview.status = status;
  Preview.picked = picked_;
  view_.ShowPreview(&Preview);
}

// Once OK has taken the input its curve is computed from Figures: nothing edits them then.
TPointList* TForm1::EditedFigure() { return Figures.empty() || okJob_ ? nullptr : &Figures.front(); }

const TPointList* TForm1::EditedFigure() const { return Figures.empty() ? nullptr : &Figures.front(); }

TFormState TForm1::CaptureState() const {
  TFormState s;
  s.figures = Figures;
  s.chainTol = SelectionSummary.active ? SelectionSummary.tolerance : 0;
  s.picked = picked_;
  s.tally = tally_;
  for (int k = 0; k < kCurveKindCount && s.kind < 0; ++k)
    if (view_.RadioChecked(k)) s.kind = k;
  for (int e : kUndoEdits) s.edits.push_back(view_.EditText(e));
  for (TCheckBox b : kUndoChecks) s.checks.push_back(view_.CheckBoxChecked(b));
  for (int c = 0; c < view_.GridColCount(kKnotGrid); ++c) s.knots.push_back(view_.GridCell(kKnotGrid, c, 1));
  for (int c = 0; c < view_.GridColCount(kWeightGrid); ++c) s.weights.push_back(view_.GridCell(kWeightGrid, c, 1));
  return s;
}

void TForm1::RestoreState(const TFormState& s) {
  const bool was = quiet_;
  quiet_ = true;
  Figures = s.figures;
  tally_ = s.tally;
  view_.SelectRadio(s.kind);
  for (std::size_t i = 0; i < s.edits.size() && i < std::size(kUndoEdits); ++i) view_.SetEditText(kUndoEdits[i], s.edits[i]);
  for (std::size_t i = 0; i < s.checks.size() && i < std::size(kUndoChecks); ++i) view_.SetCheckBox(kUndoChecks[i], s.checks[i]);
  SetGridRow(kKnotGrid, u't', s.knots);
  SetGridRow(kWeightGrid, u'w', s.weights);
  ShowPicked(s.picked);
  // The chains as they were built for the restored state; its figures stay as they were.
  if (s.chainTol > 0) RechainAtTolerance(s.chainTol);
  Figures = s.figures;
  quiet_ = was;
}

void TForm1::SetGridRow(int grid, char16_t letter, const std::vector<std::u16string>& cells) {
  const int cols = std::max(static_cast<int>(cells.size()), 1);
  if (view_.GridColCount(grid) != cols) {
    view_.SetGridColCount(grid, cols);
    for (int c = 0; c < cols; ++c) view_.SetGridCell(grid, c, 0, GridHeader(letter, c));
  }
  for (int c = 0; c < static_cast<int>(cells.size()); ++c)
    if (view_.GridCell(grid, c, 1) != cells[static_cast<std::size_t>(c)]) view_.SetGridCell(grid, c, 1, cells[static_cast<std::size_t>(c)]);
}

void TForm1::FitGridsToPoints(int insertedAt, int deletedAt) {
  const int n = std::min(MostPoints(Figures), kLastPointNo);
  // Knots: the columns that stay keep their text; new ones continue the numbering.
  std::vector<std::u16string> knots;
  for (int c = 0; c < view_.GridColCount(kKnotGrid); ++c) knots.push_back(view_.GridCell(kKnotGrid, c, 1));
  knots.resize(static_cast<std::size_t>(NurbsKnotCells(n)));
  for (int c = 0; c < NurbsKnotCells(n); ++c)
    if (knots[static_cast<std::size_t>(c)].empty()) knots[static_cast<std::size_t>(c)] = IntToTxt(c);
  // Weights belong to their points: they move with them, and a new point weighs 1.
  std::vector<std::u16string> weights;
  for (int c = 0; c < view_.GridColCount(kWeightGrid); ++c) weights.push_back(view_.GridCell(kWeightGrid, c, 1));
  if (insertedAt >= 1 && insertedAt <= static_cast<int>(weights.size()) + 1)
    weights.insert(weights.begin() + insertedAt - 1, std::u16string(kNewWeightText));
  if (deletedAt >= 1 && deletedAt <= static_cast<int>(weights.size()))
    weights.erase(weights.begin() + deletedAt - 1);
  weights.resize(static_cast<std::size_t>(std::max(n, 1)), std::u16string(kNewWeightText));
  SetGridRow(kKnotGrid, u't', knots);
  SetGridRow(kWeightGrid, u'w', weights);
}

void TForm1::ShowPicked(int k) {
  const TPointList* fig = EditedFigure();
  picked_ = fig && k >= 1 && k <= static_cast<int>(fig->size()) ? k : 0;
  const bool was = quiet_;
  quiet_ = true;
  if (picked_ > 0) {
    const TPoint p = (*fig)[static_cast<std::size_t>(picked_ - 1)];
    shownX_ = FltToTxt(p.x), shownY_ = FltToTxt(p.y);
  } else {
    shownX_.clear(), shownY_.clear();
  }
  view_.SetEditText(kEditX, shownX_);
  view_.SetEditText(kEditY, shownY_);
  view_.EnableInput(TInputGroup::PickedPoint, picked_ > 0);
  Preview.picked = picked_;
  quiet_ = was;
}

void TForm1::PickPoint(int k) {
  if (k == picked_) return;
  ShowPicked(k);
  TFormState s = history_.Current();
  s.picked = picked_;
  history_.Touch(std::move(s));
  if (Preview.width > 0 && view_.CheckBoxChecked(TCheckBox::Preview)) view_.ShowPreview(&Preview);
}

TPointEditResult TForm1::ApplyEdit(TPointEditResult r, int picked, int insertedAt, int deletedAt) {
  refused_ = r;
  if (r == TPointEditResult::Done) {
    FitGridsToPoints(insertedAt, deletedAt);
    ShowPicked(picked);
  }
  Changed();
  return r;
}

TPointEditResult TForm1::MovePointNo(int k, TPoint p) {
  TPointList* fig = EditedFigure();
  if (!fig) return TPointEditResult::NoSuchPoint;
  const TPointEditResult r = MovePoint(*fig, k, p);
  if (r == TPointEditResult::Done) ++tally_.moved;
  return ApplyEdit(r, r == TPointEditResult::Done ? k : picked_);
}

TPointEditResult TForm1::InsertPointNo(int k, TPoint p) {
  TPointList* fig = EditedFigure();
  if (!fig) return TPointEditResult::NoSuchPoint;
  const TPointEditResult r = InsertPoint(*fig, k, p);
  if (r == TPointEditResult::Done) ++tally_.added;
  return ApplyEdit(r, r == TPointEditResult::Done ? k : picked_, k);
}

TPointEditResult TForm1::DeletePointNo(int k) {
  TPointList* fig = EditedFigure();
  if (!fig) return TPointEditResult::NoSuchPoint;
  const bool closedEnd = IsClosedRun(*fig) && fig->size() >= 3 && (k == 1 || k == static_cast<int>(fig->size()));
  const TPointEditResult r = DeletePoint(*fig, k);
  if (r == TPointEditResult::Done) ++tally_.deleted;
  // The weight of a closed figure's first place goes with it; the repeated last one stays.
  return ApplyEdit(r, 0, 0, closedEnd ? 1 : k);
}

TPointEditResult TForm1::SetFigureClosed(bool closed) {
  TPointList* fig = EditedFigure();
  if (!fig) return TPointEditResult::TooFewToClose;
  const TPointEditResult r = closed ? CloseFigure(*fig) : OpenFigure(*fig);
  const int n = static_cast<int>(fig->size());
  return ApplyEdit(r, picked_ <= n ? picked_ : 0);
}

bool TForm1::DeletePickedPoint() {
  return picked_ > 0 && DeletePointNo(picked_) == TPointEditResult::Done;
}

bool TForm1::AddPointAtPixel(double px, double py, double radiusPx) {
  TPointList* fig = EditedFigure();
  if (!fig || Preview.width <= 0 || !(Preview.frame.scale > 0)) return false;
  const TPoint q = Preview.frame.ToDrawing({px, py});
  const double reach = radiusPx / Preview.frame.scale;
  double best = reach * reach;
  bool found = false;
  TPoint at{};
  const auto consider = [&](TPoint a, TPoint b) {
    TPoint on{};
    const double d = NearestOnSegment(a, b, q, on);
    if (d <= best) best = d, at = on, found = true;
  };
  for (const auto& line : Preview.polylines)
    for (std::size_t i = 1; i < line.size(); ++i) consider(line[i - 1], line[i]);
  for (const TPreviewArc& a : Preview.arcs) {
    TPoint on{};
    const double d = NearestOnArc(a, q, on);
    if (d <= best) best = d, at = on, found = true;
  }
  for (std::size_t i = 1; i < fig->size(); ++i) consider((*fig)[i - 1], (*fig)[i]);
  if (!found) {
    refused_ = TPointEditResult::NotOnCurve;
    Changed();
    return false;
  }
  return InsertPointNo(InsertPosition(*fig, at), at) == TPointEditResult::Done;
}

void TForm1::DragPointTo(int k, double px, double py) {
  TPointList* fig = EditedFigure();
  if (!fig || k < 1 || k > static_cast<int>(fig->size()) || Preview.width <= 0) return;
  try {
    if (!dragging_) {
      // The frame the drag began in, without the curve's shapes; the drag begins once it is whole.
      dragFrame_ = Preview;
      dragFrame_.polylines.clear();
      dragFrame_.arcs.clear();
      dragging_ = true;
    }
    const TPoint p = dragFrame_.frame.ToDrawing({px, py});
    if (MovePoint(*fig, k, p) != TPointEditResult::Done) return;
    ShowPicked(k);
    ShowDragPreview();
  } catch (...) {
    ShowCannotCompute();
  }
}

void TForm1::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  dragFrame_ = TPreview{};
  if (!SameFigures(Figures, history_.Current().figures)) ++tally_.moved;
  refused_ = TPointEditResult::Done;
  Changed();
}

void TForm1::Undo() {
  if (!history_.CanUndo() || okJob_) return;
  RestoreState(history_.Undo());
  Refresh();
}

void TForm1::Redo() {
  if (!history_.CanRedo() || okJob_) return;
  RestoreState(history_.Redo());
  Refresh();
}

bool TForm1::CanUndo() const { return history_.CanUndo(); }
bool TForm1::CanRedo() const { return history_.CanRedo(); }

void TForm1::Changed(int typingBox) {
  history_.Record(CaptureState(), typingBox);
  Refresh();
}

int TForm1::SyncPointInputs() {
  if (SyncClosedBox()) return -1;
  return SyncPickedPointBoxes();
}

bool TForm1::SyncClosedBox() {
  // 閉じる as the user set it: close or open the figure; a refusal unchecks it again.
  const TPointList* fig = EditedFigure();
  if (!fig) return false;
  const bool wanted = view_.CheckBoxChecked(TCheckBox::Closed);
  if (wanted == IsClosedRun(*fig)) return false;
  TPointList* f = EditedFigure();
  const TPointEditResult r = wanted ? CloseFigure(*f) : OpenFigure(*f);
  refused_ = r;
  if (r == TPointEditResult::Done) FitGridsToPoints();
  const int n = static_cast<int>(f->size());
  if (picked_ > n) ShowPicked(0);
  return true;
}

int TForm1::SyncPickedPointBoxes() {
  // Numbers typed into X or Y move the picked point.
  if (picked_ <= 0) return -1;
  const std::u16string x = view_.EditText(kEditX), y = view_.EditText(kEditY);
  if (x == shownX_ && y == shownY_) return -1;
  const int box = x != shownX_ ? kEditX : kEditY;
  double vx = 0, vy = 0;
  shownX_ = x, shownY_ = y;
  if (DialogReadFlt(x, vx) && DialogReadFlt(y, vy)) {
    TPointList* fig = EditedFigure();
    if (MovePoint(*fig, picked_, {vx, vy}) == TPointEditResult::Done) {
      // Typing on in the same box is the same move.
      if (history_.TypingBox() != box) ++tally_.moved;
      refused_ = TPointEditResult::Done;
    }
  }
  return box;
}

}  // namespace kq73
