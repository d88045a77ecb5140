// The exchange file's bytes and the save that streams them: the buffer's finished lines go
// into the save's temporary file while the curve is still being drawn, and SaveTempFile adds
// the rest and replaces the file. Until then the file stays as it was. The pieces are written
// by a thread of the save's own, so that the next piece is formatted while the disk takes the
// last one; the bytes and their order are the same as written in turn.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "exchange/command_buffer.hpp"
#include "platform/platform.hpp"
#include "util/text_file.hpp"

namespace kq73 {

// The whole file when nothing was buffered: Jw_cad then draws nothing.
inline constexpr std::string_view kNothingFile = "hq\r\n";

// The file's bytes for buffered lines (UTF-8, each with CR LF): the lines themselves where
// they can be written unchanged (UTF-8, or code page 932 for pure ASCII); otherwise each line
// encoded to code page 932 into storage. May throw std::bad_alloc.
std::string_view EncodeLines(std::string_view lines, bool ascii, bool utf8, std::string& storage);

class TSaveStream final : public TLineSpill {
 public:
  // Creates the temporary file beside fn; Status says whether that worked. utf8: the file is
  // written as UTF-8 with a byte-order mark, else in code page 932.
  TSaveStream(std::u16string fn, bool utf8);
  // Waits for the piece being written; an unfinished save's temporary file then goes.
  ~TSaveStream() override;
  TSaveStream(const TSaveStream&) = delete;
  TSaveStream& operator=(const TSaveStream&) = delete;

  const std::u16string& Path() const { return fn_; }
  // The first failure so far (Ok while none), once the pieces handed over are written.
  platform::FileStatus Status() noexcept;

  void Take(std::string_view lines, bool ascii) noexcept override;
  void Restart() noexcept override;
  // Writes what mem still holds ("hq" when nothing was ever buffered), flushes and replaces
  // the file; on failure the file stays as it was and the temporary file is removed.
  platform::FileStatus Finish(const TMemLines& mem) noexcept;

 private:
  // Reopens the temporary file after a Restart.
  bool Ready() noexcept;
  // Hands the piece in spare_ to the writing thread (started on first use), once the piece
  // before it has been taken up; writes it here when no thread can be had.
  void HandOver() noexcept;
  // Writes the lines on this thread (the last piece, when nothing is left to overlap).
  void WriteHere(std::string_view lines, bool ascii) noexcept;
  // Waits until every piece handed over is written; the writer's failure becomes status_.
  void Drain() noexcept;
  void WriterLoop() noexcept;

  platform::AtomicFile file_;
  std::u16string fn_;
  bool utf8_;
  bool reopen_ = false;  // the lines taken so far were dropped: start a new temporary file
  bool wroteMark_ = false;
  platform::FileStatus status_ = platform::FileStatus::Ok;

  // The writing thread and the one piece that waits for it (pieces of about 1 MiB, so the
  // save holds at most three: the one formatted, the one waiting, the one being written).
  std::string spare_;
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string waiting_;
  bool hasWaiting_ = false, writing_ = false, stop_ = false;
  platform::FileStatus writerStatus_ = platform::FileStatus::Ok;  // guarded by mutex_
};

}  // namespace kq73
