/*
 * Keeps the dialog's states in a list that is never empty; undo and redo only move current_.
 */
#include "app/edit_history.hpp"

namespace kq73 {

void TEditHistory::Reset(TFormState opened) {
  states_.assign(1, std::move(opened));
  current_ = 0;
  typingBox_ = -1;
}

void TEditHistory::Record(TFormState state, int typingBox) {
  if (state == states_[current_]) return;
  states_.resize(current_ + 1);
  // Typing "12" into one box adds a step for "1", which "12" then replaces. At position 0 a new
  // step is added, so the opening state survives.
  if (typingBox >= 0 && typingBox == typingBox_ && current_ > 0) {
    states_[current_] = std::move(state);
    return;
  }
  states_.push_back(std::move(state));
  ++current_;
  typingBox_ = typingBox;
}

void TEditHistory::Touch(TFormState state) {
  states_[current_] = std::move(state);
  typingBox_ = -1;
}

const TFormState& TEditHistory::Undo() {
  if (CanUndo()) --current_;
  typingBox_ = -1;
  return states_[current_];
}

const TFormState& TEditHistory::Redo() {
  if (CanRedo()) ++current_;
  typingBox_ = -1;
  return states_[current_];
}

}  // namespace kq73
