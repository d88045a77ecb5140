// The platform layer on Windows: files through the wide-character Win32 calls (a save through
// a temporary file, FlushFileBuffers and MoveFileExW), the active ANSI code page through
// MultiByteToWideChar / WideCharToMultiByte, the asynchronous key state.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_common.hpp"
#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73::platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr UINT kUtf8CodePage = 65001;

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Closes a handle when it goes out of scope unless closed before.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  void Reset(HANDLE h) {
    if (ok()) ::CloseHandle(h_);
    h_ = h;
  }
  bool Close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

// The status a failed call on the way to writing a file stands for.
FileStatus WriteErrorStatus(DWORD err, FileStatus otherwise) {
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileStatus::NoSpace;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return FileStatus::OutOfMemory;
    default:
      return otherwise;
  }
}

// The status a failed call on a path stands for.
FileStatus PathErrorStatus(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return FileStatus::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return FileStatus::PermissionDenied;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FileStatus::TooManyLinks;
    case ERROR_FILENAME_EXCED_RANGE:
      return FileStatus::NameTooLong;
    default:
      return WriteErrorStatus(err, FileStatus::OpenFailed);
  }
}

// Writes data at the handle's position in calls of at most kSaveWriteChunk bytes.
FileStatus WriteAll(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    const DWORD call = static_cast<DWORD>(std::min<std::size_t>(data.size(), kSaveWriteChunk));
    DWORD written = 0;
    if (detail::SaveFault(SaveStep::Write)) {
      // As a disk that fails part-way: half of this call's bytes arrive, then an error.
      ::WriteFile(h, data.data(), call / 2, &written, nullptr);
      return FileStatus::WriteFailed;
    }
    if (!::WriteFile(h, data.data(), call, &written, nullptr)) return WriteErrorStatus(::GetLastError(), FileStatus::WriteFailed);
    if (written == 0) return FileStatus::WriteFailed;
    data.remove_prefix(written);
  }
  return FileStatus::Ok;
}

FileStatus Flush(HANDLE h) {
  if (detail::SaveFault(SaveStep::Flush)) return FileStatus::FlushFailed;
  if (::FlushFileBuffers(h)) return FileStatus::Ok;
  return WriteErrorStatus(::GetLastError(), FileStatus::FlushFailed);
}

// The file a save replaces: a symbolic link is followed to its final path. exists tells whether
// anything is there; a folder, pipe or device there is NotRegular.
FileStatus ResolveTarget(const std::u16string& path, std::u16string& target, bool& exists) {
  // In a private folder a link is not followed: it is refused.
  if (detail::InPrivateFolder(path)) {
    const DWORD attr = ::GetFileAttributesW(Wide(path));
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileStatus::TooManyLinks;
  }
  Handle h(::CreateFileW(Wide(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok()) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) {
      exists = false;
      target = path;
      return FileStatus::Ok;
    }
    return PathErrorStatus(err);
  }
  exists = true;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return FileStatus::NotRegular;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return FileStatus::PermissionDenied;  // not to be replaced
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h.get(), buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
    if (n == 0) {
      target = path;  // no final name to be had: the path as given
      return FileStatus::Ok;
    }
    if (n < buf.size()) {
      target.assign(reinterpret_cast<const char16_t*>(buf.data()), n);
      return FileStatus::Ok;
    }
    buf.resize(n + 1);
  }
}

// Decodes one character of a double-byte code page at a time, so that each invalid byte
// becomes U+FFFD and decoding goes on after it.
void DecodeSlowly(std::string_view bytes, UINT cp, std::u16string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    int len = 1;
    if (i + 1 < bytes.size() && ::IsDBCSLeadByteEx(cp, static_cast<BYTE>(bytes[i]))) len = 2;
    wchar_t w[4];
    int got = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data() + i, len, w, 4);
    if (got <= 0 && len == 2) {
      len = 1;  // a bad trail byte: replace the lead byte alone and read the trail byte anew
      got = 0;
    }
    if (got <= 0) {
      out.push_back(kReplacement);
    } else {
      out.append(reinterpret_cast<const char16_t*>(w), static_cast<std::size_t>(got));
    }
    i += static_cast<std::size_t>(len);
  }
}

// True when the two open files are the same file.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return ::GetFileInformationByHandle(a, &ia) && ::GetFileInformationByHandle(b, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

// Opens path to ask about it, not for its bytes; follow = false opens a link itself.
HANDLE OpenForQuery(const std::u16string& path, bool follow) {
  return ::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// A save creates its temporary file with this attribute and clears it just before the rename:
// together with the name it marks the file as a save's own (a file the user made under such a
// name does not carry it).
constexpr DWORD kTempMark = FILE_ATTRIBUTE_TEMPORARY;

// Removes every left-over temporary file in the folder: a file with a save's name and mark,
// not read-only and no link. A running save holds its file open without sharing it for
// deletion from the moment it is created until after the rename, so a deletion that succeeds
// proves the file was a killed run's.
void RemoveLeftOvers(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  const std::u16string pattern = folder + detail::Widen(detail::kTempPrefix) + u"*";
  const HANDLE find = ::FindFirstFileW(Wide(pattern), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  constexpr DWORD kNeverOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  do {
    std::string name;
    for (const wchar_t* c = found.cFileName; *c != 0 && *c < 0x80; ++c) name.push_back(static_cast<char>(*c));
    if ((found.dwFileAttributes & kNeverOurs) == 0 && (found.dwFileAttributes & kTempMark) != 0 &&
        detail::IsTempName(name) && name.size() == std::wcslen(found.cFileName))
      ::DeleteFileW(Wide(folder + detail::Widen(name)));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}

// Removes the earlier versions' temporary file (see kEarlierTempSuffix) for the target name in
// the folder when it is a file nobody has written to for kEarlierTempStaleSeconds.
void RemoveEarlierLeftOver(const std::u16string& folder, const std::u16string& target) {
  const std::u16string path = folder + u"." + target + detail::Widen(detail::kEarlierTempSuffix);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(Wide(path), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  constexpr long long kTicksPerSecond = 10000000;  // FILETIME counts 100 ns
  if (ticks(now) - ticks(data.ftLastWriteTime) < detail::kEarlierTempStaleSeconds * kTicksPerSecond) return;
  ::DeleteFileW(Wide(path));
}

}  // namespace

struct AtomicFile::Impl {
  std::u16string target;  // the file replaced
  std::u16string temp;    // the temporary file (empty: none)
  Handle h{INVALID_HANDLE_VALUE};
  std::vector<std::u16string> keep;  // files that must never be replaced

  bool TargetIsKept() const {
    Handle t(OpenForQuery(target, false));
    if (!t.ok()) return false;
    for (const std::u16string& k : keep) {
      Handle other(OpenForQuery(k, true));
      if (other.ok() && SameFile(t.get(), other.get())) return true;
    }
    return false;
  }
  // Renames the open temporary file over the target through its handle; where the system does
  // not offer that, closes it and renames it by name.
  bool Rename() {
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buf(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.data(), nameBytes);
    if (::SetFileInformationByHandle(h.get(), FileRenameInfo, info, static_cast<DWORD>(buf.size()))) return true;
    if (!h.Close()) return false;
    return ::MoveFileExW(Wide(temp), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
};

namespace detail {

AtomicFile::Impl* NewImpl() { return new AtomicFile::Impl; }
void DeleteImpl(AtomicFile::Impl* impl) noexcept { delete impl; }

bool HoldsTemp(const AtomicFile::Impl& f) noexcept { return f.h.ok() || !f.temp.empty(); }

// Marked for deletion on its own handle, so no other file that took its name meanwhile can be
// hit; by name only where the handle is already closed.
void DropTemp(AtomicFile::Impl& f) noexcept {
  if (f.h.ok()) {
    FILE_DISPOSITION_INFO gone{TRUE};
    if (::SetFileInformationByHandle(f.h.get(), FileDispositionInfo, &gone, sizeof gone)) f.temp.clear();
    f.h.Reset(INVALID_HANDLE_VALUE);
  }
  if (!f.temp.empty()) ::DeleteFileW(Wide(f.temp));
  f.temp.clear();
}

FileStatus OpenTemp(AtomicFile::Impl& f, const std::u16string& path, std::initializer_list<std::u16string> keepPaths) {
  if (path.empty()) return FileStatus::Missing;
  f.keep.assign(keepPaths.begin(), keepPaths.end());
  bool exists = false;
  if (const FileStatus s = ResolveTarget(path, f.target, exists); s != FileStatus::Ok) return s;
  std::size_t nameStart = f.target.size();
  while (nameStart > 0 && f.target[nameStart - 1] != u'\\' && f.target[nameStart - 1] != u'/' &&
         f.target[nameStart - 1] != u':')
    --nameStart;
  const std::u16string folder = f.target.substr(0, nameStart);
  if (nameStart == f.target.size()) return FileStatus::NotRegular;
  RemoveLeftOvers(folder);
  RemoveEarlierLeftOver(folder, f.target.substr(nameStart));
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::u16string candidate = folder + Widen(NewTempName());
    if (SaveFault(SaveStep::CreateTemp)) return FileStatus::OpenFailed;
    // Not shared, not even for deletion: the mark of a running save (see RemoveLeftOvers).
    f.h.Reset(::CreateFileW(Wide(candidate), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, kTempMark, nullptr));
    if (f.h.ok()) {
      f.temp = candidate;
      return FileStatus::Ok;
    }
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
    if (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT) return FileStatus::FolderNotWritable;
    if (err == ERROR_PATH_NOT_FOUND || err == ERROR_FILE_NOT_FOUND) return FileStatus::Missing;
    return PathErrorStatus(err);
  }
  return FileStatus::OpenFailed;
}

FileStatus WriteTemp(AtomicFile::Impl& f, std::string_view bytes) { return WriteAll(f.h.get(), bytes); }

FileStatus FlushWrittenTemp(AtomicFile::Impl&) { return FileStatus::Ok; }

FileStatus CommitTemp(AtomicFile::Impl& f) {
  if (const FileStatus s = Flush(f.h.get()); s != FileStatus::Ok) return s;
  if (f.TargetIsKept()) return FileStatus::ProtectedFile;
  // Right before the rename the file becomes the target: it loses the save's mark (times of 0
  // stay as they are). Where that is refused the target only keeps a hint to the system's cache.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(f.h.get(), FileBasicInfo, &basic, sizeof basic);
  if (SaveFault(SaveStep::Rename)) return FileStatus::RenameFailed;
  if (!f.Rename()) return FileStatus::RenameFailed;
  f.temp.clear();
  f.h.Reset(INVALID_HANDLE_VALUE);
  return FileStatus::Ok;
}

}  // namespace detail

FileStatus CheckRegularFile(const std::u16string& path) {
  if (path.empty()) return FileStatus::Missing;
  const DWORD attr = ::GetFileAttributesW(Wide(path));
  if (attr == INVALID_FILE_ATTRIBUTES) return PathErrorStatus(::GetLastError());
  return (attr & FILE_ATTRIBUTE_DIRECTORY) == 0 ? FileStatus::Ok : FileStatus::NotRegular;
}

struct FileReader::Impl {
  Handle h{INVALID_HANDLE_VALUE};
  std::u16string path;   // the path it was opened by
  LARGE_INTEGER size{};  // the open file's size and times of last change when opened
  FILETIME written{};
  LARGE_INTEGER changed{};
};

namespace detail {

FileReader::Impl* NewReaderImpl() { return new FileReader::Impl; }
void DeleteReaderImpl(FileReader::Impl* impl) noexcept { delete impl; }

FileStatus OpenForReading(FileReader::Impl& f, const std::u16string& path) {
  if (path.empty()) return FileStatus::Missing;
  const DWORD attr = ::GetFileAttributesW(Wide(path));
  if (attr == INVALID_FILE_ATTRIBUTES) return PathErrorStatus(::GetLastError());
  if ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileStatus::NotRegular;
  // In a private folder a link is not followed.
  if ((attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && detail::InPrivateFolder(path)) return FileStatus::TooManyLinks;
  f.h.Reset(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.h.ok()) return PathErrorStatus(::GetLastError());
  if (::GetFileType(f.h.get()) != FILE_TYPE_DISK) return FileStatus::NotRegular;  // no pipes or devices
  FILE_BASIC_INFO basic{};
  if (!::GetFileSizeEx(f.h.get(), &f.size) || !::GetFileTime(f.h.get(), nullptr, nullptr, &f.written) ||
      !::GetFileInformationByHandleEx(f.h.get(), FileBasicInfo, &basic, sizeof basic))
    return FileStatus::ReadFailed;
  f.changed = basic.ChangeTime;
  f.path = path;
  return FileStatus::Ok;
}

FileStatus ReadSome(FileReader::Impl& f, char* buf, std::size_t size, std::size_t& got) {
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
  DWORD read = 0;
  if (!::ReadFile(f.h.get(), buf, want, &read, nullptr)) return WriteErrorStatus(::GetLastError(), FileStatus::ReadFailed);
  got = read;
  return FileStatus::Ok;
}

// The open file itself is compared (its size and its times of last change of the bytes and of
// the file), and the path must still lead to it: a file renamed over the path while it was read
// leaves the bytes read those of a file that is no longer there.
bool ChangedSinceOpen(const FileReader::Impl& f) {
  LARGE_INTEGER size{};
  FILETIME written{};
  FILE_BASIC_INFO basic{};
  if (!::GetFileSizeEx(f.h.get(), &size) || !::GetFileTime(f.h.get(), nullptr, nullptr, &written) ||
      !::GetFileInformationByHandleEx(f.h.get(), FileBasicInfo, &basic, sizeof basic))
    return true;
  if (size.QuadPart != f.size.QuadPart || ::CompareFileTime(&written, &f.written) != 0 ||
      basic.ChangeTime.QuadPart != f.changed.QuadPart)
    return true;
  Handle atPath(OpenForQuery(f.path, true));
  return !atPath.ok() || !SameFile(atPath.get(), f.h.get());
}

FileStatus SeekToStart(FileReader::Impl& f) {
  LARGE_INTEGER zero{};
  return ::SetFilePointerEx(f.h.get(), zero, nullptr, FILE_BEGIN) ? FileStatus::Ok : FileStatus::ReadFailed;
}

std::uint64_t OpenedSize(const FileReader::Impl& f) { return static_cast<std::uint64_t>(f.size.QuadPart); }

}  // namespace detail

FileIdentity IdentifyFile(const std::u16string& path) {
  FileIdentity id;
  try {
    if (path.empty()) return id;
    const auto fill = [&id](HANDLE h) {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!::GetFileInformationByHandle(h, &info)) return false;
      id.known = true;
      id.device = info.dwVolumeSerialNumber;
      id.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      return true;
    };
    Handle h(OpenForQuery(path, true));
    if (h.ok()) {
      id.exists = fill(h.get());
      return id;
    }
    // Not there: its folder and its name, upper-cased as the file system compares names.
    std::vector<wchar_t> full(MAX_PATH);
    DWORD n = ::GetFullPathNameW(Wide(path), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
      full.resize(n + 1);
      n = ::GetFullPathNameW(Wide(path), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (n == 0 || n >= full.size()) return id;
    std::u16string whole(reinterpret_cast<const char16_t*>(full.data()), n);
    const std::size_t slash = whole.find_last_of(u"\\/");
    if (slash == std::u16string::npos || slash + 1 == whole.size()) return id;
    std::u16string name = whole.substr(slash + 1);
    ::CharUpperBuffW(reinterpret_cast<wchar_t*>(name.data()), static_cast<DWORD>(name.size()));
    Handle folder(OpenForQuery(whole.substr(0, slash + 1), true));
    if (folder.ok() && fill(folder.get())) id.name = std::move(name);
  } catch (...) {
    id = FileIdentity{};
  }
  return id;
}

bool FileExists(const std::u16string& path) {
  if (path.empty()) return false;
  // GetFileAttributesW follows a symbolic link to its target.
  const DWORD attr = ::GetFileAttributesW(Wide(path));
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFile(const std::u16string& path) {
  if (path.empty()) return false;
  return ::DeleteFileW(Wide(path)) != 0;
}

std::u16string PathFromNative(std::string_view bytes) {
  try {
    return DecodeUtf8(bytes);
  } catch (...) {
    return {};
  }
}

// Windows has neither signal: a write past a quota or into a closed pipe simply fails.
void IgnoreWriteSignals() {}

std::string PathToNative(const std::u16string& path) {
  try {
    return EncodeUtf8(path);
  } catch (...) {
    return {};
  }
}

FileStatus StandardOutput::Begin() {
  written_ = 0;
  if (std::fflush(stdout) != 0) return FileStatus::WriteFailed;
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  regular_ = out != INVALID_HANDLE_VALUE && out != nullptr && ::GetFileType(out) == FILE_TYPE_DISK;
  if (regular_) {
    LARGE_INTEGER zero{}, at{};
    regular_ = ::SetFilePointerEx(out, zero, &at, FILE_CURRENT) != 0;
    start_ = regular_ ? static_cast<std::uint64_t>(at.QuadPart) : 0;
  }
  return FileStatus::Ok;
}

FileStatus StandardOutput::Write(std::string_view bytes) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    const DWORD call = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kSaveWriteChunk));
    DWORD written = 0;
    if (!::WriteFile(out, bytes.data(), call, &written, nullptr)) return WriteErrorStatus(::GetLastError(), FileStatus::WriteFailed);
    if (written == 0) return FileStatus::WriteFailed;
    bytes.remove_prefix(written);
    written_ += written;
  }
  return FileStatus::Ok;
}

bool StandardOutput::TakeBack() noexcept {
  if (!regular_) return written_ == 0;
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(start_);
  if (!::SetFilePointerEx(out, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(out)) return false;
  written_ = 0;
  return true;
}

void UseBinaryStdio() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::u16string ProgramPath() {
  try {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
      const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
      if (n == 0) return {};
      if (n < buf.size()) return std::u16string(reinterpret_cast<const char16_t*>(buf.data()), n);
      if (buf.size() >= 32768) return {};
      buf.resize(buf.size() * 2);
    }
  } catch (...) {
    return {};
  }
}

std::u16string DecodeAnsi(std::string_view bytes) {
  try {
    const UINT cp = ::GetACP();
    if (cp == kUtf8CodePage) return DecodeUtf8(bytes);
    std::u16string out;
    if (bytes.empty()) return out;
    // The whole text at once when it is valid; otherwise a character at a time.
    const int len = static_cast<int>(bytes.size());
    const int need = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), len, nullptr, 0);
    if (need > 0) {
      out.resize(static_cast<std::size_t>(need));
      ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), len, reinterpret_cast<wchar_t*>(out.data()), need);
      return out;
    }
    out.reserve(bytes.size());
    DecodeSlowly(bytes, cp, out);
    return out;
  } catch (...) {
    return {};
  }
}

std::string EncodeAnsi(std::u16string_view text) {
  try {
    const UINT cp = ::GetACP();
    if (cp == kUtf8CodePage) return EncodeUtf8(text);
    std::string out;
    if (text.empty()) return out;
    // No ANSI code page holds characters beyond U+FFFF: a surrogate pair, like a lone
    // surrogate, becomes U+FFFD first so that it turns into a single '?'.
    std::u16string collapsed;
    bool hasSurrogate = false;
    for (const char16_t c : text) hasSurrogate = hasSurrogate || (c >= 0xD800 && c <= 0xDFFF);
    if (hasSurrogate) {
      collapsed.reserve(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        collapsed.push_back(c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
      }
      text = collapsed;
    }
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int len = static_cast<int>(text.size());
    // No best-fit mapping: a character the code page cannot hold becomes '?', never a look-alike.
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const char defaultChar[] = "?";
    const int need = ::WideCharToMultiByte(cp, flags, w, len, nullptr, 0, defaultChar, nullptr);
    if (need <= 0) return std::string(text.size(), '?');
    out.resize(static_cast<std::size_t>(need));
    ::WideCharToMultiByte(cp, flags, w, len, out.data(), need, defaultChar, nullptr);
    return out;
  } catch (...) {
    return {};
  }
}

bool EscapeKeyDown() { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// Large pages on Windows need a privilege users do not hold: nothing to do.
void AdviseLargePages(void*, std::size_t) {}

}  // namespace kq73::platform
