// Long runs of samples are computed on two threads and handed on in order: the samples, and
// the curves drawn from them, are bit for bit those computed in turn; a sink that throws stops
// the second thread. CI also runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "curves/samples_in_order.hpp"
#include "support/curve_support.hpp"

namespace kq73 {
namespace {

int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The state of a fill that accumulates like the curves do: sample i lies at the sum of i steps.
struct TStep {
  int i = 0;
  double t = 0;
};

std::vector<TPoint> Collect(int count) {
  TStep start{0, 0.25};
  std::vector<TPoint> got;
  SampleInOrder(
      count, start,
      [](TStep& at, int first, int last, TPoint* p) {
        for (; at.i < first; ++at.i) at.t = at.t + 0.1;
        for (; at.i < last; ++at.i, at.t = at.t + 0.1) p[at.i - first] = {at.t, std::sin(at.t)};
      },
      [&](int i, TPoint p) {
        EXPECT_EQ(i, static_cast<int>(got.size())) << "samples out of order";
        got.push_back(p);
      });
  return got;
}

bool SameBits(const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TPoint)) == 0);
}

TEST(SampleInOrder, GivesTheSamplesInTurnWhateverTheCount) {
  // Below the threshold, at it, one past a chunk, an odd and an even number of chunks.
  for (const int count : {0, 1, kSamplesForTwoThreads - 1, kSamplesForTwoThreads, kSamplesForTwoThreads + 1,
                          7 * kSampleChunk + 5, 12 * kSampleChunk}) {
    SCOPED_TRACE("count " + std::to_string(count));
    std::vector<TPoint> inTurn;
    {
      TSamplesInTurn one;
      inTurn = Collect(count);
    }
    ASSERT_EQ(static_cast<int>(inTurn.size()), count);
    EXPECT_TRUE(SameBits(Collect(count), inTurn));
  }
}

TEST(SampleInOrder, AThrowingSinkStopsTheSecondThread) {
  const int before = ThreadCount();
  TStep start;
  int emitted = 0;
  EXPECT_THROW(SampleInOrder(
                   20 * kSampleChunk, start,
                   [](TStep&, int first, int last, TPoint* p) {
                     for (int i = first; i < last; ++i) p[i - first] = {1.0 * i, 0};
                   },
                   [&](int i, TPoint) {
                     if (i == 3 * kSampleChunk + 7) throw std::runtime_error("cancelled");
                     ++emitted;
                   }),
               std::runtime_error);
  EXPECT_EQ(emitted, 3 * kSampleChunk + 7);
  EXPECT_EQ(ThreadCount(), before);
}

// Every kind whose spans are sampled this way, with spans long enough for two threads, open and
// closed: the shapes equal those computed in turn bit for bit.
TEST(SampleInOrder, CurvesAreTheSameAsComputedInTurn) {
  for (const int kind : {3, 7, 10, 11, 12, 13}) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (closed ? " closed" : " open"));
      TJGdata JG;
      test::SetPoints(JG, test::Wave(closed ? 4 : 5, closed));
      const TCurveParams params{kSamplesForTwoThreads + 300, 0.5, nullptr};
      TShapeList parallel, inTurn;
      ASSERT_TRUE(DrawCurveAnyDivisions(FindCurveKind(kind)->routine, IndicatedPoints(JG), params, parallel));
      {
        TSamplesInTurn one;
        ASSERT_TRUE(DrawCurveAnyDivisions(FindCurveKind(kind)->routine, IndicatedPoints(JG), params, inTurn));
      }
      EXPECT_GT(parallel.shapes.size(), static_cast<std::size_t>(kSamplesForTwoThreads));
      const std::vector<double> a = test::ShapeNumbers(parallel.shapes), b = test::ShapeNumbers(inTurn.shapes);
      EXPECT_TRUE(a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    }
  }
}

}  // namespace
}  // namespace kq73
