#include "exchange/save_stream.hpp"

#include <cstring>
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
  Discard();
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

bool TSaveStream::TPiece::Reserve(std::size_t bytes) noexcept {
  if (bytes <= cap) return true;
  text.reset();  // the old text is not kept: the piece is written anew
  cap = 0;
  text.reset(new (std::nothrow) char[bytes]);
  if (!text) return false;
  cap = bytes;
  return true;
}

void TSaveStream::StartWriter() noexcept {
  if (writer_.joinable() || inline_) return;
  try {
    writer_ = std::thread([this] { WriterLoop(); });
  } catch (...) {
    inline_ = true;  // no thread to be had: this piece and the next ones are handled here
  }
}

TSaveStream::TPiece* TSaveStream::Acquire(std::unique_lock<std::mutex>& lock) noexcept {
  for (;;) {
    if (writerStatus_ != platform::FileStatus::Ok) return nullptr;
    if (used_ < kPieces) return &pieces_[static_cast<std::size_t>((head_ + used_) % kPieces)];
    // Every piece is taken: help with the formatting rather than wait for it.
    if (FormatOne(lock)) continue;
    if (inline_ && WriteOne(lock)) continue;
    changed_.wait(lock);
  }
}

void TSaveStream::Publish(std::unique_lock<std::mutex>& lock, TPiece& piece, TPiece::State state) noexcept {
  piece.state = state;
  ++used_;
  changed_.notify_all();
  if (inline_) {
    while (FormatOne(lock) || WriteOne(lock)) {
    }
  }
}

bool TSaveStream::FormatOne(std::unique_lock<std::mutex>& lock) noexcept {
  for (int i = 0; i < used_; ++i) {
    TPiece& p = pieces_[static_cast<std::size_t>((head_ + i) % kPieces)];
    if (p.state != TPiece::State::Block) continue;
    p.state = TPiece::State::Formatting;
    const bool skip = Skipping();
    lock.unlock();
    p.size = 0;
    if (!skip) {
      const std::size_t mark = p.mark ? kUtf8Mark.size() : 0;
      if (p.Reserve(mark + p.block.MaxBytes())) {
        std::memcpy(p.text.get(), kUtf8Mark.data(), mark);
        p.size = static_cast<std::size_t>(p.block.Format(p.text.get() + mark) - p.text.get());
      } else {
        p.status = platform::FileStatus::OutOfMemory;
      }
    }
    p.block.Clear();
    lock.lock();
    p.state = TPiece::State::Text;
    changed_.notify_all();
    return true;
  }
  return false;
}

bool TSaveStream::WriteOne(std::unique_lock<std::mutex>& lock) noexcept {
  if (used_ == 0) return false;
  TPiece& p = pieces_[static_cast<std::size_t>(head_)];
  if (p.state != TPiece::State::Text) return false;
  p.state = TPiece::State::Writing;
  const bool skip = Skipping();
  lock.unlock();
  platform::FileStatus s = p.status;
  if (!skip && s == platform::FileStatus::Ok) s = file_.Write(std::string_view(p.text.get(), p.size));
  if (!skip && s == platform::FileStatus::Ok && (unflushed_ += p.size) >= kFlushBytes) {
    unflushed_ = 0;
    s = file_.FlushWritten();
  }
  lock.lock();
  if (!skip && writerStatus_ == platform::FileStatus::Ok) writerStatus_ = s;
  p.state = TPiece::State::Free;
  p.status = platform::FileStatus::Ok;
  p.size = 0;
  head_ = (head_ + 1) % kPieces;
  --used_;
  changed_.notify_all();
  return true;
}

void TSaveStream::WriterLoop() noexcept {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The first piece is written as soon as it is text; meanwhile the next block is formatted.
    if (WriteOne(lock) || FormatOne(lock)) continue;
    if (stop_) return;
    changed_.wait(lock);
  }
}

void TSaveStream::Drain() noexcept {
  std::unique_lock<std::mutex> lock(mutex_);
  while (used_ > 0) {
    if (FormatOne(lock)) continue;
    if (inline_ && WriteOne(lock)) continue;
    changed_.wait(lock);
  }
  if (status_ == platform::FileStatus::Ok) status_ = writerStatus_;
}

void TSaveStream::Discard() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    discard_ = true;
  }
  Drain();
  std::lock_guard<std::mutex> lock(mutex_);
  discard_ = false;
}

bool TSaveStream::Ready() noexcept {
  if (status_ != platform::FileStatus::Ok) return false;
  if (reopen_) {
    Drain();
    reopen_ = false;
    wroteMark_ = false;
    unflushed_ = 0;
    status_ = file_.Open(fn_);
  }
  return status_ == platform::FileStatus::Ok;
}

void TSaveStream::Take(std::string_view lines, bool ascii) noexcept {
  if (!Ready()) return;
  StartWriter();
  std::unique_lock<std::mutex> lock(mutex_);
  TPiece* const p = Acquire(lock);
  if (p == nullptr) {
    status_ = writerStatus_;
    return;
  }
  // The piece is not yet published: no other thread touches it.
  lock.unlock();
  bool ok = false;
  try {
    // The piece as the file holds it, copied out of the buffer, which is refilled meanwhile.
    std::string storage;
    const std::string_view bytes = EncodeLines(lines, ascii, utf8_, storage);
    const std::string_view mark = utf8_ && !wroteMark_ ? kUtf8Mark : std::string_view();
    if (p->Reserve(mark.size() + bytes.size())) {
      // An empty view may hold no pointer at all, which memcpy must never be given.
      if (!mark.empty()) std::memcpy(p->text.get(), mark.data(), mark.size());
      if (!bytes.empty()) std::memcpy(p->text.get() + mark.size(), bytes.data(), bytes.size());
      p->size = mark.size() + bytes.size();
      wroteMark_ = true;
      ok = true;
    }
  } catch (...) {
  }
  if (!ok) {
    Drain();
    status_ = platform::FileStatus::OutOfMemory;  // the piece could not be copied
    file_.Abandon();
    return;
  }
  lock.lock();
  Publish(lock, *p, TPiece::State::Text);
}

bool TSaveStream::TakeBlock(TLineBlock& block) noexcept {
  // A save that failed drops the lines; its status says why.
  if (!Ready()) {
    block.Clear();
    return true;
  }
  StartWriter();
  std::unique_lock<std::mutex> lock(mutex_);
  TPiece* const p = Acquire(lock);
  if (p == nullptr) {
    status_ = writerStatus_;
    block.Clear();
    return true;
  }
  lock.unlock();
  // The block's storage goes with the piece; the piece's empty block comes back for reuse.
  std::swap(p->block, block);
  block.Clear();
  p->mark = utf8_ && !wroteMark_;
  wroteMark_ = true;
  lock.lock();
  Publish(lock, *p, TPiece::State::Block);
  return true;
}

void TSaveStream::Restart() noexcept {
  Discard();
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
