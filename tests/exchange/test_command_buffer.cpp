// TMemLines, the command buffer's storage: lines are found through a sparse index of line
// starts, so every line, of any length (empty, multi-byte), must read back as sent, in the
// buffer and in a copy that goes on growing; while a save streams, the spill gets every line
// once, in order, and the lines still held read back as sent.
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


// Collects what the buffer hands over.
class CollectingSpill : public TLineSpill {
 public:
  std::string taken;
  int chunks = 0, restarts = 0;
  bool allAscii = true;
  void Take(std::string_view lines, bool ascii) noexcept override {
    taken.append(lines);
    ++chunks;
    allAscii = allAscii && ascii;
  }
  void Restart() noexcept override {
    taken.clear();
    ++restarts;
  }
};

TEST(CommandBuffer, StreamingHandsOverEveryLineOnceAndKeepsTheRest) {
  TMemLines m;
  CollectingSpill spill;
  m.StreamTo(&spill);
  std::string all;
  std::vector<std::string> sent;
  for (int i = 0; i < 300000; ++i) {
    sent.push_back(SendLine(m, i));
    all += sent.back() + "\r\n";
    ASSERT_LT(m.Bytes().size(), kSpillChunk + 64) << "line " << i;
  }
  EXPECT_GE(spill.chunks, 2);
  EXPECT_FALSE(spill.allAscii);
  ASSERT_EQ(m.Count(), 300000);
  ASSERT_GT(m.First(), 0);
  for (int i = m.First(); i < m.Count(); ++i) ASSERT_EQ(m.Utf8(i), sent[static_cast<std::size_t>(i)]) << "line " << i;
  EXPECT_EQ(m.Utf8(m.First() - 1), "");  // handed over: no longer held
  EXPECT_EQ(spill.taken + std::string(m.Bytes()), all);
  m.SpillNow();
  EXPECT_TRUE(spill.taken == all);
  EXPECT_EQ(m.Bytes(), "");
  m.Clear();
  EXPECT_EQ(spill.restarts, 1);
  EXPECT_EQ(m.First(), 0);
  // Once streaming stops, every line is held again.
  m.StreamTo(nullptr);
  for (int i = 0; i < 120000; ++i) SendLine(m, i);
  EXPECT_EQ(m.First(), 0);
  EXPECT_EQ(m.Utf8(0), sent[0]);
}

}  // namespace
}  // namespace kq73
