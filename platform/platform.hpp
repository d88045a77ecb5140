// The few things that differ per operating system: whole-file bytes in and out, file tests,
// the program's own path, the legacy code page (932, Shift-JIS) and the Escape key.
// Paths are UTF-16 texts. Nothing here throws.
//
// Files are read whole or in pieces, and only regular files: a folder, FIFO, device or socket
// at a path is refused at once, never opened in a way that could block. Every write goes through
// WriteFileAtomic: a temporary file beside the target, flushed to disk and renamed over it, so
// that the target is either the old file or the complete new one, whatever fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kq73::platform {

// What a whole-file read or write came to.
enum class FileStatus {
  Ok,
  Missing,            // nothing at the path (reading), or the folder does not exist
  NotRegular,         // a folder, FIFO, device or socket is at the path
  OpenFailed,         // the file, or the temporary file beside it, could not be opened or created
  ReadFailed,         // an I/O error while reading
  WriteFailed,        // a write failed or came up short (the file size limit included)
  NoSpace,            // the disk or the quota is full
  FlushFailed,        // the data could not be flushed to disk, or the close failed
  RenameFailed,       // the finished temporary file could not replace the target
  OutOfMemory,
  PermissionDenied,   // the file (or a folder on the way) may not be read or written by this user
  TooManyLinks,       // a loop of symbolic links, or too many of them in a row
  NameTooLong,        // the path or one of its names is longer than the system allows
  FolderNotWritable,  // no file may be created or replaced in the target's folder
  ProtectedFile,      // the target is a file the save was told never to replace
  ChangedWhileRead,   // the file was written to or replaced while it was read: what was read is not what is there
};

// The one English text of each status, a few words for messages ("permission denied", ...).
const char* FileStatusText(FileStatus status);

// Text for a one-line message: every control character (C0, DEL, C1) and every byte that is not
// part of valid UTF-8 is written as \xNN, so a path with a line break in its name cannot split
// the message (a backslash stays as it is: Windows paths stay readable).
std::string MessageText(std::string_view bytes);

// What is at path, following links: Ok for a regular file; Missing, NotRegular,
// PermissionDenied, TooManyLinks, NameTooLong or OpenFailed otherwise. Opens nothing.
FileStatus CheckRegularFile(const std::u16string& path);

// Reads the whole regular file at path (following symbolic links). On any status but Ok, out
// is empty. Missing and NotRegular mean there is no file to read; ReadFailed and OutOfMemory
// mean there is one that could not be read whole.
FileStatus ReadWholeFile(const std::u16string& path, std::string& out);
// ReadWholeFile == Ok.
bool ReadFileBytes(const std::u16string& path, std::string& out);

// A regular file read from its start a piece at a time, so that a big file is never held
// whole. Open makes the checks ReadWholeFile makes and fails with the same statuses (a folder,
// FIFO or device is refused at once, never opened in a way that could block). Read gives the
// next bytes; at the end of the file it tells ChangedWhileRead when the open file's size or
// times of last change are no longer what they were at Open (someone wrote to it meanwhile, so
// the pieces may not all come from one version of it), or when the path no longer leads to the
// file that was opened (another file was renamed over it: what was read is not what is there).
class FileReader {
 public:
  FileReader() noexcept;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  FileStatus Open(const std::u16string& path);
  // Reads at most size bytes into buf; got == 0 with Ok at the end of the file.
  FileStatus Read(char* buf, std::size_t size, std::size_t& got);
  // Goes back to the start of the file.
  FileStatus Rewind();
  // The file's size in bytes when it was opened (0 when not open).
  std::uint64_t SizeAtOpen() const noexcept;

  struct Impl;  // the system's half (posix.cpp, win32.cpp)

 private:
  Impl* impl_ = nullptr;
  std::uint64_t offset_ = 0;  // bytes read since Open or Rewind
};

// Files too big to hold whole are read in pieces of this many bytes.
inline constexpr std::size_t kReadPieceBytes = std::size_t{1} << 20;

// A file replaced atomically, written piece by piece. Open creates a temporary file with a new
// short name (".kq73-" and six letters or digits, no longer than the target's name needs to be)
// in the folder of the file path names (a symbolic link is followed), created exclusively and
// held (locked) while the save lasts; Write appends to it; Commit flushes it to disk and renames
// it over the target, so that the target is either the old file or the complete new one,
// whatever fails and whenever the program is killed. An existing file keeps its permission
// bits and, where allowed, its owner and group. On any failure, on Abandon and when the object
// goes away uncommitted, the temporary file is removed and the target stays as it was.
//
// A save never removes another one's temporary file; a temporary file of this form that no
// running save holds is a left-over of a killed run and is removed by the next save in its
// folder. A folder where no file may be created or renamed (one without write permission, or
// append-only) fails at Open with FolderNotWritable, before anything is written: the target is
// never rewritten in place. A path that holds no regular file (a folder, FIFO or device) is
// refused without waiting. keep names files that must never be replaced (the same file under
// any name or link): Commit then fails with ProtectedFile.
class AtomicFile {
 public:
  AtomicFile() noexcept;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  FileStatus Open(const std::u16string& path, std::initializer_list<std::u16string> keep = {});
  // Appends the bytes; after a failure nothing more is written and the failure is returned.
  FileStatus Write(std::string_view bytes);
  // Makes what was written so far durable, so that the flush of Commit has less to wait for;
  // after a failure nothing more is written and the failure is returned.
  FileStatus FlushWritten();
  // Flushes and renames; Ok when the target now holds exactly what was written.
  FileStatus Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon() noexcept;
  // True between a successful Open and Commit or Abandon.
  bool IsOpen() const noexcept;
  // The first failure so far (Ok while none).
  FileStatus Status() const noexcept;

  struct Impl;  // the system's half (posix.cpp, win32.cpp)

 private:
  Impl* impl_ = nullptr;
  FileStatus status_ = FileStatus::Ok;
};

// Replaces the file at path by the pieces written in order, through an AtomicFile.
FileStatus WriteFileAtomic(const std::u16string& path, std::initializer_list<std::string_view> pieces,
                           std::initializer_list<std::u16string> keep = {});
// WriteFileAtomic == Ok.
bool WriteFileBytes(const std::u16string& path, std::initializer_list<std::string_view> pieces);

// Which file a path reaches, to tell whether two paths meet: an existing file (symbolic links
// followed) by its device and number; a file not yet there by its folder's device and number
// and its name (a dangling link by the place it points to). Two paths meet when their
// identities are equal.
struct FileIdentity {
  bool known = false;   // false: the path could not be looked at (it meets nothing)
  bool exists = false;
  std::uint64_t device = 0, file = 0;  // the file, or its folder when it does not exist
  std::u16string name;                 // the name in the folder when it does not exist
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentifyFile(const std::u16string& path);
// True when both paths were looked at and reach the same file (or the same new name).
bool SameFileIdentity(const FileIdentity& a, const FileIdentity& b);

// A folder of this user's alone in the system's temporary folder, for the files of one run
// (kq73-batch stages the exchange and settings files in it). Create makes it private from the
// start (only the user may enter it, whatever the umask), under a new name of the prefix and
// six letters or digits, in a temporary folder where nobody else may move it away (one that
// others may write to must be sticky), and marks it as a running run's with a locked file
// inside. Remove, the destructor and the signals that end a program (interrupt, terminate and
// hang-up, unless ignored) remove it with everything in it. Files in it are never reached
// through a symbolic link: reading and saving a file there does not follow one. Create first
// removes the folders of the same form left by runs that provably ended: this user's, private,
// holding the mark, and the mark no longer locked by a running run.
class PrivateFolder {
 public:
  PrivateFolder() noexcept;
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Ok, or why no folder could be made (Base names the temporary folder then).
  FileStatus Create(std::string_view prefix);
  // The folder (empty before Create and after Remove), and the temporary folder it is in.
  const std::u16string& Path() const noexcept { return path_; }
  const std::u16string& Base() const noexcept { return base_; }
  void Remove() noexcept;

  struct Impl;  // the system's half

 private:
  Impl* impl_ = nullptr;
  std::u16string path_, base_;
};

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

// The inverse of PathFromNative: the bytes (POSIX) or UTF-8 (Windows) the system takes.
std::string PathToNative(const std::u16string& path);

// Standard output written with the system's own calls, counting what reached it. Begin notes
// where it stands (for a regular file: its end); Write writes all the bytes or fails; after a
// failure TakeBack cuts a regular file back to where it stood at Begin, so that it receives
// nothing of a cut result (a pipe or a terminal cannot take back what it received). Whatever
// the C library buffers for standard output is flushed first.
class StandardOutput {
 public:
  FileStatus Begin();
  FileStatus Write(std::string_view bytes);
  // Bytes that reached standard output since Begin.
  std::uint64_t Written() const noexcept { return written_; }
  // True when standard output is a regular file that now ends where it stood at Begin.
  bool TakeBack() noexcept;

 private:
  std::uint64_t start_ = 0, written_ = 0;
  bool regular_ = false;
};

// Makes a write past the file size limit, and a write into a pipe whose reader has gone (a
// message on stderr piped into `head`), an ordinary failed write for the rest of the run
// instead of a signal that ends the program (SIGXFSZ and SIGPIPE are ignored). Programs call
// it first thing.
void IgnoreWriteSignals();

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
// Before each step a hook may also only wait (and return false), to widen the windows between
// the steps of concurrent saves.
enum class SaveStep { Allocate, CreateTemp, Write, Flush, Rename };
inline constexpr std::size_t kSaveWriteChunk = 1 << 20;
// While set, the hook is asked before every step; when it returns true the step fails the way
// the system would have failed it (Allocate as out of memory, Write as an I/O error after
// half of the call's bytes were written). An empty hook removes it.
void SetSaveFaultHook(std::function<bool(SaveStep)> hook);

// ---- For tests: acting while a file is read ----

// While set, the hook is called before every FileReader::Read with the number of bytes read so
// far; it may change the file, and when it returns true the read fails as an I/O error would.
// An empty hook removes it.
void SetReadHook(std::function<bool(std::uint64_t offset)> hook);

}  // namespace kq73::platform
