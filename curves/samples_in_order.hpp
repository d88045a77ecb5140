// SampleInOrder: the points of a long run of independent samples computed on two threads and
// handed on in order on the calling thread. Every sample is computed by the same code from the
// same numbers whichever thread computes it, so what the sink receives never depends on timing
// or on whether a second thread could be had; the curve's own thread computes the rest and
// writes every segment (its sink and its cancellation stay on it).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "util/plane.hpp"

namespace kq73 {

// Samples per chunk; the second thread computes every other chunk.
inline constexpr int kSampleChunk = 2048;
// Fewer samples than this are computed in turn: a thread would cost more than it saves.
inline constexpr int kSamplesForTwoThreads = 4 * kSampleChunk;

// While one lives on a thread, SampleInOrder computes every sample on that thread (the tests
// compare both ways).
class TSamplesInTurn {
 public:
  TSamplesInTurn() { ++Depth(); }
  ~TSamplesInTurn() { --Depth(); }
  TSamplesInTurn(const TSamplesInTurn&) = delete;
  TSamplesInTurn& operator=(const TSamplesInTurn&) = delete;
  static bool Active() { return Depth() > 0; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};

// Computes samples 0 .. count - 1 by fill(state, first, last, out), which writes samples
// first .. last - 1 at out, and passes each to emit(i, point) in order of i. The second thread
// works on its own copy of state (the caller's stays with this thread); without memory or a
// thread for it every sample is computed here. emit may throw: the second thread stops first.
template <class State, class Fill, class Emit>
void SampleInOrder(int count, State& state, Fill fill, Emit emit) {
  constexpr int kSlots = 2;  // chunks of the second thread computed ahead
  const int chunks = (count + kSampleChunk - 1) / kSampleChunk;
  std::vector<TPoint> mine;
  std::optional<State> theirs;
  std::vector<TPoint> slots;
  if (count >= kSamplesForTwoThreads && !TSamplesInTurn::Active()) {
    try {
      mine.resize(kSampleChunk);
      slots.resize(static_cast<std::size_t>(kSlots) * kSampleChunk);
      theirs.emplace(state);
    } catch (...) {
      theirs.reset();
    }
  }
  auto range = [count](int c) { return std::pair<int, int>(c * kSampleChunk, std::min(count, (c + 1) * kSampleChunk)); };
  if (!theirs) {
    for (int c = 0; c < chunks; ++c) {
      const auto [a, b] = range(c);
      TPoint p[256];
      for (int s = a; s < b; s += 256) {
        const int e = std::min(b, s + 256);
        fill(state, s, e, p);
        for (int i = s; i < e; ++i) emit(i, p[i - s]);
      }
    }
    return;
  }

  // The second thread computes the odd chunks into the slots, at most kSlots ahead of what
  // was handed on.
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    int filled = -1;    // the last odd chunk the second thread finished
    int consumed = -1;  // the last chunk handed on
    bool stop = false;
  } sh;
  auto helper = [&] {
    for (int c = 1; c < chunks; c += 2) {
      {
        std::unique_lock<std::mutex> lock(sh.m);
        sh.cv.wait(lock, [&] { return sh.stop || sh.consumed >= c - 2 * kSlots; });
        if (sh.stop) return;
      }
      const auto [a, b] = range(c);
      fill(*theirs, a, b, slots.data() + static_cast<std::size_t>((c / 2) % kSlots) * kSampleChunk);
      {
        std::lock_guard<std::mutex> lock(sh.m);
        sh.filled = c;
      }
      sh.cv.notify_all();
    }
  };
  std::thread second;
  try {
    second = std::thread(helper);
  } catch (...) {
  }
  // Stops and joins the second thread however this ends (emit may throw).
  struct Join {
    Shared& sh;
    std::thread& t;
    ~Join() {
      {
        std::lock_guard<std::mutex> lock(sh.m);
        sh.stop = true;
      }
      sh.cv.notify_all();
      if (t.joinable()) t.join();
    }
  } join{sh, second};

  for (int c = 0; c < chunks; ++c) {
    const auto [a, b] = range(c);
    const TPoint* p = mine.data();
    if (c % 2 == 0 || !second.joinable()) {
      fill(state, a, b, mine.data());
    } else {
      std::unique_lock<std::mutex> lock(sh.m);
      sh.cv.wait(lock, [&] { return sh.filled >= c; });
      p = slots.data() + static_cast<std::size_t>((c / 2) % kSlots) * kSampleChunk;
    }
    for (int i = a; i < b; ++i) emit(i, p[i - a]);
    {
      std::lock_guard<std::mutex> lock(sh.m);
      sh.consumed = c;
    }
    sh.cv.notify_all();
  }
}

}  // namespace kq73
