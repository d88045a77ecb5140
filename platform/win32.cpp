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

FileStatus WritePieces(HANDLE h, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    const FileStatus s = WriteAll(h, piece);
    if (s != FileStatus::Ok) return s;
  }
  return FileStatus::Ok;
}

FileStatus Flush(HANDLE h) {
  if (detail::SaveFault(SaveStep::Flush)) return FileStatus::FlushFailed;
  if (::FlushFileBuffers(h)) return FileStatus::Ok;
  return WriteErrorStatus(::GetLastError(), FileStatus::FlushFailed);
}

bool Rewind(HANDLE h) {
  LARGE_INTEGER zero{};
  return ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) != 0;
}

// A temporary file that is deleted when it goes out of scope unless kept.
class TempPath {
 public:
  TempPath() = default;
  ~TempPath() {
    if (!path_.empty()) ::DeleteFileW(Wide(path_));
  }
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  void Set(std::u16string path) { path_ = std::move(path); }
  const std::u16string& get() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::u16string path_;
};

// Rewrites the regular file at target in place, for a folder where no file can be created.
// The old bytes are read first and put back when writing the new ones fails.
FileStatus WriteInPlace(const std::u16string& target, std::initializer_list<std::string_view> pieces) {
  Handle h(::CreateFileW(Wide(target), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return WriteErrorStatus(::GetLastError(), FileStatus::OpenFailed);
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) return FileStatus::NotRegular;
  std::string old;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) return FileStatus::ReadFailed;
    if (got == 0) break;
    old.append(buf, got);
  }
  FileStatus s = Rewind(h.get()) ? WritePieces(h.get(), pieces) : FileStatus::WriteFailed;
  if (s == FileStatus::Ok && !::SetEndOfFile(h.get())) s = WriteErrorStatus(::GetLastError(), FileStatus::WriteFailed);
  if (s == FileStatus::Ok) s = Flush(h.get());
  if (s != FileStatus::Ok) {
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(old.size());
    if (::SetFilePointerEx(h.get(), size, nullptr, FILE_BEGIN) && ::SetEndOfFile(h.get()) && Rewind(h.get()) &&
        WriteAll(h.get(), old) == FileStatus::Ok)
      ::FlushFileBuffers(h.get());
    return s;
  }
  return h.Close() ? FileStatus::Ok : FileStatus::FlushFailed;
}

// The file a save replaces: a symbolic link is followed to its final path. exists tells whether
// anything is there; a folder, pipe or device there is NotRegular.
FileStatus ResolveTarget(const std::u16string& path, std::u16string& target, bool& exists) {
  Handle h(::CreateFileW(Wide(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok()) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) {
      exists = false;
      target = path;
      return FileStatus::Ok;
    }
    if (err == ERROR_PATH_NOT_FOUND) return FileStatus::Missing;
    return WriteErrorStatus(err, FileStatus::OpenFailed);
  }
  exists = true;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return FileStatus::NotRegular;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return FileStatus::OpenFailed;  // not to be replaced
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

}  // namespace

FileStatus ReadWholeFile(const std::u16string& path, std::string& out) {
  out.clear();
  FileStatus status = FileStatus::ReadFailed;
  try {
    if (path.empty()) return FileStatus::Missing;
    const DWORD attr = ::GetFileAttributesW(Wide(path));
    if (attr == INVALID_FILE_ATTRIBUTES) {
      const DWORD err = ::GetLastError();
      return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? FileStatus::Missing : FileStatus::OpenFailed;
    }
    if ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileStatus::NotRegular;
    Handle h(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
      const DWORD err = ::GetLastError();
      return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? FileStatus::Missing : FileStatus::OpenFailed;
    }
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return FileStatus::NotRegular;  // no pipes or devices
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(h.get(), &size) && size.QuadPart > 0) out.reserve(static_cast<std::size_t>(size.QuadPart));
    char buf[65536];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) {
        status = WriteErrorStatus(::GetLastError(), FileStatus::ReadFailed);
        break;
      }
      if (got == 0) return FileStatus::Ok;
      out.append(buf, got);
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
  TempPath temp;  // removed on every way out but success
  try {
    if (detail::SaveFault(SaveStep::Allocate)) throw std::bad_alloc();
    if (path.empty()) return FileStatus::Missing;
    std::u16string target;
    bool exists = false;
    if (const FileStatus s = ResolveTarget(path, target, exists); s != FileStatus::Ok) return s;
    // MoveFileExW replaces a link at the name itself, never what it points to.
    if (links == LinkRule::Replace) target = path;
    std::size_t nameStart = target.size();
    while (nameStart > 0 && target[nameStart - 1] != u'\\' && target[nameStart - 1] != u'/' &&
           target[nameStart - 1] != u':')
      --nameStart;
    const std::u16string folder = target.substr(0, nameStart);
    const std::u16string name = target.substr(nameStart);
    if (name.empty()) return FileStatus::NotRegular;

    Handle h(INVALID_HANDLE_VALUE);
    DWORD createError = 0;
    bool clearedLeftOver = false;
    for (unsigned attempt = 0; attempt < detail::kTempNameAttempts;) {
      const std::u16string candidate = folder + detail::TempFileName(name, attempt);
      if (detail::SaveFault(SaveStep::CreateTemp)) {
        createError = ERROR_TOO_MANY_OPEN_FILES;
        break;
      }
      const HANDLE created = ::CreateFileW(Wide(candidate), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (created != INVALID_HANDLE_VALUE) {
        h.Reset(created);
        temp.Set(candidate);
        break;
      }
      createError = ::GetLastError();
      if (createError != ERROR_FILE_EXISTS && createError != ERROR_ALREADY_EXISTS) break;
      // The plain name left over by a killed save is replaced; otherwise the next numbered name.
      if (attempt == 0 && !clearedLeftOver && ::DeleteFileW(Wide(candidate))) {
        clearedLeftOver = true;
        continue;
      }
      ++attempt;
    }
    if (!h.ok()) {
      // No file can be created in the folder, but the target may be written: in place.
      if (exists && links == LinkRule::Follow && createError == ERROR_ACCESS_DENIED) return WriteInPlace(target, pieces);
      if (createError == ERROR_PATH_NOT_FOUND) return FileStatus::Missing;
      return WriteErrorStatus(createError, FileStatus::OpenFailed);
    }
    if (const FileStatus s = WritePieces(h.get(), pieces); s != FileStatus::Ok) return s;
    if (const FileStatus s = Flush(h.get()); s != FileStatus::Ok) return s;
    if (!h.Close()) return FileStatus::FlushFailed;
    if (detail::SaveFault(SaveStep::Rename)) return FileStatus::RenameFailed;
    if (!::MoveFileExW(Wide(temp.get()), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return FileStatus::RenameFailed;
    temp.Keep();
    return FileStatus::Ok;
  } catch (const std::bad_alloc&) {
    return FileStatus::OutOfMemory;
  } catch (...) {
    return FileStatus::WriteFailed;
  }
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

// Windows has no file size signal: a write past a quota simply fails.
void IgnoreFileSizeSignal() {}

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
