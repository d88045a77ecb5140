// Out of memory: the one rule of the whole product, and the small helper that keeps it.
//
// Noted once, where the result is held. Work that runs out of memory stops where it is and
// says so in the object that holds its result, so that nothing partial ever passes for whole:
//   - a curve routine: its sink's Fail() (curves/curve_sink.hpp); the exchange writer's buffer
//     then cannot be saved;
//   - the command buffer: TMemLines::NoteFailure() (the writer, re-emission, appending);
//   - reading the exchange file: TJGdata::ReadFailed;
//   - writing a file: platform::FileStatus::OutOfMemory;
//   - the dialog's own computations: TRunCheck::outOfMemory (the run check), the preview's
//     status line (BuildPreview), TForm1's save status (OK).
// Inside one of these pieces of work the failure may travel as std::bad_alloc to the place
// that notes it (a curve's dense run, the accuracy measure, the preview's collector); nothing
// else catches it to carry on as if nothing happened. A catch either notes the failure in one
// of the places above or lets it rise to one.
//
// Reported once, at the boundary where the user looks, never as a message box:
//   - the dialog: the status line says that memory ran out and what still works
//     (StatusCannotCompute; OK after a failed save leaves the file as it was);
//   - kq73-batch: one line on stderr with "out of memory" and what was or was not written,
//     and exit status 1.
// No exception leaves a public operation: each of them ends in one of the notes above.
#pragma once

namespace kq73 {

// Runs f and says whether it finished; false when it ran out of memory. The caller notes the
// failure in the result it holds. Only allocation throws in this product (std::bad_alloc, or
// std::length_error for a size no container can hold), so every exception counts as that.
template <class F>
bool RunsWithinMemory(F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace kq73
