// The private folder of a run on Windows: a new folder in the user's temporary folder (which
// only the user may enter), marked by a file the run holds open without sharing it for
// deletion, and removed with what it holds when the run ends, also when the console is closed
// or Ctrl+C ends it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/file_common.hpp"
#include "platform/platform.hpp"

namespace kq73::platform {
namespace {

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The mark of a running run's folder: a file of this name held open without sharing for
// deletion while the run lasts, so a deletion of it that succeeds proves the run ended.
constexpr char16_t kMarkName[] = u".kq73-run";
constexpr std::size_t kRandomChars = 6;
constexpr unsigned kNameAttempts = 100;
constexpr char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";

std::mutex gMutex;
// The live folders (with a trailing backslash), for the console handler and the link rule.
std::vector<std::u16string>& LivePaths() {
  static std::vector<std::u16string> paths;
  return paths;
}

// Removes every file in the folder (a link itself, never what it points to), then the folder.
void RemoveTree(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW(Wide(folder + u"*"), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
      if (name == u"." || name == u"..") continue;
      const std::u16string path = folder + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) ::SetFileAttributesW(Wide(path), FILE_ATTRIBUTE_NORMAL);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ::RemoveDirectoryW(Wide(path));
      else
        ::DeleteFileW(Wide(path));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
  }
  std::u16string dir = folder;
  if (!dir.empty()) dir.pop_back();
  ::RemoveDirectoryW(Wide(dir));
}

BOOL WINAPI OnConsoleEnd(DWORD) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const std::u16string& p : LivePaths()) RemoveTree(p);
  return FALSE;  // the run ends as it would have
}

bool IsFolderName(const std::u16string& name, std::u16string_view prefix) {
  if (name.size() != prefix.size() + kRandomChars || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char16_t c = name[i];
    if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
  }
  return true;
}

// Removes the folders of the prefix's form in base whose mark can be deleted: their run ended.
void RemoveEndedRuns(const std::u16string& base, std::u16string_view prefix) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW(Wide(base + std::u16string(prefix) + u"*"), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::u16string> ended;
  do {
    const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        !IsFolderName(name, prefix))
      continue;
    const std::u16string folder = base + name + u"\\";
    if (::DeleteFileW(Wide(folder + kMarkName))) ended.push_back(folder);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  for (const std::u16string& f : ended) RemoveTree(f);
}

}  // namespace

struct PrivateFolder::Impl {
  HANDLE mark = INVALID_HANDLE_VALUE;
  std::u16string folder;  // with a trailing backslash
};

PrivateFolder::PrivateFolder() noexcept = default;

PrivateFolder::~PrivateFolder() { Remove(); }

FileStatus PrivateFolder::Create(std::string_view prefix) {
  Remove();
  try {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
    if (n == 0 || n > MAX_PATH) return FileStatus::Missing;
    std::u16string base(reinterpret_cast<const char16_t*>(buf), n);
    if (base.back() != u'\\') base.push_back(u'\\');
    base_ = base;
    const std::u16string prefix16 = detail::Widen(prefix);
    RemoveEndedRuns(base, prefix16);
    std::random_device source;
    for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::u16string name = prefix16;
      for (std::size_t i = 0; i < kRandomChars; ++i) name.push_back(kLetters[source() % (sizeof kLetters / sizeof kLetters[0] - 1)]);
      const std::u16string dir = base + name;
      if (!::CreateDirectoryW(Wide(dir), nullptr)) {
        if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
        return FileStatus::FolderNotWritable;
      }
      const std::u16string folder = dir + u"\\";
      const HANDLE mark = ::CreateFileW(Wide(folder + kMarkName), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      if (mark == INVALID_HANDLE_VALUE) {
        ::RemoveDirectoryW(Wide(dir));
        return FileStatus::OpenFailed;
      }
      impl_ = new Impl{mark, folder};
      {
        std::lock_guard<std::mutex> lock(gMutex);
        LivePaths().push_back(folder);
      }
      static std::once_flag once;
      std::call_once(once, [] { ::SetConsoleCtrlHandler(OnConsoleEnd, TRUE); });
      path_ = dir;
      return FileStatus::Ok;
    }
    return FileStatus::OpenFailed;
  } catch (...) {
    Remove();
    return FileStatus::OutOfMemory;
  }
}

void PrivateFolder::Remove() noexcept {
  if (impl_ != nullptr) {
    std::lock_guard<std::mutex> lock(gMutex);
    auto& paths = LivePaths();
    for (auto it = paths.begin(); it != paths.end(); ++it) {
      if (*it == impl_->folder) {
        paths.erase(it);
        break;
      }
    }
    ::CloseHandle(impl_->mark);
    RemoveTree(impl_->folder);
    delete impl_;
    impl_ = nullptr;
  }
  path_.clear();
}

namespace detail {

bool InPrivateFolder(const std::u16string& path) {
  std::size_t slash = path.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  for (const std::u16string& p : LivePaths()) {
    if (p.size() == slash + 1 && path.compare(0, slash, p, 0, slash) == 0) return true;
  }
  return false;
}

}  // namespace detail
}  // namespace kq73::platform
