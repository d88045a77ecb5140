// What kq73-batch needs to run the dialog's flow on files that are not in a program folder
// (--input, --output, --settings): a private folder that stands in for the program's folder
// for one run, and standard input and output read and written whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace kq73 {

// A new, empty folder of the current user's alone in the system's temporary folder, removed
// with everything in it when the object goes or a signal ends the run (see
// platform::PrivateFolder). The run's exchange and settings files are staged there, so the
// dialog's flow reads and writes them exactly as it does in a program folder.
class TStagingFolder {
 public:
  // Creates the folder; false (with why set, naming the temporary folder) when none could be made.
  bool Create(std::string& why);
  const std::filesystem::path& Path() const { return path_; }

 private:
  platform::PrivateFolder folder_;
  std::filesystem::path path_;
};

// A file, or standard input, read a piece of platform::kReadPieceBytes at a time, so that a
// large exchange file is never held whole.
class TPieceReader {
 public:
  // Opens the file at the native path, or standard input for kBatchStdStream ("-").
  platform::FileStatus Open(const std::string& name);
  // The next piece: as many bytes as a piece holds, fewer only at the end, none after it.
  platform::FileStatus Next(std::string& piece);

 private:
  bool stdin_ = false;
  platform::FileReader file_;
};

// Writes the bytes to standard output; false when that failed.
bool WriteStdout(std::string_view bytes);
// Writes the bytes to standard output and flushes it; false when that failed.
bool WriteStdoutAndFlush(std::string_view bytes);

// Copies the file at the native path to standard output ("-") or over the file output (replaced
// atomically), a piece at a time. Ok, or what failed: `readFailed` tells which side.
platform::FileStatus CopyFileOut(const std::string& path, const std::string& output, bool& readFailed);

}  // namespace kq73
