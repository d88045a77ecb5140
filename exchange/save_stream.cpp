#include "exchange/save_stream.hpp"

#include <new>
#include <utility>

#include "util/text.hpp"

namespace kq73 {

std::string_view EncodeLines(std::string_view lines, bool ascii, bool utf8, std::string& storage) {
  if (utf8 || ascii) return lines;
  storage.clear();
  storage.reserve(lines.size());  // code page 932 never needs more bytes than UTF-8
  // No line holds a LF (the buffer turns CR and LF inside a text into spaces).
  while (!lines.empty()) {
    const std::size_t lf = lines.find('\n');
    const std::string_view line = lines.substr(0, lf - 1);  // without CR LF
    lines.remove_prefix(lf + 1);
    bool lineAscii = true;
    for (const unsigned char b : line) {
      if (b >= 0x80) {
        lineAscii = false;
        break;
      }
    }
    if (lineAscii)
      storage.append(line);
    else
      storage.append(platform::EncodeAnsi(Utf8ToU16(line)));
    storage.append("\r\n");
  }
  return storage;
}

TSaveStream::TSaveStream(std::u16string fn, bool utf8) : fn_(std::move(fn)), utf8_(utf8) {
  status_ = file_.Open(fn_);
}

TSaveStream::~TSaveStream() {
  Drain();
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }
}

platform::FileStatus TSaveStream::Status() noexcept {
  Drain();
  return status_;
}

void TSaveStream::WriterLoop() noexcept {
  std::string piece;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || hasWaiting_; });
    if (!hasWaiting_) return;
    piece.swap(waiting_);
    hasWaiting_ = false;
    writing_ = true;
    const bool skip = writerStatus_ != platform::FileStatus::Ok;  // nothing more after a failure
    lock.unlock();
    changed_.notify_all();
    const platform::FileStatus s = skip ? platform::FileStatus::Ok : file_.Write(piece);
    lock.lock();
    if (writerStatus_ == platform::FileStatus::Ok) writerStatus_ = s;
    writing_ = false;
    changed_.notify_all();
  }
}

void TSaveStream::HandOver() noexcept {
  if (!writer_.joinable()) {
    try {
      writer_ = std::thread([this] { WriterLoop(); });
    } catch (...) {
      // No thread to be had: this piece and the next ones are written here.
      status_ = file_.Write(spare_);
      return;
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !hasWaiting_; });
  if (writerStatus_ != platform::FileStatus::Ok) {
    status_ = writerStatus_;
    return;
  }
  waiting_.swap(spare_);
  hasWaiting_ = true;
  lock.unlock();
  changed_.notify_all();
}

void TSaveStream::Drain() noexcept {
  if (!writer_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !hasWaiting_ && !writing_; });
  if (status_ == platform::FileStatus::Ok) status_ = writerStatus_;
}

bool TSaveStream::Ready() noexcept {
  if (status_ != platform::FileStatus::Ok) return false;
  if (reopen_) {
    Drain();
    reopen_ = false;
    wroteMark_ = false;
    status_ = file_.Open(fn_);
  }
  return status_ == platform::FileStatus::Ok;
}

void TSaveStream::Take(std::string_view lines, bool ascii) noexcept {
  if (!Ready()) return;
  try {
    // The piece as the file holds it, copied out of the buffer, which is refilled meanwhile.
    std::string storage;
    const std::string_view bytes = EncodeLines(lines, ascii, utf8_, storage);
    spare_.clear();
    if (utf8_ && !wroteMark_) spare_.append(kUtf8Mark);
    wroteMark_ = true;
    spare_.append(bytes);
  } catch (...) {
    Drain();
    status_ = platform::FileStatus::OutOfMemory;  // the piece could not be copied
    file_.Abandon();
    return;
  }
  HandOver();
}

void TSaveStream::Restart() noexcept {
  Drain();
  file_.Abandon();
  reopen_ = true;
}

void TSaveStream::WriteHere(std::string_view lines, bool ascii) noexcept {
  if (!Ready()) return;
  try {
    if (utf8_ && !wroteMark_) {
      status_ = file_.Write(kUtf8Mark);
      wroteMark_ = true;
    }
    std::string storage;
    if (status_ == platform::FileStatus::Ok) status_ = file_.Write(EncodeLines(lines, ascii, utf8_, storage));
  } catch (...) {
    status_ = platform::FileStatus::OutOfMemory;  // the code page 932 copy could not be made
    file_.Abandon();
  }
}

platform::FileStatus TSaveStream::Finish(const TMemLines& mem) noexcept {
  // The pieces handed over first; the rest is written here, with nothing left to overlap.
  Drain();
  if (mem.Count() == 0) {
    WriteHere(kNothingFile, true);
  } else if (!mem.Bytes().empty()) {
    WriteHere(mem.Bytes(), mem.IsAscii());
  } else if (!Ready()) {
    return status_;
  }
  if (status_ != platform::FileStatus::Ok) {
    file_.Abandon();
    return status_;
  }
  status_ = file_.Commit();
  return status_;
}

}  // namespace kq73
