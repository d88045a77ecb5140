// The platform layer on Windows: files through the wide-character Win32 calls, the active
// ANSI code page through MultiByteToWideChar / WideCharToMultiByte, the asynchronous key state.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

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
  bool Close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

bool WriteAll(HANDLE h, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    left -= written;
  }
  return true;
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

bool ReadFileBytes(const std::u16string& path, std::string& out) {
  out.clear();
  try {
    Handle h(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok() || ::GetFileType(h.get()) != FILE_TYPE_DISK) return false;  // no pipes or devices
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(h.get(), &size) && size.QuadPart > 0) out.reserve(static_cast<std::size_t>(size.QuadPart));
    char buf[65536];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) {
        out.clear();
        return false;
      }
      if (got == 0) break;
      out.append(buf, got);
    }
    return true;
  } catch (...) {
    out.clear();
    return false;
  }
}

bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces) {
  try {
    Handle h(::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return false;
    for (const std::string_view piece : pieces) {
      if (!WriteAll(h.get(), piece)) return false;
    }
    return h.Close();
  } catch (...) {
    return false;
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
