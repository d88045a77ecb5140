#include "tools/picture_target.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace kq73 {

namespace fs = std::filesystem;

namespace {

// True when a and b reach the same file: links followed, any name of a file, and for a file
// not yet there the same name in the same folder.
bool SameFile(const std::string& a, const std::string& b) {
  return platform::SameFileIdentity(platform::IdentifyFile(platform::PathFromNative(a)),
                                    platform::IdentifyFile(platform::PathFromNative(b)));
}

}  // namespace

std::optional<std::string> TPictureTarget::Reserve(const std::string& option, const std::string& path,
                                                   const std::vector<TGuardedFile>& guarded) {
  const fs::path p(path);
  const auto problem = [&](const std::string& why) { return option + " " + path + ": " + why; };
  guarded_.clear();
  for (const TGuardedFile& g : guarded) {
    if (SameFile(path, g.path)) return problem("that is " + g.what + " (" + g.path + ")");
    guarded_.push_back(platform::PathFromNative(g.path));
  }

  // Look before opening: opening a pipe for writing would wait for a reader.
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (fs::exists(st)) {
    if (fs::is_directory(st)) return problem("is a folder");
    if (!fs::is_regular_file(st)) return problem("is not a regular file");
    std::ofstream probe(p, std::ios::binary | std::ios::app);  // changes no byte
    if (!probe) return problem("cannot be written");
  } else {
    if (ec && ec != std::errc::no_such_file_or_directory) return problem("cannot be checked: " + ec.message());
    if (fs::is_symlink(fs::symlink_status(p, ec))) return problem("is a link to nothing");
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    if (!fs::is_directory(folder, ec)) return problem("the folder " + folder.string() + " does not exist");
    std::ofstream create(p, std::ios::binary | std::ios::out);
    if (!create) return problem("cannot be created");
    created_ = true;
  }
  // From now on the name is the file found here, whatever links are swapped in later.
  path_ = fs::weakly_canonical(fs::absolute(p, ec), ec);
  if (ec) path_ = p;
  reserved_ = true;
  return std::nullopt;
}

platform::FileStatus TPictureTarget::Write(const std::string& document) {
  if (!reserved_) return platform::FileStatus::OpenFailed;
  // The writer takes the guarded files as a fixed list: unused places repeat the last one.
  const std::u16string target = platform::PathFromNative(path_.string());
  platform::FileStatus status;
  if (guarded_.empty()) {
    status = platform::WriteFileAtomic(target, {document});
  } else {
    const auto g = [&](std::size_t i) { return guarded_[std::min(i, guarded_.size() - 1)]; };
    status = platform::WriteFileAtomic(target, {document}, {g(0), g(1), g(2), g(3), g(4)});
  }
  if (status != platform::FileStatus::Ok) Abandon();
  reserved_ = created_ = false;  // a finished picture is kept whatever follows
  return status;
}

void TPictureTarget::Abandon() {
  if (created_) {
    std::error_code ec;
    fs::remove(path_.empty() ? fs::path() : path_, ec);
    created_ = false;
  }
  reserved_ = false;
}

}  // namespace kq73
