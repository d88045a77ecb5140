// The exchange file's bytes and the save that streams them: the buffer's finished lines go
// into the save's temporary file while the curve is still being drawn, and SaveTempFile adds
// the rest and replaces the file. Until then the file stays as it was. A thread of the save's
// own writes the pieces in order and formats the blocks of segment lines that wait (the
// drawing thread formats one too when the pieces in hand are all taken), so the numbers of
// the next piece are turned into text while the disk takes the last one. The bytes and their
// order are those written in turn, whichever thread formats a block.
#pragma once

#include <array>
#include <condition_variable>
#include <memory>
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
  bool TakeBlock(TLineBlock& block) noexcept override;
  void Restart() noexcept override;
  // Writes what mem still holds ("hq" when nothing was ever buffered), flushes and replaces
  // the file; on failure the file stays as it was and the temporary file is removed.
  platform::FileStatus Finish(const TMemLines& mem) noexcept;

 private:
  // One piece of the file on its way: a block still to be formatted, or text to write.
  struct TPiece {
    enum class State { Free, Block, Formatting, Text, Writing };
    State state = State::Free;
    TLineBlock block;
    bool mark = false;  // the text starts with the UTF-8 byte-order mark
    std::unique_ptr<char[]> text;
    std::size_t size = 0, cap = 0;
    platform::FileStatus status = platform::FileStatus::Ok;  // OutOfMemory: no text could be made
    // Makes room for `bytes` of text; false when out of memory.
    bool Reserve(std::size_t bytes) noexcept;
  };
  // Pieces on their way at most: with blocks of kBlockSegments lines the save holds a few MiB.
  static constexpr int kPieces = 4;

  // Reopens the temporary file after a Restart.
  bool Ready() noexcept;
  // Starts the writing thread on first use; without one every piece is handled here.
  void StartWriter() noexcept;
  // Waits (under lock) for a free piece, formatting a waiting block meanwhile; the piece, or
  // nullptr when the writer failed. The caller fills it without the lock and then Publishes it.
  TPiece* Acquire(std::unique_lock<std::mutex>& lock) noexcept;
  void Publish(std::unique_lock<std::mutex>& lock, TPiece& piece, TPiece::State state) noexcept;
  // Formats the first waiting block (the lock is released meanwhile); false when none waits.
  bool FormatOne(std::unique_lock<std::mutex>& lock) noexcept;
  // Writes the first piece when it is text (the lock is released meanwhile); false otherwise.
  bool WriteOne(std::unique_lock<std::mutex>& lock) noexcept;
  // Pieces are neither formatted nor written (a failure, or the lines were dropped).
  bool Skipping() const { return discard_ || writerStatus_ != platform::FileStatus::Ok; }
  // Writes the lines on this thread (the last piece, when nothing is left to overlap).
  void WriteHere(std::string_view lines, bool ascii) noexcept;
  // Waits until every piece handed over is written; the writer's failure becomes status_.
  void Drain() noexcept;
  // Drops the pieces on their way without writing them.
  void Discard() noexcept;
  void WriterLoop() noexcept;

  platform::AtomicFile file_;
  std::u16string fn_;
  bool utf8_;
  bool reopen_ = false;  // the lines taken so far were dropped: start a new temporary file
  bool wroteMark_ = false;
  bool inline_ = false;  // no thread could be had: pieces are formatted and written here
  platform::FileStatus status_ = platform::FileStatus::Ok;

  std::thread writer_;
  // The writing thread makes the pieces durable every kFlushBytes, so that the flush at the end
  // waits for little more than the last ones.
  static constexpr std::size_t kFlushBytes = std::size_t{8} << 20;
  std::size_t unflushed_ = 0;  // written by the writing thread since its last flush
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: the pieces in file order from head_, their count, the first failure.
  std::array<TPiece, kPieces> pieces_;
  int head_ = 0, used_ = 0;
  bool stop_ = false, discard_ = false;
  platform::FileStatus writerStatus_ = platform::FileStatus::Ok;
};

}  // namespace kq73
