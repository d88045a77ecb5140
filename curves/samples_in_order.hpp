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

namespace samples_detail {

inline constexpr int kSlots = 2;  // chunks of the second thread computed ahead

// The samples of chunk c of count: first and one past the last.
inline std::pair<int, int> ChunkRange(int count, int c) {
  return {c * kSampleChunk, std::min(count, (c + 1) * kSampleChunk)};
}

// What the two threads share: the second thread computes the odd chunks into the slots, at
// most kSlots ahead of what was handed on.
class TChunkShare {
 public:
  // The second thread: waits until chunk c's slot is free; false when told to stop.
  bool WaitForRoom(int c) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return stop_ || consumed_ >= c - 2 * kSlots; });
    return !stop_;
  }
  // The calling thread: waits until the second thread has filled chunk c.
  void WaitFilled(int c) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return filled_ >= c; });
  }
  void Filled(int c) { Set(filled_, c); }
  void Consumed(int c) { Set(consumed_, c); }
  void Stop() {
    bool yes = true;
    Set(stop_, yes);
  }

 private:
  template <class T>
  void Set(T& field, T value) {
    {
      std::lock_guard<std::mutex> lock(m_);
      field = value;
    }
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  int filled_ = -1;    // the last odd chunk the second thread finished
  int consumed_ = -1;  // the last chunk handed on
  bool stop_ = false;
};

// Stops and joins the second thread however the sampling ends (emit may throw).
struct TJoinSecond {
  TChunkShare& share;
  std::thread& thread;
  ~TJoinSecond() {
    share.Stop();
    if (thread.joinable()) thread.join();
  }
};

// Every sample computed on this thread, 256 at a time.
template <class State, class Fill, class Emit>
void SampleInTurn(int count, State& state, Fill& fill, Emit& emit) {
  const int chunks = (count + kSampleChunk - 1) / kSampleChunk;
  for (int c = 0; c < chunks; ++c) {
    const auto [a, b] = ChunkRange(count, c);
    TPoint p[256];
    for (int s = a; s < b; s += 256) {
      const int e = std::min(b, s + 256);
      fill(state, s, e, p);
      for (int i = s; i < e; ++i) emit(i, p[i - s]);
    }
  }
}

// The even chunks computed here into mine, the odd ones by a second thread on its own state
// (theirs) into the slots; without a thread every chunk is computed here.
template <class State, class Fill, class Emit>
void SampleOnTwoThreads(int count, State& state, State& theirs, std::vector<TPoint>& mine, std::vector<TPoint>& slots,
                        Fill& fill, Emit& emit) {
  const int chunks = (count + kSampleChunk - 1) / kSampleChunk;
  const auto slot = [&slots](int c) { return slots.data() + static_cast<std::size_t>((c / 2) % kSlots) * kSampleChunk; };
  TChunkShare share;
  auto helper = [&] {
    for (int c = 1; c < chunks; c += 2) {
      if (!share.WaitForRoom(c)) return;
      const auto [a, b] = ChunkRange(count, c);
      fill(theirs, a, b, slot(c));
      share.Filled(c);
    }
  };
  std::thread second;
  try {
    second = std::thread(helper);
  } catch (...) {
  }
  const TJoinSecond join{share, second};
  for (int c = 0; c < chunks; ++c) {
    const auto [a, b] = ChunkRange(count, c);
    const TPoint* p = mine.data();
    if (c % 2 == 0 || !second.joinable()) {
      fill(state, a, b, mine.data());
    } else {
      share.WaitFilled(c);
      p = slot(c);
    }
    for (int i = a; i < b; ++i) emit(i, p[i - a]);
    share.Consumed(c);
  }
}

}  // namespace samples_detail

// Computes samples 0 .. count - 1 by fill(state, first, last, out), which writes samples
// first .. last - 1 at out, and passes each to emit(i, point) in order of i. The second thread
// works on its own copy of state (the caller's stays with this thread); without memory or a
// thread for it every sample is computed here. emit may throw: the second thread stops first.
template <class State, class Fill, class Emit>
void SampleInOrder(int count, State& state, Fill fill, Emit emit) {
  std::vector<TPoint> mine;
  std::optional<State> theirs;
  std::vector<TPoint> slots;
  if (count >= kSamplesForTwoThreads && !TSamplesInTurn::Active()) {
    try {
      mine.resize(kSampleChunk);
      slots.resize(static_cast<std::size_t>(samples_detail::kSlots) * kSampleChunk);
      theirs.emplace(state);
    } catch (...) {
      theirs.reset();
    }
  }
  if (theirs)
    samples_detail::SampleOnTwoThreads(count, state, *theirs, mine, slots, fill, emit);
  else
    samples_detail::SampleInTurn(count, state, fill, emit);
}

}  // namespace kq73
