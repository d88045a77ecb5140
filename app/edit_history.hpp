// Undo and redo in the dialog: every state of the input since the dialog opened (the points,
// the kind, the typed values, the check boxes, the grids), one step per change. Typing into
// one box is one step: keystrokes into the same box join the step before them.
#pragma once

#include <string>
#include <vector>

#include "app/point_edits.hpp"
#include "curves/figure_points.hpp"

namespace kq73 {

// What one step of undo restores.
struct TFormState {
  TFigureList figures;
  int picked = 0;  // the picked point's number, 0 for none
  TPointEditTally tally;
  int kind = -1;
  std::vector<std::u16string> edits;  // the texts of the boxes that undo restores, by box
  std::vector<bool> checks;           // the check boxes that undo restores, by box
  std::vector<std::u16string> knots, weights;
  double chainTol = 0;  // the tolerance a selection's chains were built with (0: no selection)
  bool operator==(const TFormState& o) const {
    return SameFigures(figures, o.figures) && picked == o.picked && tally == o.tally && kind == o.kind &&
           edits == o.edits && checks == o.checks && knots == o.knots && weights == o.weights &&
           chainTol == o.chainTol;
  }
};

class TEditHistory {
 public:
  // Forgets every step; the state is the one the dialog opened with.
  void Reset(TFormState opened);
  // Records a state after a change. typingBox >= 0: the change was typing into that box alone,
  // and joins the step before when that was typing into the same box. A state equal to the
  // current one records nothing. Redo steps are dropped.
  void Record(TFormState state, int typingBox = -1);
  // Replaces the current state without a new step (the picked point changed).
  void Touch(TFormState state);
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  // The state to show after undo / redo (the current one when there is nothing to undo/redo).
  const TFormState& Undo();
  const TFormState& Redo();
  const TFormState& Current() const { return states_[current_]; }
  // The box whose typing made the current step, -1 when another change made it.
  int TypingBox() const { return typingBox_; }

 private:
  std::vector<TFormState> states_{TFormState{}};
  std::size_t current_ = 0;
  int typingBox_ = -1;  // the box whose typing made the current step, -1 for another change
};

}  // namespace kq73
