// The files a kq73-batch run names on its command line (--input, --output, --settings and the
// picture), compared by the file each reaches: links followed, any name of a file, and for a
// file not yet there its folder and name. Two that meet would write one over the other (the
// settings over the curve, the curve over the input), so the run is refused before anything is
// written. The --input and --output files alone may be one file: the run then replaces the
// exchange file it read, as it does in a program folder.
#pragma once

#include <string>
#include <vector>

namespace kq73 {

struct TNamedFile {
  std::string option;  // "--settings"
  std::string path;    // as given ("-" is standard input or output and meets nothing)
};

// The first two files that meet, as a message naming both; empty when none do.
std::string MeetingFiles(const std::vector<TNamedFile>& files);

}  // namespace kq73
