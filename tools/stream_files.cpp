#include "tools/stream_files.hpp"

#include <cstdio>
#include <random>
#include <system_error>

namespace kq73 {

namespace fs = std::filesystem;

namespace {

// Tries of a random name before giving up (each name is taken only if it did not exist).
constexpr int kStagingNameAttempts = 100;

}  // namespace

TStagingFolder::~TStagingFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

bool TStagingFolder::Create(std::string& why) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    why = "no temporary folder: " + ec.message();
    return false;
  }
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < kStagingNameAttempts; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "kq73-batch-%016llx", static_cast<unsigned long long>(random()));
    const fs::path p = base / name;
    // create_directory is false (no error) when the name exists: then another name is tried.
    if (fs::create_directory(p, ec)) {
      fs::permissions(p, fs::perms::owner_all, ec);  // the drawing is nobody else's business
      path_ = p;
      return true;
    }
    if (ec) break;
  }
  why = "no folder could be created in " + base.string() + (ec ? ": " + ec.message() : std::string());
  return false;
}

bool ReadStdin(std::string& out) {
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, stdin);
    out.append(buf, n);
    if (n < sizeof buf) return !std::ferror(stdin);
  }
}

bool WriteStdout(std::string_view bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return std::fflush(stdout) == 0 && written;
}

}  // namespace kq73
