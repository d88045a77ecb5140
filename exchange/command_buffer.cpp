#include "exchange/command_buffer.hpp"

#include "util/text.hpp"

namespace kq73 {

namespace {
constexpr std::size_t kGrowBlock = 1000;
}

void TMemLines::NoteLine() {
  ++count_;
  if (static_cast<std::size_t>(count_) % kGrowBlock == 1) ends_.resize(count_ + kGrowBlock - 1);
  ends_[count_ - 1] = bytes_.size();
  bytes_ += "\r\n";
}

void TMemLines::Append(std::u16string_view line) {
  std::u16string clean(line);
  for (char16_t& c : clean)
    if (c == u'\r' || c == u'\n') c = u' ';
  const std::string utf8 = U16ToUtf8(clean);
  for (unsigned char b : utf8)
    if (b >= 0x80) ++non_ascii_;
  bytes_ += utf8;
  NoteLine();
}

void TMemLines::AppendAscii(std::string_view line) {
  bytes_.append(line);
  NoteLine();
}

std::string_view TMemLines::Utf8(int i) const {
  if (i < 0 || i >= count_) return {};
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1] + 2;
  return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

std::u16string TMemLines::operator[](int i) const { return Utf8ToU16(Utf8(i)); }

void TMemLines::Clear() {
  std::string().swap(bytes_);
  std::vector<std::size_t>().swap(ends_);
  count_ = 0;
  non_ascii_ = 0;
}

}  // namespace kq73
