// What kq73-batch needs to run the dialog's flow on files that are not in a program folder
// (--input, --output, --settings): a private folder that stands in for the program's folder
// for one run, and standard input and output read and written whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kq73 {

// A new, empty folder of the current user's in the system's temporary folder, removed with
// everything in it when the object goes. The run's exchange and settings files are staged
// there, so the dialog's flow reads and writes them exactly as it does in a program folder.
class TStagingFolder {
 public:
  TStagingFolder() = default;
  ~TStagingFolder();
  TStagingFolder(const TStagingFolder&) = delete;
  TStagingFolder& operator=(const TStagingFolder&) = delete;

  // Creates the folder; false (with why set) when none could be made.
  bool Create(std::string& why);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Reads standard input to its end; false after a read error.
bool ReadStdin(std::string& out);
// Writes the bytes to standard output and flushes it; false when that failed.
bool WriteStdout(std::string_view bytes);

}  // namespace kq73
