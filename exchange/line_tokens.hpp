// The tokens of one exchange-file line, as the reader splits it: separators collapse, a double
// quote or an equals sign makes the rest of the line one token, control characters are
// dropped, and at most kMaxTokens tokens are kept.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "util/text.hpp"

namespace kq73 {

// The reader keeps at most this many tokens of a line; the rest of a longer line is dropped.
inline constexpr int kMaxTokens = 400;

class TTokens {
 public:
  explicit TTokens(std::u16string_view line) { Split(line); }
  TTokens(const TTokens&) = delete;
  TTokens& operator=(const TTokens&) = delete;

  // The token count: the number of the last token plus one (a line ending in a separator after
  // a token counts an empty last token).
  int Count() const { return count_; }
  // Token k, or an empty text when the line has no token k.
  std::u16string_view operator[](int k) const {
    if (k < 0 || k >= count_) return {};
    return std::u16string_view(buf_ + start_[k], start_[k + 1] - start_[k]);
  }
  // Number k and integer k: the token read by the whole-text parsers (0 when absent).
  double Num(int k) const { return TxtToFlt((*this)[k]); }
  int Int(int k) const { return TxtToInt((*this)[k]); }

 private:
  // What a code unit did while the line was being split: go on splitting, take the rest of the
  // line as one token, or stop (the last token the reader keeps is complete).
  enum class TStep { Next, Rest, Stop };

  // The tokens never hold more code units than the line, so one buffer of the line's length
  // suffices; short lines use the inline one.
  void Split(std::u16string_view line) {
    if (line.size() > local_.size()) {
      heap_ = std::make_unique_for_overwrite<char16_t[]>(line.size());
      buf_ = heap_.get();
    }
    start_[0] = 0;
    std::size_t i = 0;
    TStep step = TStep::Next;
    while (i < line.size() && step == TStep::Next) step = SplitUnit(line[i++]);
    if (step == TStep::Rest) {
      for (; i < line.size(); ++i) Keep(line[i]);
    }
    count_ = cur_ + 1;
    start_[cur_ + 1] = len_;
  }

  TStep SplitUnit(char16_t c) {
    switch (c) {
      case u'"':  // the quote is dropped; the rest of the line is one token
        return TStep::Rest;
      case u'=':  // kept; the rest of the line (a file name) joins this token
        buf_[len_++] = c;
        return TStep::Rest;
      case u' ':
      case u'\t':
        return NextToken() ? TStep::Next : TStep::Stop;
      default:
        Keep(c);
        return TStep::Next;
    }
  }

  // A separator: ends the current token unless it is empty (separators collapse); false when
  // that token was the last one kept.
  bool NextToken() {
    if (len_ == start_[cur_]) return true;
    if (cur_ + 1 == kMaxTokens) return false;
    start_[++cur_] = len_;
    return true;
  }

  // Appends a unit to the current token; control characters (and tabs inside quoted text) are
  // dropped. Surrogate pairs arrive as two units in order and are kept as they come.
  void Keep(char16_t c) {
    if (c >= 0x20) buf_[len_++] = c;
  }

  std::array<char16_t, 256> local_;
  std::unique_ptr<char16_t[]> heap_;
  char16_t* buf_ = local_.data();
  // Start of each token in buf_; only the first count_ + 1 entries are ever set or read.
  std::array<std::size_t, kMaxTokens + 1> start_;
  std::size_t len_ = 0;  // code units in buf_
  int cur_ = 0;          // the current token's number
  int count_ = 0;
};

}  // namespace kq73
