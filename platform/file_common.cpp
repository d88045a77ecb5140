// What the POSIX and the Windows file code share: status texts, message text, the wrappers
// that write whole files, the temporary files' names and the test hook (set by a test's own
// thread only).
#include "platform/file_common.hpp"

#include <atomic>
#include <new>
#include <chrono>
#include <random>
#include <stdexcept>
#include <utility>

namespace kq73::platform {
namespace {

// Carries the part of reading and saving files that needs no system calls: FileReader and
// AtomicFile each own an Impl, pass the real work to the detail functions and hand back a
// FileStatus. A save runs Open, then Write as often as needed, perhaps FlushWritten, then Commit;
// a failure drops the temporary file and stays in status_ until the next Open. A read runs Open,
// then Read until got is 0, with offset_ telling the read hook how far it is. The two hooks are
// the state shared by all objects.
std::function<bool(SaveStep)>& Hook() {
  static std::function<bool(SaveStep)> hook;
  return hook;
}

std::function<bool(std::uint64_t)>& ReadHookFn() {
  static std::function<bool(std::uint64_t)> hook;
  return hook;
}

// Reads the rest of an open file onto out.
FileStatus ReadRest(FileReader& file, std::string& out) {
  // The size is only a starting guess: append still grows out if the file is longer by now. A size
  // too big for a string throws here, and ReadWholeFile turns that into OutOfMemory.
  out.reserve(static_cast<std::size_t>(file.SizeAtOpen()));
  char buf[65536];
  for (;;) {
    std::size_t got = 0;
    if (const FileStatus s = file.Read(buf, sizeof buf, got); s != FileStatus::Ok) return s;
    if (got == 0) return FileStatus::Ok;
    out.append(buf, got);
  }
}

constexpr char kTempAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// Length of the UTF-8 sequence starting at s[i] when it is valid (and not a C1 control,
// U+0080..U+009F, which terminals may act on), else 0.
std::size_t ValidSequence(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t len = 0;
  char32_t cp = 0;
  // 0xC0 and 0xC1 could only start overlong two-byte forms, and bytes above 0xF4 only code points
  // past U+10FFFF. That is why the overlong test below looks at lengths 3 and 4 alone.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E3 81 82 starts as 0x3, becomes 0xC1 and ends as
    // 0x3042.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  // Two-byte forms start at 0x80 here, so the last test drops exactly the C1 range: C2 85 gives
  // 0x85 and is refused, C2 A0 gives 0xA0 and passes.
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0) return 0;
  return len;
}

}  // namespace

const char* FileStatusText(FileStatus status) {
  switch (status) {
    case FileStatus::Ok: return "done";
    case FileStatus::Missing: return "no such file or folder";
    case FileStatus::NotRegular: return "not a regular file";
    case FileStatus::OpenFailed: return "could not be opened or created";
    case FileStatus::ReadFailed: return "read error";
    case FileStatus::WriteFailed: return "write error";
    case FileStatus::NoSpace: return "disk full";
    case FileStatus::FlushFailed: return "could not be flushed to disk";
    case FileStatus::RenameFailed: return "could not replace the file";
    case FileStatus::OutOfMemory: return "out of memory";
    case FileStatus::PermissionDenied: return "permission denied";
    case FileStatus::TooManyLinks: return "too many symbolic links (a loop of links?)";
    case FileStatus::NameTooLong: return "file name too long";
    case FileStatus::FolderNotWritable:
      return "its folder allows no new file (a save writes a temporary file beside it), so nothing was written";
    case FileStatus::ProtectedFile: return "it is the same file as the exchange or settings file";
    case FileStatus::ChangedWhileRead: return "the file was changed or replaced while it was read";
  }
  return "unknown failure";
}

std::string MessageText(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  try {
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
        ++i;
        continue;
      }
      if (const std::size_t len = c >= 0x80 ? ValidSequence(bytes, i) : 0; len > 0) {
        out.append(bytes.substr(i, len));
        i += len;
        continue;
      }
      // Only one byte is escaped before the scan resumes, so valid text after a bad lead byte
      // survives: E3 41 comes out as \xE3A.
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
      ++i;
    }
  } catch (...) {
    out = "(a path that could not be shown)";
  }
  return out;
}

FileStatus ReadWholeFile(const std::u16string& path, std::string& out) {
  out.clear();
  FileStatus status = FileStatus::ReadFailed;
  try {
    FileReader file;
    status = file.Open(path);
    if (status == FileStatus::Ok) status = ReadRest(file, out);
  } catch (const std::bad_alloc&) {
    status = FileStatus::OutOfMemory;
  } catch (const std::length_error&) {
    status = FileStatus::OutOfMemory;
  } catch (...) {
    status = FileStatus::ReadFailed;
  }
  // Pieces appended before the failure must not reach the caller as if they were the file.
  if (status != FileStatus::Ok) std::string().swap(out);  // gives the memory back at once
  return status;
}

bool ReadFileBytes(const std::u16string& path, std::string& out) { return ReadWholeFile(path, out) == FileStatus::Ok; }

FileReader::FileReader() noexcept = default;

FileReader::~FileReader() { detail::DeleteReaderImpl(impl_); }

FileStatus FileReader::Open(const std::u16string& path) {
  detail::DeleteReaderImpl(impl_);
  // Cleared before the new Impl is made: if that throws, the clean-up below would otherwise delete
  // the old one a second time.
  impl_ = nullptr;
  offset_ = 0;
  FileStatus status = FileStatus::OpenFailed;
  try {
    impl_ = detail::NewReaderImpl();
    status = detail::OpenForReading(*impl_, path);
  } catch (const std::bad_alloc&) {
    status = FileStatus::OutOfMemory;
  } catch (...) {
    status = FileStatus::OpenFailed;
  }
  if (status != FileStatus::Ok) {
    // Without an Impl, Read and Rewind answer ReadFailed and SizeAtOpen gives 0.
    detail::DeleteReaderImpl(impl_);
    impl_ = nullptr;
  }
  return status;
}

FileStatus FileReader::Read(char* buf, std::size_t size, std::size_t& got) {
  got = 0;
  if (impl_ == nullptr || detail::ReadHookFails(offset_)) return FileStatus::ReadFailed;
  if (const FileStatus s = detail::ReadSome(*impl_, buf, size, got); s != FileStatus::Ok) {
    got = 0;
    return s;
  }
  offset_ += got;
  // A request for zero bytes also gets 0 anywhere in the file, so size must be positive for this
  // to mean the end. A caller that stops before the end never gets this check.
  if (got == 0 && size > 0 && detail::ChangedSinceOpen(*impl_)) return FileStatus::ChangedWhileRead;
  return FileStatus::Ok;
}

FileStatus FileReader::Rewind() {
  if (impl_ == nullptr) return FileStatus::ReadFailed;
  // What Open noted about the file stays, so a second pass still detects a change made during the
  // first.
  offset_ = 0;
  return detail::SeekToStart(*impl_);
}

std::uint64_t FileReader::SizeAtOpen() const noexcept { return impl_ == nullptr ? 0 : detail::OpenedSize(*impl_); }

AtomicFile::AtomicFile() noexcept = default;

AtomicFile::~AtomicFile() {
  // Must come before the Impl is deleted, which on POSIX only closes the descriptors and would
  // leave the temporary file in the folder. After a successful Commit there is nothing left to
  // remove.
  Abandon();
  detail::DeleteImpl(impl_);
}

FileStatus AtomicFile::Open(const std::u16string& path, std::initializer_list<std::u16string> keep) {
  Abandon();
  try {
    // Thrown rather than returned, so the test takes the same way out as a real lack of memory.
    if (detail::SaveFault(SaveStep::Allocate)) throw std::bad_alloc();
    detail::DeleteImpl(impl_);
    impl_ = nullptr;
    impl_ = detail::NewImpl();
    status_ = detail::OpenTemp(*impl_, path, keep);
  } catch (const std::bad_alloc&) {
    status_ = FileStatus::OutOfMemory;
  } catch (...) {
    status_ = FileStatus::OpenFailed;
  }
  // OpenTemp can fail after the temporary file exists, for example when its permission bits cannot
  // be set.
  if (status_ != FileStatus::Ok) Abandon();
  return status_;
}

FileStatus AtomicFile::Write(std::string_view bytes) {
  if (status_ != FileStatus::Ok) return status_;
  // Reached with status Ok when the object was never opened, or was committed or abandoned. The
  // failure is recorded, so only a new Open makes the object usable again.
  if (!IsOpen()) return status_ = FileStatus::OpenFailed;
  try {
    status_ = detail::WriteTemp(*impl_, bytes);
  } catch (...) {
    status_ = FileStatus::WriteFailed;
  }
  if (status_ != FileStatus::Ok) Abandon();
  return status_;
}

FileStatus AtomicFile::FlushWritten() {
  if (status_ != FileStatus::Ok) return status_;
  if (!IsOpen()) return status_ = FileStatus::OpenFailed;
  try {
    status_ = detail::FlushWrittenTemp(*impl_);
  } catch (...) {
    status_ = FileStatus::FlushFailed;
  }
  if (status_ != FileStatus::Ok) Abandon();
  return status_;
}

FileStatus AtomicFile::Commit() {
  if (status_ != FileStatus::Ok) return status_;
  if (!IsOpen()) return status_ = FileStatus::OpenFailed;
  try {
    status_ = detail::CommitTemp(*impl_);
  } catch (...) {
    status_ = FileStatus::OutOfMemory;
  }
  if (status_ != FileStatus::Ok) Abandon();
  return status_;
}

void AtomicFile::Abandon() noexcept {
  // Leaves status_ alone, so the cause of a failure can still be asked for afterwards. Calling it
  // again does nothing more.
  if (impl_ != nullptr) detail::DropTemp(*impl_);
}

bool AtomicFile::IsOpen() const noexcept { return impl_ != nullptr && detail::HoldsTemp(*impl_) && status_ == FileStatus::Ok; }

FileStatus AtomicFile::Status() const noexcept { return status_; }

FileStatus WriteFileAtomic(const std::u16string& path, std::initializer_list<std::string_view> pieces,
                           std::initializer_list<std::u16string> keep) {
  // The early returns below need no clean-up, as the failed step has already dropped the temporary
  // file. With no pieces the target becomes an empty file.
  AtomicFile file;
  if (const FileStatus s = file.Open(path, keep); s != FileStatus::Ok) return s;
  for (const std::string_view piece : pieces) {
    if (const FileStatus s = file.Write(piece); s != FileStatus::Ok) return s;
  }
  return file.Commit();
}

bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces) {
  return WriteFileAtomic(path, pieces) == FileStatus::Ok;
}

// Two paths that could not be looked at have equal default identities, so == alone would call them
// the same file.
bool SameFileIdentity(const FileIdentity& a, const FileIdentity& b) { return a.known && b.known && a == b; }

void SetSaveFaultHook(std::function<bool(SaveStep)> hook) {
  Hook() = std::move(hook);
}

void SetReadHook(std::function<bool(std::uint64_t offset)> hook) { ReadHookFn() = std::move(hook); }

namespace detail {

std::string NewTempName() {
  // Drawn afresh from the system's random source for every name, so processes forked from one
  // another do not repeat each other's names; the clock and a counter stand in where there is
  // no such source (a clash then only costs another try).
  static std::atomic<unsigned long long> counter{0};
  unsigned long long bits = 0;
  try {
    std::random_device source;
    // Two 32-bit draws fill the upper and lower halves of bits.
    bits = (static_cast<unsigned long long>(source()) << 32) ^ source();
  } catch (...) {
    // The counter separates names drawn within one tick of the clock; the unsigned arithmetic may
    // wrap.
    bits = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) * 6364136223846793005ull +
           counter.fetch_add(1) * 1442695040888963407ull;
  }
  std::string name(kTempPrefix);
  // Less the terminating zero: 36 characters.
  constexpr unsigned long long kLetters = sizeof kTempAlphabet - 1;
  for (std::size_t i = 0; i < kTempRandomChars; ++i) {
    // Takes base-36 digits, lowest first: bits 37 gives 'b', then 'b', then four times 'a', so the
    // name ends in "bbaaaa".
    name.push_back(kTempAlphabet[bits % kLetters]);
    bits /= kLetters;
  }
  return name;
}

// Must accept whatever NewTempName makes: the clean-up of left-overs looks only at names that pass
// here, so alphabet, prefix and length have to change together.
bool IsTempName(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempRandomChars || name.substr(0, kTempPrefix.size()) != kTempPrefix)
    return false;
  for (const char c : name.substr(kTempPrefix.size())) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// For "JWC_TEMP.TXT" this gives ".JWC_TEMP.TXT.kq73-save".
std::string EarlierTempName(std::string_view target) {
  std::string name = ".";
  name += target;
  name += kEarlierTempSuffix;
  return name;
}

// Right for ASCII only: where char is signed, byte 0x80 would widen to 0xFF80.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool ReadHookFails(std::uint64_t offset) {
  const auto& hook = ReadHookFn();
  try {
    return hook && hook(offset);
  } catch (...) {
    // A hook that throws counts as a failed read, since FileReader::Read catches nothing itself.
    return true;
  }
}

bool SaveFault(SaveStep step) {
  const auto& hook = Hook();
  try {
    // With no hook set the step goes ahead.
    return hook && hook(step);
  } catch (...) {
    return true;
  }
}

}  // namespace detail
}  // namespace kq73::platform
