// The platform layer on POSIX systems: files through open/read/write, paths in UTF-8,
// code page 932 through glibc's iconv, no keyboard state.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/utf8.hpp"

namespace kq73::platform {
namespace {

constexpr char kAnsiCharset[] = "CP932";
// UTF-16 in the byte order of this machine, so that iconv's output can be copied as char16_t.
constexpr const char* kUtf16Charset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = 0xFFFD;

std::string NativePath(const std::u16string& path) { return EncodeUtf8(path); }

// Closes a descriptor when it goes out of scope unless released.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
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
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    saved_ = ::sigaction(SIGXFSZ, &ign, &old_) == 0;
  }
  ~IgnoreFileSizeSignal() {
    if (saved_) ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false;  // no progress: treat as a failure rather than loop forever
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool ReadFileBytes(const std::u16string& path, std::string& out) {
  out.clear();
  try {
    const std::string native = NativePath(path);
    // Only regular files: opening without blocking and checking first keeps a FIFO or a device
    // at the path from hanging the program or feeding it endless bytes.
    Fd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t r = ::read(fd.get(), buf, sizeof buf);
      if (r < 0) {
        if (errno == EINTR) continue;
        out.clear();
        return false;
      }
      if (r == 0) break;
      out.append(buf, static_cast<std::size_t>(r));
    }
    return true;
  } catch (...) {
    out.clear();
    return false;
  }
}

bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces) {
  try {
    const std::string native = NativePath(path);
    IgnoreFileSizeSignal guard;
    Fd fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return false;
    for (const std::string_view piece : pieces) {
      if (!WriteAll(fd.get(), piece)) return false;
    }
    return fd.Close();  // a failed close can mean data that never reached the file
  } catch (...) {
    return false;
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

std::u16string ProgramPath() {
  try {
    std::vector<char> buf(256);
    for (;;) {
      const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
      if (n < 0) return {};
      if (static_cast<std::size_t>(n) < buf.size()) {
        return DecodeUtf8(std::string_view(buf.data(), static_cast<std::size_t>(n)));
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
