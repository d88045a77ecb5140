// Inside the platform layer: what the POSIX and the Windows file code share (the names of the
// temporary files of a save, the halves of the save and the piecewise read, and the test hooks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace kq73::platform::detail {

// Tries of a new temporary name when the one drawn is taken, before the save gives up.
inline constexpr unsigned kTempNameAttempts = 100;

// The temporary files of saves are named ".kq73-" followed by this many letters or digits: 12
// characters, no longer than "JWC_TEMP.TXT", so a temporary file fits wherever the exchange
// file fits (a folder near the path limit, a name near the name limit). Hidden (a leading
// point), and never a name the program reads (it does not end in ".TXT" or ".dat").
inline constexpr std::string_view kTempPrefix = ".kq73-";
inline constexpr std::size_t kTempRandomChars = 6;

// Saves of earlier versions wrote through ".NAME.kq73-save" beside the target NAME and took no
// lock, so such a file is taken for a killed run's only once it has not been written to for
// this long (a running save writes to it all the time and ends within seconds).
inline constexpr std::string_view kEarlierTempSuffix = ".kq73-save";
inline constexpr long long kEarlierTempStaleSeconds = 3600;
// The name of the earlier versions' temporary file for the target name.
std::string EarlierTempName(std::string_view target);

// A new temporary name drawn at random (the exclusive creation makes it unique).
std::string NewTempName();
// True when name has the form of a save's temporary file.
bool IsTempName(std::string_view name);

// Widens an ASCII name to UTF-16.
std::u16string Widen(std::string_view ascii);

// The system's half of AtomicFile (posix.cpp, win32.cpp); AtomicFile itself (file_common.cpp)
// keeps the status and removes the temporary file on every failure.
AtomicFile::Impl* NewImpl();
void DeleteImpl(AtomicFile::Impl* impl) noexcept;
// Resolves the target and creates the temporary file beside it.
FileStatus OpenTemp(AtomicFile::Impl& impl, const std::u16string& path, std::initializer_list<std::u16string> keep);
FileStatus WriteTemp(AtomicFile::Impl& impl, std::string_view bytes);
// Makes the data written so far durable, where the system needs that before the final flush.
FileStatus FlushWrittenTemp(AtomicFile::Impl& impl);
// Flushes the temporary file and renames it over the target.
FileStatus CommitTemp(AtomicFile::Impl& impl);
// Removes the temporary file, if any.
void DropTemp(AtomicFile::Impl& impl) noexcept;
// True while a temporary file is there.
bool HoldsTemp(const AtomicFile::Impl& impl) noexcept;

// True when the test hook asks for the step to fail.
bool SaveFault(SaveStep step);

// The system's half of FileReader (posix.cpp, win32.cpp); FileReader itself (file_common.cpp)
// counts the bytes, asks the test hook and tells a file that changed while it was read.
FileReader::Impl* NewReaderImpl();
void DeleteReaderImpl(FileReader::Impl* impl) noexcept;
// Opens the regular file at path for reading and notes its size and time of last change.
FileStatus OpenForReading(FileReader::Impl& impl, const std::u16string& path);
// Reads at most size bytes; got == 0 at the end.
FileStatus ReadSome(FileReader::Impl& impl, char* buf, std::size_t size, std::size_t& got);
// True when the file's size or time of last change differs from what OpenForReading noted.
bool ChangedSinceOpen(const FileReader::Impl& impl);
FileStatus SeekToStart(FileReader::Impl& impl);
std::uint64_t OpenedSize(const FileReader::Impl& impl);

// True when the test hook asks for the read at offset to fail.
bool ReadHookFails(std::uint64_t offset);

// True when the file at the native path lies directly in a live private folder: it is then
// never reached through a symbolic link.
#ifdef _WIN32
bool InPrivateFolder(const std::u16string& path);
#else
bool InPrivateFolder(const std::string& native);
#endif

}  // namespace kq73::platform::detail
