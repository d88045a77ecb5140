// ParseLine on arbitrary UTF-16 lines (two bytes a code unit, lone surrogates included).
// Each input is split at 0xFFFF into several lines given to one model, so that the reader's
// running state (curve groups, dimension mode, attributes) is exercised too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/jgdata.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kq73::TJGdata& JG = kq73::fuzz::NewModel();
  std::u16string line;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0xFFFF) {
      JG.ParseLine(line);
      line.clear();
    } else {
      line += c;
    }
  }
  JG.ParseLine(line);
  return 0;
}
