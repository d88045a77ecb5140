// The platform layer on POSIX systems: files through open/read/write (a save through a
// temporary file, fsync and rename), paths as bytes shown as UTF-8, code page 932 through
// glibc's iconv, no keyboard state.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cstdio>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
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

// A write of at least this many bytes is sent on to the disk at once (see AtomicFile::Write).
constexpr std::size_t kStartWritebackBytes = 256 * 1024;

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
// Programs ignore the signal for the whole run (IgnoreWriteSignals); this covers callers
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

// The status a failed system call on a path stands for.
FileStatus ErrorStatus(int err, FileStatus otherwise) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return FileStatus::Missing;
    case EACCES:
    case EPERM:
      return FileStatus::PermissionDenied;
    case ELOOP:
      return FileStatus::TooManyLinks;
    case ENAMETOOLONG:
      return FileStatus::NameTooLong;
    case ENOSPC:
    case EDQUOT:
      return FileStatus::NoSpace;
    case ENOMEM:
      return FileStatus::OutOfMemory;
    default:
      return otherwise;
  }
}

// The status of a failed write or flush: only a full disk and a lack of memory are told apart.
FileStatus WriteErrorStatus(int err, FileStatus otherwise) {
  const FileStatus s = ErrorStatus(err, otherwise);
  return s == FileStatus::NoSpace || s == FileStatus::OutOfMemory ? s : otherwise;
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

// Flushes the file to the disk (dataOnly: its data, not its times). A file system that cannot
// flush (EINVAL) is no error.
FileStatus Flush(int fd, bool dataOnly = false) {
  if (detail::SaveFault(SaveStep::Flush)) return FileStatus::FlushFailed;
  if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0 || errno == EINVAL || errno == EROFS) return FileStatus::Ok;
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
// is there (st describes it then); a dangling link gives the path the link names. A link in a
// private folder is not followed.
FileStatus ResolveTarget(std::string path, std::string& target, struct stat& st, bool& exists) {
  const int maxHops = detail::InPrivateFolder(path) ? 0 : kMaxLinkHops;
  for (int hop = 0; hop <= maxHops; ++hop) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) {
        exists = false;
        target = std::move(path);
        return FileStatus::Ok;
      }
      return ErrorStatus(errno, FileStatus::OpenFailed);
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      target = std::move(path);
      return FileStatus::Ok;
    }
    if (hop == maxHops) break;
    std::string next;
    if (!FollowLink(path, next)) return FileStatus::OpenFailed;
    path = std::move(next);
  }
  return FileStatus::TooManyLinks;  // a loop of links, or a link where none is followed
}

// True when a and b describe the same file.
bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the folder forbids renaming files into it or removing them from it (append-only or
// immutable): a temporary file there could neither replace the target nor be removed again.
bool FolderIsAppendOnly(int dir) {
#if defined(__linux__) && defined(FS_IOC_GETFLAGS)
  int flags = 0;
  if (::ioctl(dir, FS_IOC_GETFLAGS, &flags) != 0) return false;  // no such attributes here
  return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#else
  (void)dir;
  return false;
#endif
}

// The mark a save puts on its temporary file (an extended attribute of the file), removed
// again before the file takes the target's name. Nothing else writes it, so together with the
// name, the owner, the mode and the lock it proves that a file is a save's own.
constexpr char kTempMarkName[] = "user.kq73.save";
constexpr char kTempMarkValue[] = "kq73 temporary file";
// The permission bits of a temporary file while the save lasts; the target's own bits (or
// those the user's umask gives a new file) are set just before the rename.
constexpr mode_t kTempMode = 0600;

// True when the open file carries a save's mark.
bool HasTempMark(int fd) {
  char value[sizeof kTempMarkValue] = {};
  const ssize_t n = ::fgetxattr(fd, kTempMarkName, value, sizeof value);
  return n == static_cast<ssize_t>(sizeof kTempMarkValue - 1) && std::memcmp(value, kTempMarkValue, sizeof kTempMarkValue - 1) == 0;
}

// True when the open file is, by everything that can be seen of it, a save's temporary file:
// a regular file with a single name, owned by this user, that the user may write (never a
// read-only file) and that carries the save's mark. A file the user made under such a name
// lacks the mark; one where extended attributes cannot be written is never removed.
bool LooksLikeOwnTemp(int fd, const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) != 0 &&
         HasTempMark(fd);
}

// Removes the temporary file name in dir when it is provably a save's own left-over: it looks
// like a save's temporary file (LooksLikeOwnTemp) and no running save holds its lock. A save
// takes the lock right after creating its file and keeps it past the rename, and this check
// holds the lock itself while it makes sure that the name still belongs to the file it locked,
// so a live save's file is never removed (one that is removed between its creation and its
// lock sees its name gone and draws another). The file is opened without following a link,
// so a link is never followed and never removed.
void RemoveLeftOver(int dir, const char* name) {
  Fd f(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {}, now {};
  if (f.get() < 0 || ::fstat(f.get(), &st) != 0 || !LooksLikeOwnTemp(f.get(), st)) return;
  if (::flock(f.get(), LOCK_EX | LOCK_NB) != 0) return;  // a running save holds it (or no locks here)
  if (::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameInode(st, now)) return;
  ::unlinkat(dir, name, 0);
}

// Removes the earlier versions' temporary file for the target name when it is a regular file
// nobody has written to for kEarlierTempStaleSeconds and no save holds a lock on it.
void RemoveEarlierLeftOver(int dir, const std::string& target) {
  const std::string name = detail::EarlierTempName(target);
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
  if (static_cast<long long>(::time(nullptr)) - static_cast<long long>(st.st_mtime) < detail::kEarlierTempStaleSeconds)
    return;
  Fd f(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {}, now {};
  // Only a file of this user's that it may still write, under this one name.
  if (f.get() < 0 || ::fstat(f.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !SameInode(st, opened) ||
      opened.st_nlink != 1 || opened.st_uid != ::geteuid() || (opened.st_mode & S_IWUSR) == 0)
    return;
  if (::flock(f.get(), LOCK_EX | LOCK_NB) != 0) return;
  if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameInode(opened, now)) return;
  ::unlinkat(dir, name.c_str(), 0);
}

// Removes every left-over temporary file in the folder (see RemoveLeftOver).
void RemoveLeftOvers(int dir) {
  const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  DIR* d = ::fdopendir(copy);
  if (d == nullptr) {
    ::close(copy);
    return;
  }
  std::vector<std::string> found;
  try {
    while (const dirent* e = ::readdir(d)) {
      if (detail::IsTempName(e->d_name)) found.emplace_back(e->d_name);
    }
  } catch (...) {
    // Out of memory: the left-overs found so far are looked at.
  }
  ::closedir(d);
  for (const std::string& name : found) RemoveLeftOver(dir, name.c_str());
}
}  // namespace

struct FileReader::Impl {
  Fd fd;
  std::string path;       // the path it was opened by
  struct stat opened {};  // the open file as it was when opened
};

namespace detail {

FileReader::Impl* NewReaderImpl() { return new FileReader::Impl; }
void DeleteReaderImpl(FileReader::Impl* impl) noexcept { delete impl; }

FileStatus OpenForReading(FileReader::Impl& f, const std::u16string& path) {
  if (path.empty()) return FileStatus::Missing;
  const std::string native = NativePath(path);
  // Only regular files: checking first, opening without blocking and checking the open file
  // again keeps a FIFO or a device at the path from hanging the program or feeding it endless
  // bytes.
  // In a private folder a link is not followed.
  const bool noFollow = detail::InPrivateFolder(native);
  struct stat st {};
  if ((noFollow ? ::lstat(native.c_str(), &st) : ::stat(native.c_str(), &st)) != 0)
    return ErrorStatus(errno, FileStatus::OpenFailed);
  if (S_ISLNK(st.st_mode)) return FileStatus::TooManyLinks;
  if (!S_ISREG(st.st_mode)) return FileStatus::NotRegular;
  f.fd.reset(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0)));
  if (f.fd.get() < 0) return ErrorStatus(errno, FileStatus::OpenFailed);
  if (::fstat(f.fd.get(), &f.opened) != 0) return FileStatus::ReadFailed;
  if (!S_ISREG(f.opened.st_mode)) return FileStatus::NotRegular;
  f.path = native;
  return FileStatus::Ok;
}

FileStatus ReadSome(FileReader::Impl& f, char* buf, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t r = ::read(f.fd.get(), buf, size);
    if (r >= 0) {
      got = static_cast<std::size_t>(r);
      return FileStatus::Ok;
    }
    if (errno != EINTR) return errno == ENOMEM ? FileStatus::OutOfMemory : FileStatus::ReadFailed;
  }
}

// The open file itself is compared (its size and its times of last change of the bytes and of
// the file), and the path must still lead to it: a file renamed over the path while it was read
// leaves the bytes read those of a file that is no longer there.
bool ChangedSinceOpen(const FileReader::Impl& f) {
  struct stat now {}, atPath {};
  if (::fstat(f.fd.get(), &now) != 0 || ::stat(f.path.c_str(), &atPath) != 0) return true;
  const auto sameTime = [](const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return now.st_size != f.opened.st_size || !sameTime(now.st_mtim, f.opened.st_mtim) ||
         !sameTime(now.st_ctim, f.opened.st_ctim) || !SameInode(atPath, f.opened);
}

FileStatus SeekToStart(FileReader::Impl& f) {
  return ::lseek(f.fd.get(), 0, SEEK_SET) == 0 ? FileStatus::Ok : FileStatus::ReadFailed;
}

std::uint64_t OpenedSize(const FileReader::Impl& f) { return static_cast<std::uint64_t>(f.opened.st_size); }

}  // namespace detail

struct AtomicFile::Impl {
  Fd dir;                         // the target's folder
  std::string name;               // the target's name in it
  std::string temp;               // the temporary file's name in it (empty: none)
  Fd fd;                          // the temporary file, locked while the save lasts
  off_t offset = 0;               // bytes written so far
  std::vector<std::string> keep;  // files that must never be replaced
  mode_t mode = 0;                // the permission bits the file gets when it replaces the target
  bool existed = false;           // the target was there: its owner and group are taken too
  uid_t uid = 0;
  gid_t gid = 0;

  // True when the target's name now stands for one of the files to keep.
  bool TargetIsKept() const {
    struct stat target {};
    if (::fstatat(dir.get(), name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) return false;
    for (const std::string& k : keep) {
      struct stat st {};
      if (::stat(k.c_str(), &st) == 0 && SameInode(st, target)) return true;
    }
    return false;
  }
};

namespace detail {

AtomicFile::Impl* NewImpl() { return new AtomicFile::Impl; }
void DeleteImpl(AtomicFile::Impl* impl) noexcept { delete impl; }

bool HoldsTemp(const AtomicFile::Impl& f) noexcept { return f.fd.get() >= 0; }

void DropTemp(AtomicFile::Impl& f) noexcept {
  // Where the folder forbids removing it, the file is at least emptied.
  if (!f.temp.empty() && ::unlinkat(f.dir.get(), f.temp.c_str(), 0) != 0 && f.fd.get() >= 0) ::ftruncate(f.fd.get(), 0);
  f.temp.clear();
  f.fd.reset(-1);
}

// Where the system allows it, the temporary file is made without a name (O_TMPFILE), made
// private, marked and locked, and only then given its name: a save killed at any moment leaves
// either nothing or a file every later clean-up can prove a save's own. Returns false when
// nameless files are not available here (the file system, or no /proc to link them through),
// and the caller makes a named file instead; otherwise status says how it went.
bool OpenNamelessTemp(AtomicFile::Impl& f, FileStatus& status) {
#if defined(__linux__) && defined(O_TMPFILE)
  if (SaveFault(SaveStep::CreateTemp)) {
    status = FileStatus::OpenFailed;
    return true;
  }
  // Made with the bits of a new file, to learn what the user's umask gives it: those are a
  // new target's.
  f.fd.reset(::openat(f.dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  const int fd = f.fd.get();
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || ::fchmod(fd, kTempMode) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::fsetxattr(fd, kTempMarkName, kTempMarkValue, sizeof kTempMarkValue - 1, 0) != 0) {
    f.fd.reset(-1);
    return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string candidate = NewTempName();
    if (::linkat(fd, "", f.dir.get(), candidate.c_str(), AT_EMPTY_PATH) == 0 ||
        ::linkat(AT_FDCWD, self.c_str(), f.dir.get(), candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      f.temp = candidate;
      f.mode = st.st_mode & 0777;
      status = FileStatus::Ok;
      return true;
    }
    if (errno == EEXIST) continue;
    // No right to link, no /proc, or a full disk: the named file's way says which.
    f.fd.reset(-1);
    return false;
  }
  f.fd.reset(-1);
  status = FileStatus::OpenFailed;
  return true;
#else
  (void)f;
  (void)status;
  return false;
#endif
}

namespace {

// Holds the target's folder open, so that the names below are short (a target near the path
// limit still saves) and all refer to the same folder however its path changes meanwhile. A
// folder that may not be listed is still one to save in; one that may be is cleared of the
// left-overs of earlier saves.
FileStatus OpenFolder(AtomicFile::Impl& f, const std::string& folder) {
  f.dir.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const bool listable = f.dir.get() >= 0;
#ifdef O_PATH
  if (!listable) f.dir.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
#endif
  if (f.dir.get() < 0) return ErrorStatus(errno, FileStatus::OpenFailed);
  if (listable) {
    if (FolderIsAppendOnly(f.dir.get())) return FileStatus::FolderNotWritable;
    RemoveLeftOvers(f.dir.get());
    RemoveEarlierLeftOver(f.dir.get(), f.name);
  }
  return FileStatus::Ok;
}

// Creates the temporary file under a new name in the folder, locked as a running save's,
// private and marked.
FileStatus CreateNamedTemp(AtomicFile::Impl& f) {
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string candidate = NewTempName();
    if (SaveFault(SaveStep::CreateTemp)) return FileStatus::OpenFailed;
    f.fd.reset(::openat(f.dir.get(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                        0666));
    if (f.fd.get() < 0) {
      const int err = errno;
      if (err == EEXIST) continue;
      if (err == EACCES || err == EPERM || err == EROFS) return FileStatus::FolderNotWritable;
      return ErrorStatus(err, FileStatus::OpenFailed);
    }
    f.temp = candidate;
    // The lock marks the file as a running save's. Where another save's check of left-overs
    // holds it at this moment (and then removes it), or has already removed the name, another
    // name is drawn.
    struct stat mine {}, now {};
    if ((::flock(f.fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || ::fstat(f.fd.get(), &mine) != 0 ||
        ::fstatat(f.dir.get(), f.temp.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameInode(mine, now)) {
      f.temp.clear();
      f.fd.reset(-1);
      continue;
    }
    // Created with the bits the user's umask gives a new file: those are the new target's.
    f.mode = mine.st_mode & 0777;
    break;
  }
  if (f.fd.get() < 0) return FileStatus::OpenFailed;
  // While the save lasts the file is private and carries the save's mark (see RemoveLeftOver);
  // a file system without extended attributes only keeps a killed run's file from being
  // recognised as a left-over.
  if (::fchmod(f.fd.get(), kTempMode) != 0) return FileStatus::OpenFailed;
  ::fsetxattr(f.fd.get(), kTempMarkName, kTempMarkValue, sizeof kTempMarkValue - 1, 0);
  return FileStatus::Ok;
}

// The new file takes an existing target's permission bits and owner.
void KeepTargetsMode(AtomicFile::Impl& f, const struct stat& st, bool exists) {
  if (!exists) return;
  f.existed = true;
  f.mode = st.st_mode & 07777;
  f.uid = st.st_uid;
  f.gid = st.st_gid;
}

}  // namespace

FileStatus OpenTemp(AtomicFile::Impl& f, const std::u16string& path, std::initializer_list<std::u16string> keepPaths) {
  if (path.empty()) return FileStatus::Missing;
  for (const std::u16string& k : keepPaths) f.keep.push_back(NativePath(k));
  std::string target;
  struct stat st {};
  bool exists = false;
  if (const FileStatus s = ResolveTarget(NativePath(path), target, st, exists); s != FileStatus::Ok) return s;
  if (exists && !S_ISREG(st.st_mode)) return FileStatus::NotRegular;
  // A file the user may not write (a read-only file) is not replaced, though the folder
  // would allow it.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return errno == EROFS ? FileStatus::FolderNotWritable : ErrorStatus(errno, FileStatus::OpenFailed);
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  f.name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (f.name.empty()) return FileStatus::NotRegular;  // the path names a folder
  if (const FileStatus s = OpenFolder(f, folder); s != FileStatus::Ok) return s;

  if (FileStatus s = FileStatus::Ok; OpenNamelessTemp(f, s)) {
    if (s != FileStatus::Ok) return s;
  } else if (const FileStatus named = CreateNamedTemp(f); named != FileStatus::Ok) {
    return named;
  }
  KeepTargetsMode(f, st, exists);
  return FileStatus::Ok;
}

FileStatus WriteTemp(AtomicFile::Impl& f, std::string_view bytes) {
  IgnoreFileSizeSignalHere guard;
  const off_t start = f.offset;
  if (const FileStatus s = WriteAllAt(f.fd.get(), bytes, f.offset); s != FileStatus::Ok) return s;
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
  // A large piece (a chunk of a streamed save) starts on its way to the disk at once, so that
  // the flush at the end waits for the last chunk only, not for the whole file.
  if (bytes.size() >= kStartWritebackBytes)
    ::sync_file_range(f.fd.get(), start, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
#else
  (void)start;
#endif
  return FileStatus::Ok;
}

// The data only (fdatasync): the final flush takes the rest. Its failure fails the save.
FileStatus FlushWrittenTemp(AtomicFile::Impl& f) { return Flush(f.fd.get(), true); }

FileStatus CommitTemp(AtomicFile::Impl& f) {
  if (const FileStatus s = Flush(f.fd.get()); s != FileStatus::Ok) return s;
  if (f.TargetIsKept()) return FileStatus::ProtectedFile;
  // Right before the rename the file takes the target's owner and group where allowed (only an
  // administrator may give a file away; the group alone is often allowed), then its
  // permission bits; it keeps the save's mark until it has the target's name, so that a save
  // killed before the rename leaves a file the next clean-up can prove its own. The rename's
  // own flush of the folder carries them.
  if (f.existed && ::fchown(f.fd.get(), f.uid, f.gid) != 0 && ::fchown(f.fd.get(), static_cast<uid_t>(-1), f.gid) != 0) {
    // The file stays the user's own, in the user's group.
  }
  if (::fchmod(f.fd.get(), f.mode) != 0) return FileStatus::RenameFailed;
  if (SaveFault(SaveStep::Rename)) return FileStatus::RenameFailed;
  // Renamed while the file is still open and locked: no check of left-overs can take it.
  if (::renameat(f.dir.get(), f.temp.c_str(), f.dir.get(), f.name.c_str()) != 0) return FileStatus::RenameFailed;
  f.temp.clear();
  // The mark goes with the name it was for (killed just here, the target keeps an attribute
  // only kq73 reads, and only on temporary names).
  ::fremovexattr(f.fd.get(), kTempMarkName);
  ::fsync(f.dir.get());  // makes the rename last; a folder that cannot be flushed changes nothing
  f.fd.reset(-1);        // the data was flushed above: the close has nothing left to report
  f.dir.reset(-1);
  return FileStatus::Ok;
}

}  // namespace detail

FileStatus CheckRegularFile(const std::u16string& path) {
  try {
    if (path.empty()) return FileStatus::Missing;
    struct stat st {};
    if (::stat(NativePath(path).c_str(), &st) != 0) return ErrorStatus(errno, FileStatus::OpenFailed);
    return S_ISREG(st.st_mode) ? FileStatus::Ok : FileStatus::NotRegular;
  } catch (...) {
    return FileStatus::OutOfMemory;
  }
}

FileIdentity IdentifyFile(const std::u16string& path) {
  FileIdentity id;
  try {
    if (path.empty()) return id;
    std::string target;
    struct stat st {};
    bool exists = false;
    if (ResolveTarget(NativePath(path), target, st, exists) != FileStatus::Ok) return id;
    if (exists) {
      // The final file (stat follows nothing more: target is no link).
      id.known = id.exists = true;
      id.device = static_cast<std::uint64_t>(st.st_dev);
      id.file = static_cast<std::uint64_t>(st.st_ino);
      return id;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat fst {};
    if (name.empty() || ::stat(folder.c_str(), &fst) != 0) return id;
    id.known = true;
    id.device = static_cast<std::uint64_t>(fst.st_dev);
    id.file = static_cast<std::uint64_t>(fst.st_ino);
    id.name = DecodePathUtf8(name);
  } catch (...) {
    id = FileIdentity{};
  }
  return id;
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

std::string PathToNative(const std::u16string& path) {
  try {
    return EncodePathUtf8(path);
  } catch (...) {
    return {};
  }
}

FileStatus StandardOutput::Begin() {
  written_ = 0;
  if (std::fflush(stdout) != 0) return FileStatus::WriteFailed;
  struct stat st {};
  regular_ = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
  if (regular_) {
    // A file opened for appending is written at its end, wherever its offset stands.
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    const off_t at = (flags >= 0 && (flags & O_APPEND) != 0) ? st.st_size : ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    regular_ = at >= 0;
    start_ = regular_ ? static_cast<std::uint64_t>(at) : 0;
  }
  return FileStatus::Ok;
}

FileStatus StandardOutput::Write(std::string_view bytes) {
  IgnoreFileSizeSignalHere guard;
  while (!bytes.empty()) {
    const ssize_t w = ::write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), kSaveWriteChunk));
    if (w < 0) {
      if (errno == EINTR) continue;
      return WriteErrorStatus(errno, FileStatus::WriteFailed);
    }
    if (w == 0) return FileStatus::WriteFailed;
    bytes.remove_prefix(static_cast<std::size_t>(w));
    written_ += static_cast<std::uint64_t>(w);
  }
  return FileStatus::Ok;
}

bool StandardOutput::TakeBack() noexcept {
  if (!regular_) return written_ == 0;
  if (::ftruncate(STDOUT_FILENO, static_cast<off_t>(start_)) != 0) return false;
  ::lseek(STDOUT_FILENO, static_cast<off_t>(start_), SEEK_SET);
  written_ = 0;
  return true;
}

void UseBinaryStdio() {}  // POSIX streams never translate line ends

void IgnoreWriteSignals() {
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGXFSZ, &ign, nullptr);
  ::sigaction(SIGPIPE, &ign, nullptr);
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
namespace {

// Appends one character of len UTF-16 units (a surrogate pair is one) in the ANSI code page;
// false when it has none there.
bool AppendAnsiChar(Converter& conv, const char16_t* units, std::size_t len, std::string& out) {
  if (!conv.ok()) return false;
  char16_t unit[2] = {units[0], len == 2 ? units[1] : u'\0'};
  char* in = reinterpret_cast<char*>(unit);
  std::size_t inLeft = len * sizeof(char16_t);
  char buf[16];
  char* dst = buf;
  std::size_t dstLeft = sizeof buf;
  const std::size_t r = ::iconv(conv.get(), &in, &inLeft, &dst, &dstLeft);
  if (r != static_cast<std::size_t>(-1) && inLeft == 0) {
    out.append(buf, static_cast<std::size_t>(dst - buf));
    return true;
  }
  ::iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
  return false;
}

}  // namespace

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
      if (!lone && !holder) holder.emplace(kAnsiCharset, kUtf16Charset);
      if (lone || !AppendAnsiChar(*holder, &text[i], len, out)) out.push_back('?');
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
