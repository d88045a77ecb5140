// TMemLines, the command buffer's storage: lines are found through a sparse index of line
// starts, so every line, of any length (empty, multi-byte), must read back as sent, in the
// buffer and in a copy that goes on growing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/command_buffer.hpp"

namespace kq73 {
namespace {

// Line i: a run of i * 7 % 23 letters, every fifth line ending in a character of three bytes.
std::string SendLine(TMemLines& m, int i) {
  const std::size_t n = static_cast<std::size_t>(i * 7 % 23);
  std::u16string line(n, static_cast<char16_t>(u'a' + i % 26));
  std::string utf8(n, static_cast<char>('a' + i % 26));
  if (i % 5 == 0) {
    line.push_back(u'曲');
    utf8.append("\xE6\x9B\xB2");
  }
  m.Append(line);
  return utf8;
}

TEST(CommandBuffer, ReadsBackEveryLineOfAnyLength) {
  TMemLines a;
  std::vector<std::string> sent;
  for (int i = 0; i < 1100; ++i) sent.push_back(SendLine(a, i));
  TMemLines copy(a);
  std::vector<std::string> copySent = sent;
  for (int i = 1100; i < 2100; ++i) copySent.push_back(SendLine(copy, i));
  ASSERT_EQ(a.Count(), 1100);
  ASSERT_EQ(copy.Count(), 2100);
  EXPECT_EQ(copy.Length(), 3000);
  for (int i = 0; i < a.Count(); ++i) ASSERT_EQ(a.Utf8(i), sent[static_cast<std::size_t>(i)]) << "line " << i;
  for (int i = 0; i < copy.Count(); ++i) {
    ASSERT_EQ(copy.Utf8(i), copySent[static_cast<std::size_t>(i)]) << "line " << i;
  }
  EXPECT_EQ(a.Utf8(1100), "");  // past the end: nothing
  EXPECT_EQ(a.Utf8(-1), "");
}

}  // namespace
}  // namespace kq73
