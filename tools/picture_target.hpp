// Where kq73-batch may write a picture (--svg, --preview): the checks made before the run
// writes anything, and the write itself. A picture is only ever a regular file or a new file
// in an existing folder; a folder, pipe or device is refused at once, without opening it (so
// nothing waits on a pipe), and so is any file the run reads or writes besides (the exchange
// and settings files), under whatever name. The picture is written through the same atomic
// writer as the exchange file, which refuses to replace a guarded file even through a link
// put in the picture's place since the check.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace kq73 {

// A file the run reads or writes, which a picture must not be.
struct TGuardedFile {
  std::string what;  // "the exchange file"
  std::string path;
};

class TPictureTarget {
 public:
  TPictureTarget() = default;
  // A picture reserved and never written (the run ended early) is removed if it was created.
  ~TPictureTarget() { Abandon(); }
  TPictureTarget(const TPictureTarget&) = delete;
  TPictureTarget& operator=(const TPictureTarget&) = delete;

  // Checks path (given on the command line after option) against the guarded files and the
  // file system, and makes sure it can be written: an existing regular file is opened for
  // appending (no byte changes), a new one is created empty now and remembered as ours.
  // Returns what is wrong, in one line, or nothing.
  std::optional<std::string> Reserve(const std::string& option, const std::string& path,
                                     const std::vector<TGuardedFile>& guarded);
  // Replaces the picture by the document, atomically; on failure a picture created by
  // Reserve is removed, one that existed before stays as it was.
  platform::FileStatus Write(const std::string& document);
  // Removes the picture when Reserve created it (a run that ends before drawing).
  void Abandon();

 private:
  std::filesystem::path path_;  // the final name, links resolved at the check
  std::vector<std::u16string> guarded_;  // never replaced, under any name or link
  bool reserved_ = false;
  bool created_ = false;
};

}  // namespace kq73
