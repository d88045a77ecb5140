#include "tools/picture_target.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace kq73 {

namespace fs = std::filesystem;

namespace {

// True when a and b name the same file: the same path once links and dots are resolved, or
// (both existing) the same file under two names.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec1), ec1);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec2), ec2);
  if (!ec1 && !ec2 && ca == cb) return true;
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::optional<TPictureTarget::TProblem> TPictureTarget::Reserve(const std::string& option, const std::string& path,
                                                                const std::string& exchangeFile,
                                                                const std::string& settingsFile) {
  path_ = path;
  const fs::path p(path);
  const auto problem = [&](bool usage, const std::string& why) {
    return TProblem{usage, option + " " + path + ": " + why};
  };
  if (SameFile(p, fs::path(exchangeFile))) return problem(true, "that is the exchange file");
  if (SameFile(p, fs::path(settingsFile))) return problem(true, "that is the settings file");

  // Look before opening: opening a pipe for writing would wait for a reader.
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (fs::exists(st)) {
    if (fs::is_directory(st)) return problem(false, "is a folder");
    if (!fs::is_regular_file(st)) return problem(false, "is not a regular file");
    std::ofstream probe(p, std::ios::binary | std::ios::app);  // changes no byte
    if (!probe) return problem(false, "cannot be written");
    reserved_ = true;
    return std::nullopt;
  }
  if (ec && ec != std::errc::no_such_file_or_directory) return problem(false, "cannot be checked: " + ec.message());
  if (fs::is_symlink(fs::symlink_status(p, ec))) return problem(false, "is a link to nothing");
  const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  if (!fs::is_directory(folder, ec)) return problem(false, "the folder " + folder.string() + " does not exist");
  std::ofstream create(p, std::ios::binary | std::ios::out);
  if (!create) return problem(false, "cannot be created");
  reserved_ = created_ = true;
  return std::nullopt;
}

bool TPictureTarget::Write(const std::string& document) {
  if (!reserved_) return false;
  bool ok = false;
  {
    std::ofstream out(fs::path(path_), std::ios::binary | std::ios::out | std::ios::trunc);
    if (out) {
      out.write(document.data(), static_cast<std::streamsize>(document.size()));
      out.close();
      ok = !out.fail();
    }
  }
  if (!ok) Abandon();
  reserved_ = created_ = false;  // a finished picture is kept whatever follows
  return ok;
}

void TPictureTarget::Abandon() {
  if (created_) {
    std::error_code ec;
    fs::remove(fs::path(path_), ec);
    created_ = false;
  }
  reserved_ = false;
}

}  // namespace kq73
