#include "tools/named_files.hpp"

#include <string_view>

#include "platform/platform.hpp"
#include "tools/batch_options.hpp"

namespace kq73 {
namespace {

// The run reads the input and replaces it with the output: the one pair that may meet.
bool MayMeet(std::string_view a, std::string_view b) {
  return (a == "--input" && b == "--output") || (a == "--output" && b == "--input");
}

}  // namespace

std::string MeetingFiles(const std::vector<TNamedFile>& files) {
  std::vector<platform::FileIdentity> ids;
  ids.reserve(files.size());
  for (const TNamedFile& f : files)
    ids.push_back(f.path == kBatchStdStream ? platform::FileIdentity{} : platform::IdentifyFile(platform::PathFromNative(f.path)));
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (MayMeet(files[i].option, files[j].option) || !platform::SameFileIdentity(ids[i], ids[j])) continue;
      return files[i].option + " " + files[i].path + " and " + files[j].option + " " + files[j].path +
             (ids[i].exists ? " are the same file" : " name the same new file") +
             " (links followed): one would be written over the other";
    }
  }
  return {};
}

}  // namespace kq73
