#include "tools/stream_files.hpp"

#include <cstdio>
#include <new>
#include <random>
#include <system_error>

#include "tools/batch_options.hpp"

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

platform::FileStatus TPieceReader::Open(const std::string& name) {
  stdin_ = name == kBatchStdStream;
  return stdin_ ? platform::FileStatus::Ok : file_.Open(platform::PathFromNative(name));
}

platform::FileStatus TPieceReader::Next(std::string& piece) {
  try {
    piece.resize(platform::kReadPieceBytes);
    std::size_t have = 0;
    while (have < piece.size()) {
      std::size_t got = 0;
      if (stdin_) {
        got = std::fread(piece.data() + have, 1, piece.size() - have, stdin);
        if (got == 0 && std::ferror(stdin)) return platform::FileStatus::ReadFailed;
      } else if (const platform::FileStatus s = file_.Read(piece.data() + have, piece.size() - have, got);
                 s != platform::FileStatus::Ok) {
        return s;
      }
      if (got == 0) break;
      have += got;
    }
    piece.resize(have);
    return platform::FileStatus::Ok;
  } catch (const std::bad_alloc&) {
    return platform::FileStatus::OutOfMemory;
  }
}

bool WriteStdout(std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size(); }

bool WriteStdoutAndFlush(std::string_view bytes) {
  const bool written = WriteStdout(bytes);
  return std::fflush(stdout) == 0 && written;
}

platform::FileStatus CopyFileOut(const std::string& path, const std::string& output, bool& readFailed) {
  readFailed = false;
  const bool toStdout = output == kBatchStdStream;
  TPieceReader in;
  platform::AtomicFile out;
  std::string piece;
  platform::FileStatus s = in.Open(path);
  if (s != platform::FileStatus::Ok) {
    readFailed = true;
    return s;
  }
  if (!toStdout && (s = out.Open(platform::PathFromNative(output))) != platform::FileStatus::Ok) return s;
  for (;;) {
    if ((s = in.Next(piece)) != platform::FileStatus::Ok) {
      readFailed = true;
      return s;  // the atomic file is abandoned: the output stays as it was
    }
    if (piece.empty()) break;
    if (toStdout ? !WriteStdout(piece) : (s = out.Write(piece)) != platform::FileStatus::Ok)
      return toStdout ? platform::FileStatus::WriteFailed : s;
  }
  if (toStdout) return std::fflush(stdout) == 0 ? platform::FileStatus::Ok : platform::FileStatus::WriteFailed;
  return out.Commit();
}

}  // namespace kq73
