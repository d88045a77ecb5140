/*
 * Runs the point edits one after another on the form, so each point number refers to the figure as
 * the earlier edits left it. The first result other than Done ends the loop and becomes the
 * message; the edits made before it are not undone here.
 */
#include "tools/batch_point_edits.hpp"

namespace kq73 {

namespace {

using TOp = TBatchPointEdit::TOp;

// Why an edit of a figure of n points was refused.
std::string Why(TPointEditResult r, TOp op, int n) {
  switch (r) {
    case TPointEditResult::Done: return {};
    case TPointEditResult::NoSuchPoint:
      // A new point may also go behind the last one, so a figure of 6 points takes the numbers 1
      // to 7.
      if (op == TOp::Insert) return "a new point is numbered 1 to " + std::to_string(n + 1);
      return n == 0 ? "the file has no points" : "the figure has points 1 to " + std::to_string(n);
    case TPointEditResult::TooManyPoints:
      return "the figure already has " + std::to_string(kLastPointNo) + " points, the most it can hold";
    case TPointEditResult::TooManyToClose:
      return "a figure of " + std::to_string(kLastPointNo) + " points cannot be closed: point 1 would be repeated as point " +
             std::to_string(kLastPointNo + 1);
    case TPointEditResult::TooFewToClose: return "closing needs at least 2 points";
    case TPointEditResult::NotAPoint: return "the coordinates are not finite numbers";
    case TPointEditResult::NotOnCurve: return "the point is not on the curve";
  }
  return "refused";
}

}  // namespace

std::string ApplyBatchPointEdits(TForm1& form, const std::vector<TBatchPointEdit>& edits) {
  for (const TBatchPointEdit& e : edits) {
    // Counted before the edit and on the first figure only: a refusal names the range that this
    // edit met, not the one the command line started from.
    const int n = form.Figures.empty() ? 0 : static_cast<int>(form.Figures.front().size());
    TPointEditResult r = TPointEditResult::Done;
    switch (e.op) {
      case TOp::Move: r = form.MovePointNo(e.k, {e.x, e.y}); break;
      case TOp::Insert: r = form.InsertPointNo(e.k, {e.x, e.y}); break;
      case TOp::Delete: r = form.DeletePointNo(e.k); break;
      case TOp::Close: r = form.SetFigureClosed(true); break;
      case TOp::Open: r = form.SetFigureClosed(false); break;
    }
    if (r != TPointEditResult::Done) return e.given + ": " + Why(r, e.op, n);
  }
  return {};
}

}  // namespace kq73
