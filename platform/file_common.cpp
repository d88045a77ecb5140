// What the POSIX and the Windows file code share: status texts, the wrappers that answer
// yes or no, the temporary file's name and the test hook (set by a test's own thread only).
#include "platform/file_common.hpp"

#include <utility>

namespace kq73::platform {
namespace {

std::function<bool(SaveStep)>& Hook() {
  static std::function<bool(SaveStep)> hook;
  return hook;
}

}  // namespace

const char* FileStatusText(FileStatus status) {
  switch (status) {
    case FileStatus::Ok: return "done";
    case FileStatus::Missing: return "no such file or folder";
    case FileStatus::NotRegular: return "not a regular file";
    case FileStatus::OpenFailed: return "could not be opened or created";
    case FileStatus::ReadFailed: return "read error";
    case FileStatus::WriteFailed: return "write error";
    case FileStatus::NoSpace: return "disk full";
    case FileStatus::FlushFailed: return "could not be flushed to disk";
    case FileStatus::RenameFailed: return "could not replace the file";
    case FileStatus::OutOfMemory: return "out of memory";
  }
  return "unknown failure";
}

bool ReadFileBytes(const std::u16string& path, std::string& out) { return ReadWholeFile(path, out) == FileStatus::Ok; }

bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces) {
  return WriteFileAtomic(path, pieces) == FileStatus::Ok;
}

void SetSaveFaultHook(std::function<bool(SaveStep)> hook) {
  Hook() = std::move(hook);
}

namespace detail {

bool SaveFault(SaveStep step) {
  const auto& hook = Hook();
  try {
    return hook && hook(step);
  } catch (...) {
    return true;
  }
}

}  // namespace detail
}  // namespace kq73::platform
