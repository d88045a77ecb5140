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

std::string TStagingFolder::Named() const { return "the staging folder " + path_.string(); }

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

std::uint64_t TPieceReader::Size() const { return stdin_ ? 0 : file_.SizeAtOpen(); }

TCopyOut CopyFileOut(const std::string& path, const std::string& output) {
  TCopyOut r;
  const bool toStdout = output == kBatchStdStream;
  TPieceReader in;
  platform::AtomicFile out;
  platform::StandardOutput stdOut;
  std::string piece;
  const auto fail = [&r, &stdOut, toStdout](platform::FileStatus s, bool readFailed) {
    r.status = s;
    r.readFailed = readFailed;
    if (toStdout) {
      stdOut.TakeBack();
      r.reachedStdout = stdOut.Written();
    }
    return r;  // an atomic file is abandoned: the output stays as it was
  };
  if (const platform::FileStatus s = in.Open(path); s != platform::FileStatus::Ok) return fail(s, true);
  r.size = in.Size();
  if (const platform::FileStatus s = toStdout ? stdOut.Begin() : out.Open(platform::PathFromNative(output));
      s != platform::FileStatus::Ok)
    return fail(s, false);
  for (;;) {
    if (const platform::FileStatus s = in.Next(piece); s != platform::FileStatus::Ok) return fail(s, true);
    if (piece.empty()) break;
    if (const platform::FileStatus s = toStdout ? stdOut.Write(piece) : out.Write(piece); s != platform::FileStatus::Ok)
      return fail(s, false);
  }
  if (!toStdout) {
    if (const platform::FileStatus s = out.Commit(); s != platform::FileStatus::Ok) return fail(s, false);
  }
  return r;
}

namespace {

// "could not write WHAT to standard output: why; what standard output now holds".
std::string StdoutFailure(const std::string& what, const std::string& why, std::uint64_t reached, std::uint64_t size) {
  const std::string failed = "could not write " + what + " to standard output: " + why;
  if (reached == 0) return failed + "; standard output received nothing of it";
  return failed + "; " + std::to_string(reached) + " of its " + std::to_string(size) +
         " bytes reached standard output, which therefore holds a cut file";
}

}  // namespace

std::string CopyOutFailure(const TCopyOut& copy, const std::string& output) {
  const std::string why = platform::FileStatusText(copy.status);
  if (output != kBatchStdStream) {
    return copy.readFailed ? "could not read the finished exchange file back: " + why + "; --output " + output +
                                 " was left as it was"
                           : "could not write --output " + output + ": " + why + "; the file was left as it was";
  }
  if (copy.readFailed) {
    const std::string failed = "could not read the finished exchange file back: " + why;
    return copy.reachedStdout == 0 ? failed + "; standard output received nothing of it"
                                   : failed + "; " + std::to_string(copy.reachedStdout) + " of its " +
                                         std::to_string(copy.size) +
                                         " bytes reached standard output, which therefore holds a cut file";
  }
  return StdoutFailure("the exchange file", why, copy.reachedStdout, copy.size);
}

std::string WriteDocumentToStdout(std::string_view doc, const std::string& what) {
  platform::StandardOutput out;
  platform::FileStatus s = out.Begin();
  if (s == platform::FileStatus::Ok) s = out.Write(doc);
  if (s == platform::FileStatus::Ok) return {};
  out.TakeBack();
  return StdoutFailure(what, platform::FileStatusText(s), out.Written(), doc.size());
}

}  // namespace kq73
