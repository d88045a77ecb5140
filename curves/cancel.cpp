#include "curves/cancel.hpp"

namespace kq73 {

namespace {
thread_local const TCancelFlag* tCurrent = nullptr;
}  // namespace

const TCancelFlag* CurrentCancelFlag() noexcept { return tCurrent; }

TCancelScope::TCancelScope(const TCancelFlag& flag) noexcept : previous_(tCurrent) { tCurrent = &flag; }

TCancelScope::~TCancelScope() { tCurrent = previous_; }

void ThrowIfCancelled() {
  if (tCurrent && tCurrent->Cancelled()) throw TCancelled{};
}

}  // namespace kq73
