// The faults a save is tested against: each step of a save failing, with the status the save
// reports, and a hook that makes one step fail while an object lives. The platform's atomic
// write, the exchange file's save and the settings save all run through the same steps, so
// their tests share this list.
#pragma once

#include "platform/platform.hpp"

namespace kq73::test {

struct TSaveFault {
  const char* name;
  platform::SaveStep step;
  int at;  // the step's turn that fails, counting from 1
  platform::FileStatus status;
};

// Every step failing at its first turn, and a write failing part-way (its second call: the
// save must hold more than one write chunk, platform::kSaveWriteChunk, for that row to fail).
inline constexpr TSaveFault kSaveFaults[] = {
    {"out of memory before anything is written", platform::SaveStep::Allocate, 1, platform::FileStatus::OutOfMemory},
    {"the temporary file cannot be created", platform::SaveStep::CreateTemp, 1, platform::FileStatus::OpenFailed},
    {"the first write fails", platform::SaveStep::Write, 1, platform::FileStatus::WriteFailed},
    {"a write fails part-way through the file", platform::SaveStep::Write, 2, platform::FileStatus::WriteFailed},
    {"the flush fails", platform::SaveStep::Flush, 1, platform::FileStatus::FlushFailed},
    {"the rename fails", platform::SaveStep::Rename, 1, platform::FileStatus::RenameFailed},
};

// Makes the step's turn number `at` fail (every turn when at is 0) while the object lives.
class SaveFault {
 public:
  SaveFault(platform::SaveStep step, int at) {
    platform::SetSaveFaultHook(
        [step, at, seen = 0](platform::SaveStep s) mutable { return s == step && (at == 0 || ++seen == at); });
  }
  explicit SaveFault(const TSaveFault& f) : SaveFault(f.step, f.at) {}
  ~SaveFault() { platform::SetSaveFaultHook({}); }
  SaveFault(const SaveFault&) = delete;
  SaveFault& operator=(const SaveFault&) = delete;
};

}  // namespace kq73::test
