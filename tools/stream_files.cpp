#include "tools/stream_files.hpp"

#include <cstdio>
#include <new>
#include <string>

#include "tools/batch_options.hpp"

namespace kq73 {

namespace {

// The staging folders' names: this and six letters or digits.
constexpr char kStagingPrefix[] = "kq73-batch-";

}  // namespace

bool TStagingFolder::Create(std::string& why) {
  if (const platform::FileStatus s = folder_.Create(kStagingPrefix); s != platform::FileStatus::Ok) {
    why = "no private folder could be made in the temporary folder " + platform::PathToNative(folder_.Base()) + ": " +
          (s == platform::FileStatus::PermissionDenied    ? "others may move or replace what is made there"
           : s == platform::FileStatus::FolderNotWritable ? "no new folder may be made there"
                                                          : platform::FileStatusText(s));
    return false;
  }
  path_ = std::filesystem::path(platform::PathToNative(folder_.Path()));
  return true;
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
