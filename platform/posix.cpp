// The platform layer on POSIX systems: files through open/read/write (a save through a
// temporary file, fsync and rename), paths as bytes shown as UTF-8, code page 932 through
// glibc's iconv, no keyboard state.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_common.hpp"
#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73::platform {
namespace {

constexpr char kAnsiCharset[] = "CP932";
// UTF-16 in the byte order of this machine, so that iconv's output can be copied as char16_t.
constexpr const char* kUtf16Charset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = 0xFFFD;

// Paths are bytes: lone surrogates U+DC80..U+DCFF stand for bytes that were not UTF-8.
std::string NativePath(const std::u16string& path) { return EncodePathUtf8(path); }

// Symbolic links followed at most this often when resolving a save's target (as the kernel).
constexpr int kMaxLinkHops = 40;

// Closes a descriptor when it goes out of scope unless closed before.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A temporary file that is deleted when it goes out of scope unless kept.
class TempPath {
 public:
  TempPath() = default;
  ~TempPath() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  void Set(std::string path) { path_ = std::move(path); }
  const std::string& get() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// An iconv conversion that is closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Sets SIGXFSZ to "ignore" while alive, so that passing the file size limit makes write() fail
// with EFBIG (reported to the caller) instead of ending the process with a half-written file.
// Programs ignore the signal for the whole run (IgnoreFileSizeSignal); this covers callers
// that did not.
class IgnoreFileSizeSignalHere {
 public:
  IgnoreFileSizeSignalHere() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    saved_ = ::sigaction(SIGXFSZ, &ign, &old_) == 0;
  }
  ~IgnoreFileSizeSignalHere() {
    if (saved_) ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  IgnoreFileSizeSignalHere(const IgnoreFileSizeSignalHere&) = delete;
  IgnoreFileSizeSignalHere& operator=(const IgnoreFileSizeSignalHere&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

// The status a failed system call on the way to writing a file stands for.
FileStatus WriteErrorStatus(int err, FileStatus otherwise) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return FileStatus::NoSpace;
    case ENOMEM:
      return FileStatus::OutOfMemory;
    default:
      return otherwise;
  }
}

// Writes data at offset (pwrite) in calls of at most kSaveWriteChunk bytes.
FileStatus WriteAllAt(int fd, std::string_view data, off_t& offset) {
  while (!data.empty()) {
    const std::size_t call = std::min(data.size(), kSaveWriteChunk);
    if (detail::SaveFault(SaveStep::Write)) {
      // As a disk that fails part-way: half of this call's bytes arrive, then an error.
      if (::pwrite(fd, data.data(), call / 2, offset) < 0) return FileStatus::WriteFailed;
      return FileStatus::WriteFailed;
    }
    const ssize_t w = ::pwrite(fd, data.data(), call, offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return WriteErrorStatus(errno, FileStatus::WriteFailed);
    }
    if (w == 0) return FileStatus::WriteFailed;  // no progress: a failure rather than a loop forever
    data.remove_prefix(static_cast<std::size_t>(w));
    offset += w;
  }
  return FileStatus::Ok;
}

FileStatus WritePieces(int fd, std::initializer_list<std::string_view> pieces) {
  off_t offset = 0;
  for (const std::string_view piece : pieces) {
    const FileStatus s = WriteAllAt(fd, piece, offset);
    if (s != FileStatus::Ok) return s;
  }
  return FileStatus::Ok;
}

// Flushes the file's data to the disk. A file system that cannot flush (EINVAL) is no error.
FileStatus Flush(int fd) {
  if (detail::SaveFault(SaveStep::Flush)) return FileStatus::FlushFailed;
  if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return FileStatus::Ok;
  return WriteErrorStatus(errno, FileStatus::FlushFailed);
}

// The target of link (read with readlink), relative to the folder of linkPath.
bool FollowLink(const std::string& linkPath, std::string& target) {
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = ::readlink(linkPath.c_str(), buf.data(), buf.size());
    if (n <= 0) return false;
    if (static_cast<std::size_t>(n) < buf.size()) {
      target.assign(buf.data(), static_cast<std::size_t>(n));
      break;
    }
    if (buf.size() >= (1u << 16)) return false;
    buf.resize(buf.size() * 2);
  }
  if (target[0] != '/') {
    const std::size_t slash = linkPath.rfind('/');
    if (slash != std::string::npos) target.insert(0, linkPath, 0, slash + 1);
  }
  return true;
}

// Follows symbolic links from path to the file a save replaces. exists tells whether anything
// is there (st describes it then); a dangling link gives the path the link names.
FileStatus ResolveTarget(std::string path, std::string& target, struct stat& st, bool& exists) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) {
        exists = false;
        target = std::move(path);
        return FileStatus::Ok;
      }
      if (errno == ENOTDIR) return FileStatus::Missing;
      return WriteErrorStatus(errno, FileStatus::OpenFailed);
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      target = std::move(path);
      return FileStatus::Ok;
    }
    std::string next;
    if (!FollowLink(path, next)) return FileStatus::OpenFailed;
    path = std::move(next);
  }
  return FileStatus::OpenFailed;  // a loop of links
}

// Rewrites the regular file at target in place, for a folder where no file can be created.
// The old bytes are read first and put back when writing the new ones fails.
FileStatus WriteInPlace(const std::string& target, std::initializer_list<std::string_view> pieces) {
  Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return WriteErrorStatus(errno, FileStatus::OpenFailed);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return FileStatus::OpenFailed;
  if (!S_ISREG(st.st_mode)) return FileStatus::NotRegular;
  std::string old;
  old.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(fd.get(), buf, sizeof buf, at);
    if (r < 0) {
      if (errno == EINTR) continue;
      return FileStatus::ReadFailed;
    }
    if (r == 0) break;
    old.append(buf, static_cast<std::size_t>(r));
    at += r;
  }
  std::size_t total = 0;
  for (const std::string_view piece : pieces) total += piece.size();
  FileStatus s = WritePieces(fd.get(), pieces);
  if (s == FileStatus::Ok && ::ftruncate(fd.get(), static_cast<off_t>(total)) != 0)
    s = WriteErrorStatus(errno, FileStatus::WriteFailed);
  if (s == FileStatus::Ok) s = Flush(fd.get());
  if (s != FileStatus::Ok) {
    // Shrinking first frees whatever the new bytes took beyond the old length, so the old
    // bytes fit again even on a full disk.
    off_t at = 0;
    if (::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0 && WriteAllAt(fd.get(), old, at) == FileStatus::Ok)
      ::fsync(fd.get());
    return s;
  }
  return fd.Close() ? FileStatus::Ok : FileStatus::FlushFailed;
}

// Makes a finished rename last: the folder's entry is flushed too (a failure changes nothing).
void FlushFolder(const std::string& folder) {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

FileStatus ReadWholeFile(const std::u16string& path, std::string& out) {
  out.clear();
  FileStatus status = FileStatus::ReadFailed;
  try {
    if (path.empty()) return FileStatus::Missing;
    const std::string native = NativePath(path);
    // Only regular files: checking first, opening without blocking and checking the open file
    // again keeps a FIFO or a device at the path from hanging the program or feeding it
    // endless bytes.
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
      return errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : WriteErrorStatus(errno, FileStatus::OpenFailed);
    if (!S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    Fd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return errno == ENOENT ? FileStatus::Missing : WriteErrorStatus(errno, FileStatus::OpenFailed);
    if (::fstat(fd.get(), &st) != 0) return FileStatus::ReadFailed;
    if (!S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t r = ::read(fd.get(), buf, sizeof buf);
      if (r < 0) {
        if (errno == EINTR) continue;
        status = errno == ENOMEM ? FileStatus::OutOfMemory : FileStatus::ReadFailed;
        break;
      }
      if (r == 0) return FileStatus::Ok;
      out.append(buf, static_cast<std::size_t>(r));
    }
  } catch (const std::bad_alloc&) {
    status = FileStatus::OutOfMemory;
  } catch (const std::length_error&) {
    status = FileStatus::OutOfMemory;
  } catch (...) {
    status = FileStatus::ReadFailed;
  }
  std::string().swap(out);  // gives the memory back at once
  return status;
}

FileStatus WriteFileAtomic(const std::u16string& path, std::initializer_list<std::string_view> pieces) {
  return WriteFileAtomic(path, pieces, LinkRule::Follow);
}

FileStatus WriteFileAtomic(const std::u16string& path, std::initializer_list<std::string_view> pieces, LinkRule links) {
  IgnoreFileSizeSignalHere guard;
  TempPath temp;  // removed on every way out but success
  try {
    if (detail::SaveFault(SaveStep::Allocate)) throw std::bad_alloc();
    if (path.empty()) return FileStatus::Missing;
    std::string target;
    struct stat st {};
    bool exists = false;
    if (links == LinkRule::Follow) {
      if (const FileStatus s = ResolveTarget(NativePath(path), target, st, exists); s != FileStatus::Ok) return s;
    } else {
      // The rename below replaces whatever entry has the name then, a link included, and
      // never writes through it.
      target = NativePath(path);
      if (::lstat(target.c_str(), &st) == 0) {
        exists = !S_ISLNK(st.st_mode);
      } else if (errno != ENOENT) {
        return errno == ENOTDIR ? FileStatus::Missing : WriteErrorStatus(errno, FileStatus::OpenFailed);
      }
    }
    if (exists && !S_ISREG(st.st_mode)) return FileStatus::NotRegular;
    // A file the user may not write (a read-only file) is not replaced, though the folder
    // would allow it.
    if (exists && ::access(target.c_str(), W_OK) != 0) return FileStatus::OpenFailed;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(folder.size());
    if (name.empty()) return FileStatus::NotRegular;  // the path names a folder

    Fd fd;
    int createError = 0;
    bool clearedLeftOver = false;
    for (unsigned attempt = 0; attempt < detail::kTempNameAttempts && fd.get() < 0;) {
      const std::string candidate = folder + detail::TempFileName(name, attempt);
      if (detail::SaveFault(SaveStep::CreateTemp)) {
        createError = EMFILE;
        break;
      }
      fd.reset(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
      if (fd.get() >= 0) {
        temp.Set(candidate);
        break;
      }
      createError = errno;
      if (createError != EEXIST) break;
      // The plain name left over by a killed save (a file or a link, never anything else) is
      // replaced; otherwise the next numbered name is tried.
      struct stat left {};
      if (attempt == 0 && !clearedLeftOver && ::lstat(candidate.c_str(), &left) == 0 &&
          (S_ISREG(left.st_mode) || S_ISLNK(left.st_mode)) && ::unlink(candidate.c_str()) == 0) {
        clearedLeftOver = true;
        continue;
      }
      ++attempt;
    }
    if (fd.get() < 0) {
      // No file can be created in the folder, but the target may be written: in place.
      if (exists && links == LinkRule::Follow && (createError == EACCES || createError == EPERM))
        return WriteInPlace(target, pieces);
      if (createError == ENOENT || createError == ENOTDIR) return FileStatus::Missing;
      return WriteErrorStatus(createError, FileStatus::OpenFailed);
    }
    if (exists) {
      // The new file takes the old one's owner (where allowed) and permission bits.
      if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
        // Only an administrator may give a file away; the file stays the user's own.
      }
      ::fchmod(fd.get(), st.st_mode & 07777);
    }
    if (const FileStatus s = WritePieces(fd.get(), pieces); s != FileStatus::Ok) return s;
    if (const FileStatus s = Flush(fd.get()); s != FileStatus::Ok) return s;
    if (!fd.Close()) return WriteErrorStatus(errno, FileStatus::FlushFailed);
    if (detail::SaveFault(SaveStep::Rename)) return FileStatus::RenameFailed;
    if (::rename(temp.get().c_str(), target.c_str()) != 0) return FileStatus::RenameFailed;
    temp.Keep();
    FlushFolder(folder);
    return FileStatus::Ok;
  } catch (const std::bad_alloc&) {
    return FileStatus::OutOfMemory;
  } catch (...) {
    return FileStatus::WriteFailed;
  }
}

bool FileExists(const std::u16string& path) {
  try {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(NativePath(path).c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode);  // a directory, FIFO or device is no file to read or replace
  } catch (...) {
    return false;
  }
}

bool RemoveFile(const std::u16string& path) {
  try {
    if (path.empty()) return false;
    return ::unlink(NativePath(path).c_str()) == 0;
  } catch (...) {
    return false;
  }
}

std::u16string PathFromNative(std::string_view bytes) {
  try {
    return DecodePathUtf8(bytes);
  } catch (...) {
    return {};
  }
}

void UseBinaryStdio() {}  // POSIX streams never translate line ends

void IgnoreFileSizeSignal() {
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGXFSZ, &ign, nullptr);
}

std::u16string ProgramPath() {
  try {
    std::vector<char> buf(256);
    for (;;) {
      const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
      if (n < 0) return {};
      if (static_cast<std::size_t>(n) < buf.size()) {
        return DecodePathUtf8(std::string_view(buf.data(), static_cast<std::size_t>(n)));
      }
      if (buf.size() >= (1u << 20)) return {};
      buf.resize(buf.size() * 2);
    }
  } catch (...) {
    return {};
  }
}

// ASCII runs are copied directly (code page 932 keeps bytes 0x00-0x7F as they are); the rest
// goes through iconv. A byte iconv rejects becomes U+FFFD and decoding goes on with the next
// byte, so a bad lead byte does not swallow the ASCII character after it.
std::u16string DecodeAnsi(std::string_view bytes) {
  try {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) out.push_back(static_cast<char16_t>(bytes[i++]));
    if (i == n) return out;

    Converter conv(kUtf16Charset, kAnsiCharset);
    if (!conv.ok()) {
      for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(b < 0x80 ? static_cast<char16_t>(b) : kReplacement);
      }
      return out;
    }
    std::vector<char16_t> chunk(4096);
    while (i < n) {
      char* in = const_cast<char*>(bytes.data() + i);
      std::size_t inLeft = n - i;
      char* dst = reinterpret_cast<char*>(chunk.data());
      std::size_t dstLeft = chunk.size() * sizeof(char16_t);
      const std::size_t r = ::iconv(conv.get(), &in, &inLeft, &dst, &dstLeft);
      const int err = errno;
      out.append(chunk.data(), (reinterpret_cast<char16_t*>(dst) - chunk.data()));
      i = n - inLeft;
      if (r != static_cast<std::size_t>(-1)) break;
      if (err == E2BIG) continue;
      // EILSEQ (invalid sequence) or EINVAL (sequence cut off at the end): one replacement
      // character for the offending byte, then go on after it.
      out.push_back(kReplacement);
      ++i;
      ::iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  } catch (...) {
    return {};
  }
}

// ASCII is copied directly; everything else goes through iconv, a character at a time within
// each non-ASCII run so that a character code page 932 cannot hold becomes one '?'.
std::string EncodeAnsi(std::u16string_view text) {
  try {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    std::optional<Converter> holder;  // opened at the first character that is not ASCII
    while (i < n) {
      const char16_t c = text[i];
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        ++i;
        continue;
      }
      // One character: a surrogate pair counts as one; a lone surrogate cannot be encoded.
      std::size_t len = 1;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) len = 2;
      const bool lone = len == 1 && c >= 0xD800 && c <= 0xDFFF;
      bool done = false;
      if (!lone) {
        if (!holder) holder.emplace(kAnsiCharset, kUtf16Charset);
        if (holder->ok()) {
          char16_t unit[2] = {text[i], len == 2 ? text[i + 1] : u'\0'};
          char* in = reinterpret_cast<char*>(unit);
          std::size_t inLeft = len * sizeof(char16_t);
          char buf[16];
          char* dst = buf;
          std::size_t dstLeft = sizeof buf;
          const std::size_t r = ::iconv(holder->get(), &in, &inLeft, &dst, &dstLeft);
          if (r != static_cast<std::size_t>(-1) && inLeft == 0) {
            out.append(buf, static_cast<std::size_t>(dst - buf));
            done = true;
          } else {
            ::iconv(holder->get(), nullptr, nullptr, nullptr, nullptr);
          }
        }
      }
      if (!done) out.push_back('?');
      i += len;
    }
    return out;
  } catch (...) {
    return {};
  }
}

bool EscapeKeyDown() { return false; }

void AdviseLargePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // madvise works on whole pages: every page that holds a part of the block. A large malloc
  // block is a mapping of its own that starts a few bytes before the block, and the hint must
  // cover all of it: a mapping whose pages carry different hints cannot be grown in place.
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || block == nullptr || bytes == 0) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto first = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t begin = first / page * page;
  const std::uintptr_t end = (first + bytes + page - 1) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // a refusal is harmless
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace kq73::platform
