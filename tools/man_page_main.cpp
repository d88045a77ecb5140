// Prints kq73-batch's man page (docs/kq73-batch.1 is this output; scripts/man.sh renews it,
// and a test fails when the two differ).
#include <cstdio>

#include "tools/batch_help.hpp"

int main() {
  const std::string page = kq73::BatchManPage();
  return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
