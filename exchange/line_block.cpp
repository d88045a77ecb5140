#include "exchange/line_block.hpp"

#include <cstring>
#include <new>
#include <utility>

namespace kq73 {

namespace {

// The segment lines of xy[0 .. 4n) at out, as the writer's line command writes them: a line
// that starts where the one before it ended copies that point's texts (the memos).
char* FormatSegments(const double* xy, std::size_t n, char* out, TNumberMemo& mx, TNumberMemo& my) noexcept {
  for (const double* const end = xy + 4 * n; xy != end; xy += 4) {
    out = mx.Put(xy[0], out);
    *out++ = ' ';
    out = my.Put(xy[1], out);
    *out++ = ' ';
    out = mx.Put(xy[2], out);
    *out++ = ' ';
    out = my.Put(xy[3], out);
    *out++ = '\r';
    *out++ = '\n';
  }
  return out;
}

}  // namespace

TLineBlock& TLineBlock::operator=(TLineBlock&& other) noexcept {
  if (this != &other) {
    xy_ = std::move(other.xy_);
    n_ = std::exchange(other.n_, 0);
    cap_ = std::exchange(other.cap_, 0);
    text_ = std::move(other.text_);
    other.text_.clear();
    runs_ = std::move(other.runs_);
    other.runs_.clear();
    textLines_ = std::exchange(other.textLines_, 0);
  }
  return *this;
}

bool TLineBlock::Grow() noexcept {
  const std::size_t cap = cap_ == 0 ? 4096 : 2 * cap_;
  std::unique_ptr<double[]> grown(new (std::nothrow) double[cap]);
  if (!grown) return false;
  if (n_ > 0) std::memcpy(grown.get(), xy_.get(), n_ * sizeof(double));
  xy_ = std::move(grown);
  cap_ = cap;
  return true;
}

bool TLineBlock::AddAscii(std::string_view line) noexcept {
  try {
    text_.reserve(text_.size() + line.size() + 2);
    if (runs_.empty() || runs_.back().segments != Segments()) runs_.push_back(TTextRun{Segments(), 0});
  } catch (...) {
    return false;
  }
  text_.append(line);
  text_.append("\r\n");
  runs_.back().end = text_.size();
  ++textLines_;
  return true;
}

char* TLineBlock::Format(char* out) const noexcept {
  TNumberMemo mx, my;
  const double* const xy = xy_.get();
  std::size_t seg = 0, at = 0;
  for (const TTextRun& run : runs_) {
    out = FormatSegments(xy + 4 * seg, run.segments - seg, out, mx, my);
    seg = run.segments;
    std::memcpy(out, text_.data() + at, run.end - at);
    out += run.end - at;
    at = run.end;
  }
  return FormatSegments(xy + 4 * seg, Segments() - seg, out, mx, my);
}

void TLineBlock::Clear() noexcept {
  n_ = 0;
  text_.clear();
  runs_.clear();
  textLines_ = 0;
}

}  // namespace kq73
