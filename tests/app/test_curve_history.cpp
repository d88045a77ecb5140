// The curve history file: what a record holds read back as written, a damaged file read as no
// history, and the bounds in curves and bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/curve_history.hpp"

namespace kq73 {
namespace {

TCurveRecord Sample(int kind = 13) {
  TCurveRecord r;
  r.kind = kind;
  r.a = 0.3;
  r.n = 25;
  r.tolerance = true;
  r.tol = 0.25;
  r.arcs = true;
  r.curveAttribute = true;
  r.points = {{0, 0}, {10.5, -3.25}, {1e6, 2e-7}, {0, 0}};
  r.knots = {u"0", u"0", u"1.5", u"２", u"a b"};
  r.weights = {u"1.0", u"2", u""};
  r.print.lines = 7;
  r.print.arcs = 2;
  r.print.connected = true;
  r.print.samples = {{0, {0, 0}}, {4, {3.5, 1}}, {9, {7, 8}}};
  return r;
}

TEST(CurveHistory, RecordsReadBackAsWritten) {
  const std::vector<TCurveRecord> written = {Sample(13), Sample(1)};
  std::vector<TCurveRecord> read;
  ASSERT_TRUE(ParseHistory(HistoryText(written), read));
  ASSERT_EQ(read.size(), 2u);
  const TCurveRecord& r = read[0];
  EXPECT_EQ(r.kind, 13);
  EXPECT_EQ(read[1].kind, 1);
  EXPECT_EQ(r.a, 0.3);
  EXPECT_EQ(r.n, 25);
  EXPECT_TRUE(r.tolerance);
  EXPECT_EQ(r.tol, 0.25);
  EXPECT_TRUE(r.arcs);
  EXPECT_TRUE(r.curveAttribute);
  ASSERT_EQ(r.points.size(), 4u);
  EXPECT_EQ(r.points[2].x, 1e6);
  EXPECT_EQ(r.points[2].y, 2e-7);
  EXPECT_EQ(r.knots, written[0].knots);
  EXPECT_EQ(r.weights, written[0].weights);
  EXPECT_EQ(r.print.lines, 7);
  EXPECT_EQ(r.print.arcs, 2);
  ASSERT_EQ(r.print.samples.size(), 3u);
  EXPECT_EQ(r.print.samples[1].index, 4);
  EXPECT_EQ(r.print.samples[2].at.y, 8);
}

TEST(CurveHistory, ADamagedFileIsNoHistory) {
  const std::string good = HistoryText({Sample()});
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another first line", replaced("kq73 curve history 1", "kq73 curve history 2")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"not a number", replaced("p 10.5 -3.25", "p 10.5 x")},
      {"infinite", replaced("p 10.5 -3.25", "p 1e999 -3.25")},
      {"NaN", replaced("p 10.5 -3.25", "p nan -3.25")},
      {"unknown line", replaced("arcs 1", "arcz 1")},
      {"a flag of 2", replaced("arcs 1", "arcs 2")},
      {"samples out of order", replaced("s 4 3.5 1", "s 40 3.5 1")},
      {"a field outside a curve", replaced("curve\r\n", "")},
      {"extra word", replaced("n 25", "n 25 3")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TCurveRecord> read = {Sample()};
    EXPECT_FALSE(ParseHistory(c.text, read));
    EXPECT_TRUE(read.empty());
  }
}

TEST(CurveHistory, KeepsTheNewestWithinItsBounds) {
  std::vector<TCurveRecord> h;
  for (int k = 0; k < kHistoryMostCurves + 5; ++k) {
    TCurveRecord r = Sample();
    r.n = k + 1;
    AddToHistory(h, {r});
  }
  ASSERT_EQ(h.size(), static_cast<std::size_t>(kHistoryMostCurves));
  EXPECT_EQ(h.front().n, 6);
  EXPECT_EQ(h.back().n, kHistoryMostCurves + 5);
  // Big records: the bytes bound drops the oldest first.
  TCurveRecord big = Sample();
  big.knots.assign(2000, std::u16string(200, u'7'));
  std::vector<TCurveRecord> b;
  for (int k = 0; k < 10; ++k) {
    big.n = k + 1;
    AddToHistory(b, {big});
  }
  EXPECT_LE(HistoryText(b).size(), kHistoryMostBytes);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.back().n, 10);
  // A record with a number that is not finite is never added.
  TCurveRecord bad = Sample();
  bad.points[1].x = std::numeric_limits<double>::infinity();
  const std::size_t before = b.size();
  AddToHistory(b, {bad});
  EXPECT_EQ(b.size(), before);
}

TEST(CurveHistory, FileBesideTheSettingsFile) {
  EXPECT_EQ(HistoryFileFor(u"/x/kq73.dat"), u"/x/kq73.history");
  EXPECT_EQ(HistoryFileFor(u"/x.y/settings"), u"/x.y/settings.history");
}

}  // namespace
}  // namespace kq73
