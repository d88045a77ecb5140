// The few things that differ per operating system: whole-file bytes in and out, file tests,
// the program's own path, the legacy code page (932, Shift-JIS) and the Escape key.
// Paths are UTF-16 texts. Nothing here throws.
//
// Files are read and written whole, and only regular files: a folder, FIFO, device or socket at
// a path is refused at once, never opened in a way that could block. Every write goes through
// WriteFileAtomic: a temporary file beside the target, flushed to disk and renamed over it, so
// that the target is either the old file or the complete new one, whatever fails.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kq73::platform {

// What a whole-file read or write came to.
enum class FileStatus {
  Ok,
  Missing,       // nothing at the path (reading), or the folder does not exist
  NotRegular,    // a folder, FIFO, device or socket is at the path
  OpenFailed,    // the file, or the temporary file beside it, could not be opened or created
  ReadFailed,    // an I/O error while reading
  WriteFailed,   // a write failed or came up short (the file size limit included)
  NoSpace,       // the disk or the quota is full
  FlushFailed,   // the data could not be flushed to disk, or the close failed
  RenameFailed,  // the finished temporary file could not replace the target
  OutOfMemory,
};

// A few words saying what went wrong, for messages ("out of memory", "disk full", ...).
const char* FileStatusText(FileStatus status);

// Reads the whole regular file at path (following symbolic links). On any status but Ok, out
// is empty. Missing and NotRegular mean there is no file to read; ReadFailed and OutOfMemory
// mean there is one that could not be read whole.
FileStatus ReadWholeFile(const std::u16string& path, std::string& out);
// ReadWholeFile == Ok.
bool ReadFileBytes(const std::u16string& path, std::string& out);

// Replaces the file at path by the pieces written in order, atomically: they go into a
// temporary file in the same folder (".NAME.kq73-save"), which is flushed to disk and renamed
// over the target. A symbolic link is followed and the file it points to is replaced; an
// existing file keeps its permission bits. Where no file can be created in the folder but the
// target is writable, the target is rewritten in place (its old bytes are put back if that
// fails). On any failure the temporary file is removed and the target is left as it was; a
// path that holds no regular file (a folder, FIFO or device) is refused without waiting.
FileStatus WriteFileAtomic(const std::u16string& path, std::initializer_list<std::string_view> pieces);
// What a save does with a symbolic link at the target's own name.
enum class LinkRule {
  Follow,   // the file the link points to is replaced (the exchange and settings files)
  Replace,  // the link itself is replaced by the new file and what it pointed to stays as it
            // was, even for a link put there while the save runs (pictures); no in-place fallback
};
FileStatus WriteFileAtomic(const std::u16string& path, std::initializer_list<std::string_view> pieces, LinkRule links);
// WriteFileAtomic == Ok.
bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces);

// True when a regular file (not a directory, pipe or device) exists at the path, following
// symbolic links.
bool FileExists(const std::u16string& path);
// Deletes the file; false when that failed.
bool RemoveFile(const std::u16string& path);
// Full path of the running program.
std::u16string ProgramPath();

// A path given as the system hands it over (a command-line argument) as text. On POSIX a path
// is any string of bytes: valid UTF-8 is decoded as usual and every byte that is not part of
// valid UTF-8 becomes a lone surrogate U+DC80..U+DCFF, which the file functions turn back
// into the same byte, so a folder whose name is not UTF-8 is still found. On Windows the
// bytes are UTF-8.
std::u16string PathFromNative(std::string_view bytes);

// Makes a write past the file size limit an ordinary failed write for the rest of the run,
// instead of a signal that ends the program (SIGXFSZ is ignored). Programs call it first thing.
void IgnoreFileSizeSignal();

// Makes standard input and output carry bytes unchanged (no line-end translation on
// Windows), for programs that pass files through them.
void UseBinaryStdio();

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

// ---- For tests: making a step of WriteFileAtomic fail ----

// The steps of a save, in order. Write is reached once per write call (a piece is written in
// calls of at most kSaveWriteChunk bytes); Allocate stands for the memory the save needs.
enum class SaveStep { Allocate, CreateTemp, Write, Flush, Rename };
inline constexpr std::size_t kSaveWriteChunk = 1 << 20;
// While set, the hook is asked before every step; when it returns true the step fails the way
// the system would have failed it (Allocate as out of memory, Write as an I/O error after
// half of the call's bytes were written). An empty hook removes it.
void SetSaveFaultHook(std::function<bool(SaveStep)> hook);

}  // namespace kq73::platform
