// The private folder of a run on POSIX systems: made with mkdtemp (only the user may enter it,
// whatever the umask) in a temporary folder nobody else may move it out of, marked by a
// locked file inside, and removed with what it holds when the run ends, also when a signal
// ends it. The removal reads the folder with the getdents64 system call and removes names
// with unlinkat, which a signal handler may call.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif
#include <dirent.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_common.hpp"
#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73::platform {
namespace {

// The mark of a running run's folder: a file of this name, locked while the run lasts. It is
// made under kMarkNewName, locked, and only then given its name, so that a mark is never seen
// unlocked while its run is alive.
constexpr char kMarkName[] = ".kq73-run";
constexpr char kMarkNewName[] = ".kq73-run.new";
constexpr char kMarkText[] = "kq73: the folder of a running run, removed when it ends\n";
// The letters mkdtemp puts after the prefix.
constexpr std::size_t kRandomChars = 6;
// Private folders one program has at once (kq73-batch makes one).
constexpr std::size_t kMaxFolders = 4;
// The signals that end a run and remove its folders first.
constexpr std::array<int, 3> kEndSignals = {SIGINT, SIGTERM, SIGHUP};

// One live folder as the signal handler sees it: the folder and the folder it is in, both held
// open, and its name there. `dir` is set last and cleared first, so the handler only ever sees
// a complete entry.
struct Slot {
  std::atomic<int> dir{-1};
  int parent = -1;
  char name[256] = {};
};
std::array<Slot, kMaxFolders> gSlots;

// The paths of the live folders, for the rule that nothing in them is reached through a link.
std::mutex gPathsMutex;
std::vector<std::string>& LivePaths() {
  static std::vector<std::string> paths;
  return paths;
}

// Removes every entry of the open folder (a link is removed, never followed; a folder inside,
// which a run never makes, is removed when empty). Safe in a signal handler.
void EmptyFolder(int dir) {
#if defined(__linux__)
  alignas(8) char buf[4096];
  for (int pass = 0; pass < 64; ++pass) {
    if (::lseek(dir, 0, SEEK_SET) != 0) return;
    bool removed = false;
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir, buf, sizeof buf);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
        unsigned short length = 0;
        std::memcpy(&length, buf + at + 16, sizeof length);
        const char* name = buf + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
          if (::unlinkat(dir, name, 0) == 0 || (errno == EISDIR && ::unlinkat(dir, name, AT_REMOVEDIR) == 0))
            removed = true;
        }
        at += length;
      }
    }
    if (!removed) return;
  }
#else
  // Without getdents64 a copy of the descriptor is read through readdir.
  const int copy = ::dup(dir);
  if (copy < 0) return;
  DIR* d = ::fdopendir(copy);
  if (d == nullptr) {
    ::close(copy);
    return;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && ::unlinkat(dir, e->d_name, 0) != 0)
      ::unlinkat(dir, e->d_name, AT_REMOVEDIR);
  }
  ::closedir(d);
#endif
}

// Removes the folder of the slot and frees the slot. Safe in a signal handler.
void RemoveSlot(Slot& s) {
  const int dir = s.dir.exchange(-1);
  if (dir < 0) return;
  EmptyFolder(dir);
  ::unlinkat(s.parent, s.name, AT_REMOVEDIR);
  ::close(dir);
  ::close(s.parent);
  s.parent = -1;
}

// Ends the run the way the signal would have, after removing its folders.
void OnEndSignal(int sig) {
  const int saved = errno;
  for (Slot& s : gSlots) RemoveSlot(s);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered when the handler returns: the run ends with this signal
  errno = saved;
}

// Installs the handler for each signal that ends a run, once, unless the signal is ignored
// (a run started with nohup keeps ignoring hang-ups).
void HandleEndSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int sig : kEndSignals) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      struct sigaction act {};
      act.sa_handler = OnEndSignal;
      sigemptyset(&act.sa_mask);
      for (const int other : kEndSignals) sigaddset(&act.sa_mask, other);
      ::sigaction(sig, &act, nullptr);
    }
  });
}

// The system's temporary folder: $TMPDIR when set to an absolute path, else /tmp.
std::string TempBase() {
  const char* env = ::getenv("TMPDIR");
  std::string base = env != nullptr && env[0] == '/' ? env : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

// True when nobody but this user and the administrator can move things in the folder: it is
// theirs, and if others may write to it, it is sticky (so they may move only their own).
bool SafeBase(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || (st.st_uid != 0 && st.st_uid != ::geteuid())) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// True when the name is prefix followed by what mkdtemp puts after it.
bool IsFolderName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kRandomChars || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size())) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the folder name in base when it provably belongs to a run of this user's that has
// ended: a private folder of this user's (not a link) holding the mark, a file of this user's
// that no running run holds locked. The lock is held while the folder is emptied.
void RemoveEndedRun(int base, const char* name) {
  struct stat st {}, opened {}, mark {}, markNow {};
  if (::fstatat(base, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 07777) != 0700)
    return;
  const int dir = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  const int markFd = ::openat(dir, kMarkName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (::fstat(dir, &opened) == 0 && SameInode(st, opened) && markFd >= 0 && ::fstat(markFd, &mark) == 0 &&
      S_ISREG(mark.st_mode) && mark.st_uid == ::geteuid() && ::flock(markFd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(dir, kMarkName, &markNow, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(mark, markNow)) {
    EmptyFolder(dir);
    ::unlinkat(base, name, AT_REMOVEDIR);
  }
  if (markFd >= 0) ::close(markFd);
  ::close(dir);
}

// Removes the folders of the prefix's form in base that belong to ended runs.
void RemoveEndedRuns(int base, std::string_view prefix) {
  const int copy = ::dup(base);
  if (copy < 0) return;
  DIR* d = ::fdopendir(copy);
  if (d == nullptr) {
    ::close(copy);
    return;
  }
  std::vector<std::string> found;
  try {
    while (const dirent* e = ::readdir(d)) {
      if (IsFolderName(e->d_name, prefix)) found.emplace_back(e->d_name);
    }
  } catch (...) {
    // Out of memory: the folders found so far are looked at.
  }
  ::closedir(d);
  for (const std::string& name : found) RemoveEndedRun(base, name.c_str());
}

FileStatus Status(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return FileStatus::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileStatus::FolderNotWritable;
    case ENOSPC:
    case EDQUOT:
      return FileStatus::NoSpace;
    case ENAMETOOLONG:
      return FileStatus::NameTooLong;
    default:
      return FileStatus::OpenFailed;
  }
}

}  // namespace

struct PrivateFolder::Impl {
  Slot* slot = nullptr;
  int mark = -1;  // the locked mark
};

namespace {

// A slot no folder holds, or nullptr when all are taken.
Slot* FreeSlot() {
  for (Slot& s : gSlots)
    if (s.dir.load() < 0 && s.parent < 0) return &s;
  return nullptr;
}

// The folder's mark, written under a new name, locked and renamed into place: its open
// descriptor, or -1 when any step failed.
int LockedMark(int dir) {
  int mark = ::openat(dir, kMarkNewName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (mark >= 0 && (::flock(mark, LOCK_EX | LOCK_NB) != 0 || ::write(mark, kMarkText, sizeof kMarkText - 1) < 0 ||
                    ::renameat(dir, kMarkNewName, dir, kMarkName) != 0)) {
    ::close(mark);
    mark = -1;
  }
  return mark;
}

}  // namespace

PrivateFolder::PrivateFolder() noexcept = default;

PrivateFolder::~PrivateFolder() { Remove(); }

FileStatus PrivateFolder::Create(std::string_view prefix) {
  Remove();
  try {
    const std::string base = TempBase();
    base_ = DecodePathUtf8(base);
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) return Status(errno);
    struct stat bst {};
    if (::fstat(baseFd, &bst) != 0 || !SafeBase(bst)) {
      ::close(baseFd);
      return FileStatus::PermissionDenied;
    }
    RemoveEndedRuns(baseFd, prefix);

    Slot* slot = FreeSlot();
    std::string name(prefix);
    name.append(kRandomChars, 'X');
    std::string full = base + "/" + name;
    if (slot == nullptr || name.size() >= sizeof slot->name || ::mkdtemp(full.data()) == nullptr) {
      const int err = slot == nullptr ? EMFILE : errno;
      ::close(baseFd);
      return Status(err);
    }
    name = full.substr(base.size() + 1);
    // What was made is looked at again through the open folder: a private folder of this
    // user's, right where mkdtemp made it.
    // (An odd umask could have taken the user's own rights: they are given back.)
    const int dir = ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {}, atName {};
    const bool ok = dir >= 0 && ::fchmod(dir, 0700) == 0 && ::fstat(dir, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700 &&
                    ::fstatat(baseFd, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(st, atName);
    const int mark = ok ? LockedMark(dir) : -1;
    if (mark < 0) {
      const int err = errno;
      if (dir >= 0) {
        EmptyFolder(dir);
        ::close(dir);
      }
      ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR);
      ::close(baseFd);
      return ok ? Status(err) : FileStatus::PermissionDenied;
    }
    std::memcpy(slot->name, name.c_str(), name.size() + 1);
    slot->parent = baseFd;
    impl_ = new Impl;
    impl_->slot = slot;
    impl_->mark = mark;
    HandleEndSignals();
    slot->dir.store(dir);
    {
      const std::lock_guard<std::mutex> lock(gPathsMutex);
      LivePaths().push_back(full);
    }
    path_ = DecodePathUtf8(full);
    return FileStatus::Ok;
  } catch (...) {
    Remove();
    return FileStatus::OutOfMemory;
  }
}

void PrivateFolder::Remove() noexcept {
  if (impl_ != nullptr) {
    try {
      const std::string native = EncodePathUtf8(path_);
      const std::lock_guard<std::mutex> lock(gPathsMutex);
      auto& paths = LivePaths();
      for (auto it = paths.begin(); it != paths.end(); ++it) {
        if (*it == native) {
          paths.erase(it);
          break;
        }
      }
    } catch (...) {
    }
    RemoveSlot(*impl_->slot);  // the mark goes with the folder, its lock with the descriptor
    if (impl_->mark >= 0) ::close(impl_->mark);
    delete impl_;
    impl_ = nullptr;
  }
  path_.clear();
}

namespace detail {

bool InPrivateFolder(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string_view folder(native.data(), slash);
  const std::lock_guard<std::mutex> lock(gPathsMutex);
  for (const std::string& p : LivePaths()) {
    if (p == folder) return true;
  }
  return false;
}

}  // namespace detail
}  // namespace kq73::platform
