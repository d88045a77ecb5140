// The few things that differ per operating system: whole-file bytes in and out, file tests,
// the program's own path, the legacy code page (932, Shift-JIS) and the Escape key.
// Paths are UTF-16 texts. Nothing here throws.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kq73::platform {

// Reads the whole file; false (and out empty) when it cannot be read or is no regular file
// (a directory, pipe or device).
bool ReadFileBytes(const std::u16string& path, std::string& out);
// Creates or truncates the file and writes the pieces in order; false when any step failed,
// a short write, a full disk, the file size limit or a failed close included (the caller
// decides what to do with a partly written file).
bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces);
// True when a regular file (not a directory, pipe or device) exists at the path, following
// symbolic links.
bool FileExists(const std::u16string& path);
// Deletes the file; false when that failed.
bool RemoveFile(const std::u16string& path);
// Full path of the running program.
std::u16string ProgramPath();

// Decodes bytes of the legacy code page (932); invalid sequences become U+FFFD.
std::u16string DecodeAnsi(std::string_view bytes);
// Encodes text to the legacy code page; a character it cannot hold becomes '?'.
std::string EncodeAnsi(std::u16string_view text);

// True while the Escape key is held down (always false where there is no keyboard state).
bool EscapeKeyDown();

// Hints that the block of memory is about to be written in full, so the system may back it
// with large pages (far fewer page faults for a buffer of many megabytes). Only a hint: it
// changes no byte and may do nothing.
void AdviseLargePages(void* block, std::size_t bytes);

}  // namespace kq73::platform
