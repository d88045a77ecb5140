// The exchange-file reader on arbitrary bytes, through the entry point OpenTempFile uses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kq73::TJGdata& JG = kq73::fuzz::NewModel();
  JG.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
