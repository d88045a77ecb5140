// Stopping a long curve computation from another thread. A computation that may be dropped runs
// on its own thread inside a TCancelScope; every TCurveSink made on that thread checks the
// scope's flag at each shape it takes (so every division loop, dense run and fit that draws is
// a cancellation point), and a loop that runs long without drawing calls ThrowIfCancelled().
// A set flag ends the computation with TCancelled, which each catch (...) on the way treats
// like any other failure; whoever cancelled drops the result. Threads without a scope (the
// command-line tool, the tests' own thread) never see a flag and pay one null test per shape.
#pragma once

#include <atomic>

namespace kq73 {

// Thrown where a cancelled computation notices its flag.
struct TCancelled {};

// Set once, from any thread; read by the computation's thread.
class TCancelFlag {
 public:
  void Cancel() noexcept { set_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const noexcept { return set_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> set_{false};
};

// The flag of the computation running on this thread; nullptr outside any TCancelScope.
const TCancelFlag* CurrentCancelFlag() noexcept;

// Makes flag this thread's cancel flag while the scope lives (scopes nest).
class TCancelScope {
 public:
  explicit TCancelScope(const TCancelFlag& flag) noexcept;
  ~TCancelScope();
  TCancelScope(const TCancelScope&) = delete;
  TCancelScope& operator=(const TCancelScope&) = delete;

 private:
  const TCancelFlag* previous_;
};

// Throws TCancelled when this thread's computation has been cancelled.
void ThrowIfCancelled();

}  // namespace kq73
