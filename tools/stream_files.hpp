// What kq73-batch needs to run the dialog's flow on files that are not in a program folder
// (--input, --output, --settings): a private folder that stands in for the program's folder
// for one run, standard input read a piece at a time, and a finished file passed on to its
// place or to standard output.
#pragma once

#include <cstdint>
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
  // The folder as messages name it ("the staging folder /tmp/kq73-batch-Ab12Cd").
  std::string Named() const;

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
  // The file's size when it was opened (0 for standard input).
  std::uint64_t Size() const;

 private:
  bool stdin_ = false;
  platform::FileReader file_;
};

// What became of a finished file passed on to its place.
struct TCopyOut {
  platform::FileStatus status = platform::FileStatus::Ok;
  bool readFailed = false;          // the finished file could not be read back (else: written)
  std::uint64_t size = 0;           // its size
  std::uint64_t reachedStdout = 0;  // bytes that stayed on standard output after a failure
};

// Copies the finished file at the native path to standard output ("-") or over the file output
// (replaced atomically), a piece at a time. On standard output a failure part-way is taken
// back where standard output is a regular file; reachedStdout says what stayed.
TCopyOut CopyFileOut(const std::string& path, const std::string& output);
// The message for a copy that failed (status not Ok): what failed and what output now holds.
std::string CopyOutFailure(const TCopyOut& copy, const std::string& output);

// Writes a finished document (a picture) to standard output; empty, or the message saying
// what failed and what standard output now holds ("the picture").
std::string WriteDocumentToStdout(std::string_view doc, const std::string& what);

}  // namespace kq73
