// Test support for the command writer: a model reset for writing, the lines it buffered as
// UTF-8 texts, and a table-case type for command sequences.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"

namespace kq73::test {

// The buffered lines from index `from` on, as UTF-8 texts (readable in failure messages).
// Also checks that t_MemN follows the buffer.
inline std::vector<std::string> BufferedLines(const TJGdata& g, int from = 0) {
  EXPECT_EQ(g.t_MemN, g.t_Mem.Count());
  std::vector<std::string> out;
  for (int i = from; i < g.t_Mem.Count(); ++i) out.emplace_back(g.t_Mem.Utf8(i));
  return out;
}

// One command sequence and the lines it must write, starting right after S_Init.
struct WriterCase {
  const char* name;
  std::function<void(TJGdata&)> act;
  std::vector<std::string> lines;
};

// Runs every case on a fresh model and compares the written lines.
inline void RunWriterCases(const std::vector<WriterCase>& cases) {
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.S_Init();
    c.act(g);
    EXPECT_EQ(BufferedLines(g), c.lines);
  }
}

}  // namespace kq73::test
