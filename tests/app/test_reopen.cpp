// Finding a recorded curve among the chains of a selection: moved, turned 37 degrees,
// mirrored, scaled 2.5 times, read backwards or from another joint of a closed curve; near
// misses and curves of another size are no match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/reopen.hpp"
#include "curves/curve_fingerprint.hpp"
#include "support/curve_support.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {
namespace {

// The joints of a written curve: an uneven wave, closed when asked.
std::vector<TPoint> Written(bool closed) {
  std::vector<TPoint> p;
  const int n = 40;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * kPi * k / n;
    p.push_back(closed ? TPoint{(100 + 20 * std::sin(3 * t)) * std::cos(t) + 7, (60 + 10 * std::cos(2 * t)) * std::sin(t)}
                       : TPoint{k * 10.0 + 0.2 * k * k, 30 * std::sin(k * 0.4) + 0.5 * k});
  }
  if (closed) p.push_back(p.front());
  return p;
}

// A record of that curve: its fingerprint as OK takes it while writing.
TCurveRecord RecordOf(const std::vector<TPoint>& joints) {
  test::TNullSink null;
  TFingerprintSink sink(null);
  for (std::size_t k = 0; k + 1 < joints.size(); ++k) sink.Line(joints[k].x, joints[k].y, joints[k + 1].x, joints[k + 1].y);
  TCurveRecord r;
  r.kind = 11;
  r.points = {{0, 0}, {1, 1}};
  r.print = sink.Result();
  return r;
}

struct Move {
  const char* name;
  double turnDeg, scale, dx, dy;
  bool mirror;
};

TPoint Apply(const Move& m, TPoint q) {
  const double t = m.turnDeg * kRadPerDegExact, y = m.mirror ? -q.y : q.y;
  return {m.scale * (std::cos(t) * q.x - std::sin(t) * y) + m.dx, m.scale * (std::sin(t) * q.x + std::cos(t) * y) + m.dy};
}

std::string Num(double v) { return U16ToUtf8(FltToTxt(v)); }

// The moved curve's lines as Jw_cad sends them: shuffled, every other one reversed, numbers
// written with fifteen digits.
void Send(TJGdata& g, const std::vector<TPoint>& joints, const Move& m, unsigned seed) {
  std::vector<std::size_t> order(joints.size() - 1);
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  g.ParseLine(u"hq");
  g.ParseLine(u"#");
  for (const std::size_t k : order) {
    TPoint a = Apply(m, joints[k]), b = Apply(m, joints[k + 1]);
    if (k % 2) std::swap(a, b);
    std::string line;
    for (const double v : {a.x, a.y, b.x, b.y}) {
      line += ' ';
      line += Num(v);
    }
    g.ParseLine(Utf8ToU16(line));
  }
}

const Move kMoves[] = {
    {"as written", 0, 1, 0, 0, false},
    {"moved", 0, 1, 15000, -2500, false},
    {"rotated 37 degrees", 37, 1, 0, 0, false},
    {"mirrored", 0, 1, 0, 0, true},
    {"scaled 2.5 times", 0, 2.5, 0, 0, false},
    {"moved, rotated, mirrored and scaled", 37, 2.5, 15000, -2500, true},
};

TEST(Reopen, FindsTheRecordedCurveMovedTurnedMirroredAndScaled) {
  for (const bool closed : {false, true}) {
    const std::vector<TPoint> joints = Written(closed);
    const std::vector<TCurveRecord> history = {RecordOf(Written(!closed)), RecordOf(joints)};
    const TRedrawJoints redraw = [&](const TCurveRecord& r) { return &r == &history[1] ? joints : Written(!closed); };
    for (const Move& m : kMoves) {
      SCOPED_TRACE(std::string(m.name) + (closed ? ", closed" : ", open"));
      TJGdata g;
      Send(g, joints, m, 7);
      const TChainSet set = BuildChains(g, 1);
      ASSERT_EQ(set.chains.size(), 1u);
      const TReopen found = FindRecordedCurve(set.chains[0], history, redraw);
      ASSERT_TRUE(found.Found());
      EXPECT_EQ(found.record, 1);
      EXPECT_EQ(found.move.mirrored, m.mirror);
      EXPECT_NEAR(found.move.Scale(), m.scale, 1e-9);
      const TPoint p = found.move.Apply({3, 4}), want = Apply(m, {3, 4});
      EXPECT_NEAR(p.x, want.x, 1e-7);
      EXPECT_NEAR(p.y, want.y, 1e-7);
    }
  }
}

TEST(Reopen, NearMissesAreNoMatch) {
  const std::vector<TPoint> joints = Written(false);
  const std::vector<TCurveRecord> history = {RecordOf(joints)};
  const double size = 600;  // about the curve's extent
  struct Miss {
    const char* name;
    std::size_t joint;
    double by;  // fraction of the size one joint is moved by
  } misses[] = {
      {"a sampled joint off by 1e-5", 0, 1e-5},
      {"a joint between samples off by 1e-5", 3, 1e-5},
      {"a joint off by 1e-3", 20, 1e-3},
  };
  for (const Miss& c : misses) {
    SCOPED_TRACE(c.name);
    std::vector<TPoint> off = joints;
    off[c.joint].y += c.by * size;
    TJGdata g;
    Send(g, off, kMoves[5], 3);
    const TChainSet set = BuildChains(g, 1);
    ASSERT_EQ(set.chains.size(), 1u);
    EXPECT_FALSE(FindRecordedCurve(set.chains[0], history, [&](const TCurveRecord&) { return joints; }).Found());
  }
  // One line fewer: another curve.
  std::vector<TPoint> shorter(joints.begin(), joints.end() - 1);
  TJGdata g;
  Send(g, shorter, kMoves[0], 3);
  const TChainSet set = BuildChains(g, 1);
  ASSERT_EQ(set.chains.size(), 1u);
  EXPECT_FALSE(FindRecordedCurve(set.chains[0], history, [&](const TCurveRecord&) { return joints; }).Found());
}

TEST(Reopen, MovedPointsFollowTheMove) {
  TCurveRecord r;
  r.points = {{0, 0}, {1, 0}, {0, 2}};
  TSimilarity s;
  s.a = 0;
  s.b = 2;  // a quarter turn and twice the size
  s.c = 10;
  const std::vector<TPoint> p = MovedPoints(r, s);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].x, 10);
  EXPECT_EQ(p[1].y, 2);
  EXPECT_EQ(p[2].x, 6);
  EXPECT_EQ(p[2].y, 0);
}

}  // namespace
}  // namespace kq73
