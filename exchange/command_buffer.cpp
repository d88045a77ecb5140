#include "exchange/command_buffer.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/platform.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {
constexpr std::size_t kGrowBlock = kLengthBlock;
// The first allocation of the arena; later ones double it.
constexpr std::size_t kFirstArena = 64 * 1024;
// From this size on the arena asks for large pages: one page fault per 2 MiB instead of one
// per 4 KiB while a long curve fills it.
constexpr std::size_t kLargePageArena = 4 * 1024 * 1024;
// One index entry per this many lines: line i is found from the start of line i - i % 16 by
// skipping at most 15 line ends, and the index costs half a byte per line instead of eight.
constexpr int kIndexStride = 16;
}  // namespace

TMemLines::TMemLines(const TMemLines& other)
    : count_(other.count_),
      first_(other.first_),
      length_(other.length_),
      non_ascii_(other.non_ascii_),
      failed_(other.failed_) {
  // The index keeps its room for the current block of 1000 lines, as Prepare expects.
  starts_.reserve(static_cast<std::size_t>((length_ - first_ + kIndexStride - 1) / kIndexStride));
  starts_.assign(other.starts_.begin(), other.starts_.end());
  if (other.size_ == 0) return;
  data_ = static_cast<char*>(std::malloc(other.size_));
  if (data_ == nullptr) throw std::bad_alloc();
  std::memcpy(data_, other.data_, other.size_);
  size_ = cap_ = other.size_;
}

TMemLines::TMemLines(TMemLines&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      cap_(std::exchange(other.cap_, 0)),
      starts_(std::move(other.starts_)),
      count_(std::exchange(other.count_, 0)),
      first_(std::exchange(other.first_, 0)),
      length_(std::exchange(other.length_, 0)),
      non_ascii_(std::exchange(other.non_ascii_, 0)),
      failed_(std::exchange(other.failed_, false)),
      spill_(std::exchange(other.spill_, nullptr)),
      block_(std::move(other.block_)) {
  other.block_.Clear();
}

TMemLines& TMemLines::operator=(const TMemLines& other) {
  if (this != &other) {
    TMemLines copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TMemLines& TMemLines::operator=(TMemLines&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    cap_ = std::exchange(other.cap_, 0);
    starts_ = std::move(other.starts_);
    other.starts_.clear();
    count_ = std::exchange(other.count_, 0);
    first_ = std::exchange(other.first_, 0);
    length_ = std::exchange(other.length_, 0);
    non_ascii_ = std::exchange(other.non_ascii_, 0);
    failed_ = std::exchange(other.failed_, false);
    spill_ = std::exchange(other.spill_, nullptr);
    block_ = std::move(other.block_);
    other.block_.Clear();
  }
  return *this;
}

TMemLines::~TMemLines() { std::free(data_); }

bool TMemLines::Prepare(std::size_t bytes) noexcept {
  // The index first, so that a failure leaves the arena untouched. Its room is made a block of
  // 1000 lines ahead, so the push below never allocates.
  const std::size_t next = static_cast<std::size_t>(count_) + 1;
  if (next % kGrowBlock == 1) {
    const std::size_t length = next + kGrowBlock - 1;
    const std::size_t entries = (length - static_cast<std::size_t>(first_) + kIndexStride - 1) / kIndexStride;
    if (entries > starts_.capacity()) {
      try {
        starts_.reserve(std::max(entries, 2 * starts_.capacity()));
      } catch (...) {
        return false;
      }
    }
    length_ = static_cast<int>(length);
  }
  // Lines that went by in a block were not counted into that room: make it now.
  if ((count_ - first_) % kIndexStride == 0 && starts_.size() == starts_.capacity()) {
    try {
      starts_.reserve(starts_.size() + (kGrowBlock + kIndexStride - 1) / kIndexStride);
    } catch (...) {
      return false;
    }
  }
  const std::size_t need = size_ + bytes + 2;
  if (need > cap_) {
    std::size_t cap = cap_ == 0 ? kFirstArena : cap_;
    while (cap < need) cap *= 2;
    // realloc rather than a new block and a copy: large blocks are remapped in place, so
    // growing never holds the old and the new arena at the same time.
    char* grown = static_cast<char*>(std::realloc(data_, cap));
    if (grown == nullptr) return false;
    data_ = grown;
    cap_ = cap;
    if (cap >= kLargePageArena) platform::AdviseLargePages(data_, cap);
  }
  if ((count_ - first_) % kIndexStride == 0) starts_.push_back(size_);
  return true;
}

void TMemLines::NoteLine() noexcept {
  ++count_;
  data_[size_++] = '\r';
  data_[size_++] = '\n';
  if (spill_ != nullptr && size_ >= kSpillChunk) SpillNow();
}

bool TLineSpill::TakeBlock(TLineBlock& block) noexcept {
  try {
    std::string text(block.MaxBytes(), '\0');
    text.resize(static_cast<std::size_t>(block.Format(text.data()) - text.data()));
    Take(text, true);
  } catch (...) {
    return false;
  }
  block.Clear();
  return true;
}

void TMemLines::StreamTo(TLineSpill* spill) noexcept {
  SpillBlock();
  spill_ = spill;
}

void TMemLines::SpillBlock() noexcept {
  if (spill_ == nullptr || block_.Empty()) return;
  if (!spill_->TakeBlock(block_)) {
    failed_ = true;  // the block's lines are lost
    block_.Clear();
  }
}

bool TMemLines::AppendSegmentAnyway(double x1, double y1, double x2, double y2) noexcept {
  if (block_.Empty()) SpillNow();  // the held lines go first; the block holds what follows them
  if (!block_.AddSegment(x1, y1, x2, y2)) {
    failed_ = true;
    return true;
  }
  NoteBlockLine();
  if (block_.Segments() >= kBlockSegments) SpillBlock();
  return true;
}

void TMemLines::SpillNow() noexcept {
  if (!block_.Empty()) {
    SpillBlock();  // nothing is held while a block is open
    return;
  }
  if (spill_ == nullptr || size_ == 0) return;
  spill_->Take(Bytes(), IsAscii());
  // The arena and the index keep their room for the next chunk.
  size_ = 0;
  starts_.clear();
  first_ = count_;
  non_ascii_ = 0;
}

void TMemLines::Append(std::u16string_view line) noexcept {
  SpillBlock();  // the lines held come after the block
  // A UTF-16 code unit never needs more than three UTF-8 bytes (a pair needs four for two).
  if (!Prepare(line.size() * 3)) {
    failed_ = true;
    return;
  }
  char* out = data_ + size_;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = line[i];
    if (c == u'\r' || c == u'\n' || c == u'\0') {
      c = u' ';
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && line[i + 1] >= 0xDC00 &&
               line[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (line[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    char* const first = out;
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (c >> 18));
      *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    non_ascii_ += static_cast<std::size_t>(out - first);
  }
  size_ = static_cast<std::size_t>(out - data_);
  NoteLine();
}

void TMemLines::AppendAscii(std::string_view line) noexcept {
  if (!block_.Empty()) {
    // Between segment lines (an arc, the end of a polyline): into the block, in order.
    if (!block_.AddAscii(line)) failed_ = true;
    else NoteBlockLine();
    return;
  }
  if (!Prepare(line.size())) {
    failed_ = true;
    return;
  }
  if (!line.empty()) std::memcpy(data_ + size_, line.data(), line.size());
  size_ += line.size();
  NoteLine();
}

std::string_view TMemLines::Utf8(int i) const {
  if (i < first_ || i >= count_) return {};
  i -= first_;
  // No line holds a LF (Append turns CR and LF into spaces), so each LF ends one line.
  const char* const end = data_ + size_;
  const char* begin = data_ + starts_[static_cast<std::size_t>(i / kIndexStride)];
  for (int skip = i % kIndexStride; skip > 0; --skip) {
    begin = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin))) + 1;
  }
  const char* lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
  return std::string_view(begin, static_cast<std::size_t>(lf - 1 - begin));  // without CR LF
}

std::u16string TMemLines::operator[](int i) const { return Utf8ToU16(Utf8(i)); }

void TMemLines::Clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = cap_ = 0;
  std::vector<std::size_t>().swap(starts_);
  count_ = 0;
  first_ = 0;
  length_ = 0;
  non_ascii_ = 0;
  failed_ = false;
  block_.Clear();
  if (spill_ != nullptr) spill_->Restart();
}

}  // namespace kq73
