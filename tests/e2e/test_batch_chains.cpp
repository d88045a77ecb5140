// kq73-batch on a selection file: shuffled chains of lines become curves through their
// vertices with "hd", what is no chain comes back, Cancel leaves the bytes; a curve kq73 wrote,
// moved, turned, mirrored and scaled in the drawing, reopens with its own kind and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "e2e/test_batch_support.hpp"
#include "util/tolerances.hpp"

namespace kq73::test {
namespace {

struct Pt {
  double x, y;
};

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string LineText(Pt a, Pt b) {
  std::string s;
  for (const double v : {a.x, a.y, b.x, b.y}) {
    s += ' ';
    s += Num(v);
  }
  return s;
}

// A selection file: the header, "#", the lines between consecutive vertices shuffled and every
// other one reversed, then a circle and a text in another colour.
std::string SelectionFile(const std::vector<Pt>& v, unsigned seed) {
  std::vector<std::size_t> order(v.size() - 1);
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  std::string s = "hq\r\nhk 0\r\nhn -100 -500 5000 500\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n#\r\n";
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t k = order[i];
    s += i % 2 ? LineText(v[k + 1], v[k]) : LineText(v[k], v[k + 1]);
    s += "\r\n";
  }
  s += "lc3\r\nci 500 500 50\r\nch 100 -200 10 0 \"note\r\n";
  return s;
}

// The numbers of the four-number lines of a file's text.
std::vector<std::vector<double>> Segments(const std::vector<std::string>& lines) {
  std::vector<std::vector<double>> out;
  for (const std::string& l : lines) {
    std::vector<double> n;
    std::size_t pos = 0;
    while (pos < l.size()) {
      std::size_t used = 0;
      try {
        n.push_back(std::stod(l.substr(pos), &used));
      } catch (...) {
        n.clear();
        break;
      }
      pos += used;
      while (pos < l.size() && l[pos] == ' ') ++pos;
    }
    if (n.size() == 4) out.push_back(n);
  }
  return out;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& want) {
  return std::find(lines.begin(), lines.end(), want) != lines.end();
}

using BatchChains = Batch;

TEST_F(BatchChains, ShuffledChainsBecomeCurvesThroughAllTheirVertices) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    std::vector<Pt> v;
    for (int k = 0; k <= 40; ++k) {
      const double t = 2 * kPi * k / 40;
      v.push_back(closed ? Pt{1000 * std::cos(t) + 0.5 * k * (40 - k), 600 * std::sin(t)}
                         : Pt{k * 100.0, 300 * std::sin(k / 4.0)});
    }
    if (closed) v.back() = v.front();
    WriteExchange(SelectionFile(v, closed ? 5 : 9));
    const Result r = Run({"--kind", "11", "--stats", Dir()});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find("segments")), "chains 1\npoints 41\nreduced 0\nreopened 0\n");
    const std::vector<std::string> lines = Lines("JWC_TEMP.TXT");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "hd");
    EXPECT_TRUE(HasLine(lines, "ci 500 500 50"));
    EXPECT_TRUE(HasLine(lines, "ch 100 -200 10 0 \"note"));
    EXPECT_TRUE(HasLine(lines, "lc3"));
    const auto segs = Segments(lines);
    ASSERT_EQ(segs.size(), 40u * 7);  // one curve: 40 spans of 7 segments, no line of the chain
    for (std::size_t k = 1; k < segs.size(); ++k) {
      EXPECT_EQ(segs[k][0], segs[k - 1][2]);
      EXPECT_EQ(segs[k][1], segs[k - 1][3]);
    }
    // Through every vertex, in order one way or the other; a closed curve may begin at any.
    const std::size_t spans = v.size() - 1;
    std::size_t first = 0;
    while (first < spans && !(std::fabs(segs[0][0] - v[first].x) < 1e-9 && std::fabs(segs[0][1] - v[first].y) < 1e-9))
      ++first;
    ASSERT_TRUE(first == 0 || first == spans || closed) << "an open curve begins at an end of its chain";
    const bool forward = closed ? std::fabs(segs[7][0] - v[(first + 1) % spans].x) < 1e-9 : first == 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
      const std::size_t i = closed ? (forward ? first + k : first + spans - k) % spans : (forward ? k : spans - k);
      const Pt want = v[i];
      const std::size_t s = std::min<std::size_t>(k * 7, segs.size() - 1);
      const double x = k * 7 < segs.size() ? segs[s][0] : segs[s][2], y = k * 7 < segs.size() ? segs[s][1] : segs[s][3];
      // Within 1e-9 of the drawing's size (about 2000): the file holds 15 significant digits.
      EXPECT_NEAR(x, want.x, 2e-6) << k;
      EXPECT_NEAR(y, want.y, 2e-6) << k;
    }
    if (closed) {
      EXPECT_EQ(segs.back()[2], segs.front()[0]);
      EXPECT_EQ(segs.back()[3], segs.front()[1]);
    }
  }
}

TEST_F(BatchChains, CancelAndKeepingTheOriginals) {
  std::vector<Pt> v;
  for (int k = 0; k <= 40; ++k) v.push_back({k * 100.0, 300 * std::sin(k / 4.0)});
  const std::string file = SelectionFile(v, 3);
  WriteExchange(file);
  ASSERT_EQ(Run({"--kind", "11", "--cancel", Dir()}).code, 0);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), file);
  ASSERT_EQ(Run({"--kind", "11", "--keep-originals", Dir()}).code, 0);
  const std::vector<std::string> lines = Lines("JWC_TEMP.TXT");
  EXPECT_EQ(Segments(lines).size(), 40u * 7 + 40);  // the curve and the 40 lines it was made of
  // Every line of the chain comes back as it was, one way or the other.
  const auto segs = Segments(lines);
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    // The numbers as the file holds them.
    const auto f = [](double x) { return std::stod(Num(x)); };
    const std::vector<double> ab{f(v[k].x), f(v[k].y), f(v[k + 1].x), f(v[k + 1].y)};
    const std::vector<double> ba{ab[2], ab[3], ab[0], ab[1]};
    const auto same = [&](const std::vector<double>& s) { return s == ab || s == ba; };
    EXPECT_EQ(std::count_if(segs.begin(), segs.end(), same), 1) << k;
  }
}

// Both pictures draw the selected lines and arcs faint under the curve: the one of what OK
// wrote (--svg) and the dialog's preview (--preview), each line and arc a path of its own.
TEST_F(BatchChains, ThePicturesDrawTheSelectionUnderTheCurve) {
  std::vector<Pt> v;
  for (int k = 0; k <= 6; ++k) v.push_back({k * 100.0, 80.0 * (k % 2)});
  // The chain goes on from its last vertex (600, 0) along a half circle to (800, 0).
  for (const char* option : {"--svg", "--preview"}) {
    SCOPED_TRACE(option);
    WriteExchange(SelectionFile(v, 4) + "lc1\r\nci 700 0 100 180 0 1 0\r\n");
    ASSERT_EQ(Run({"--kind", "11", option, Aux("p.svg"), Dir()}).code, 0);
    const std::string svg = ReadBytes(aux.File("p.svg"));
    std::size_t faint = 0;
    for (std::size_t at = svg.find("stroke=\"#9a9a9a\""); at != std::string::npos; at = svg.find("stroke=\"#9a9a9a\"", at + 1))
      ++faint;
    EXPECT_EQ(faint, 7u) << "six lines and the arc";
  }
}

// A chain of 150 lines is reduced within the tolerance in the box: a tolerance typed after the
// dialog opened builds the chain again, exactly as a dialog opened with that tolerance does.
TEST_F(BatchChains, ATypedToleranceBuildsTheChainsAgain) {
  std::vector<Pt> v;
  for (int k = 0; k <= 150; ++k) v.push_back({k * 20.0, 300 * std::sin(k / 25.0)});
  const std::string file = SelectionFile(v, 7);
  // A settings file that opens the dialog with the tolerance 0.05: OK of a run on points.
  TempDir other;
  WriteBytes(other.File("JWC_TEMP.TXT"), "hq\r\nhp1 0 0\r\nhp2 100 50\r\nhp3 200 0\r\n");
  ASSERT_EQ(Run({"--tolerance", "0.05", other.Path().string()}).code, 0);
  std::string opened, typed, stats;
  for (const bool openedWithIt : {true, false}) {
    SCOPED_TRACE(openedWithIt);
    WriteExchange(file);
    std::filesystem::remove(dir.File("kq73.dat"));
    if (openedWithIt) std::filesystem::copy_file(other.File("kq73.dat"), dir.File("kq73.dat"));
    const Result r = Run({"--kind", "11", "--tolerance", "0.05", "--stats", Dir()});
    ASSERT_EQ(r.code, 0);
    (openedWithIt ? opened : typed) = ReadBytes(dir.File("JWC_TEMP.TXT"));
    if (!openedWithIt) stats = r.out;
  }
  EXPECT_EQ(typed, opened);
  // Within the default tolerance 1 the chain keeps fewer points than within 0.05.
  WriteExchange(file);
  std::filesystem::remove(dir.File("kq73.dat"));
  const Result coarse = Run({"--kind", "11", "--stats", Dir()});
  ASSERT_EQ(coarse.code, 0);
  const auto points = [](const std::string& out) { return std::stoi(out.substr(out.find("points ") + 7)); };
  EXPECT_LT(points(coarse.out), points(stats));
  EXPECT_LE(points(stats), 99);
}

// A chain is replaced only by a curve through all of its points: a chain too short for the
// kind, or one whose last points complete no piece of a kind drawn in pieces, comes back.
TEST_F(BatchChains, AChainTheCurveDoesNotCoverWhollyComesBack) {
  // Three separate zigzags of 2, 3 and 4 lines (3, 4 and 5 vertices).
  std::vector<std::vector<Pt>> chains;
  for (int lines = 2; lines <= 4; ++lines) {
    std::vector<Pt> c;
    for (int k = 0; k <= lines; ++k) c.push_back({k * 100.0, lines * 1000.0 + (k % 2) * 80});
    chains.push_back(c);
  }
  std::string file = "hq\r\nhk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n#\r\n";
  for (const auto& c : chains)
    for (std::size_t k = 0; k + 1 < c.size(); ++k) file += LineText(c[k], c[k + 1]) + "\r\n";
  const struct {
    const char* kind;
    bool back[3];  // the 2-, 3- and 4-line chains come back
  } cases[] = {
      {"1", {false, false, false}},  // the cardinal spline goes through every point
      {"4", {true, false, true}},    // two control points per piece: 3N+1 points
      {"3", {false, true, false}},   // one control point per piece: 2N+1 points
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    WriteExchange(file);
    ASSERT_EQ(Run({"--kind", c.kind, Dir()}).code, 0);
    const auto lines = Lines("JWC_TEMP.TXT");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "hd");
    const auto segs = Segments(lines);
    for (std::size_t ch = 0; ch < chains.size(); ++ch) {
      int found = 0;
      for (std::size_t k = 0; k + 1 < chains[ch].size(); ++k) {
        const std::vector<double> want{chains[ch][k].x, chains[ch][k].y, chains[ch][k + 1].x, chains[ch][k + 1].y};
        found += static_cast<int>(std::count(segs.begin(), segs.end(), want));
      }
      EXPECT_EQ(found, c.back[ch] ? static_cast<int>(chains[ch].size()) - 1 : 0) << "chain of " << ch + 2 << " lines";
    }
  }
}

// A chain too short for the kind: the warning says it is the chain's points that are too few
// (one chain, or the first of several), and the lines come back.
TEST_F(BatchChains, AChainTooShortForTheKindIsNamedInTheWarning) {
  const struct {
    const char* name;
    int chains;
    const char* warning;
  } cases[] = {
      {"one", 1, "kq73-batch: warning: kind 7 needs at least 4 points, the chain has 3: nothing is drawn"},
      {"several", 2, "kq73-batch: warning: kind 7 needs at least 4 points, the first chain has 3: its lines stay as they were"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = "hq\r\nhk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n#\r\n";
    // The first chain: two lines, three points.
    file += LineText({0, 0}, {100, 50}) + "\r\n" + LineText({100, 50}, {200, 0}) + "\r\n";
    for (int k = 0; c.chains > 1 && k < 4; ++k)     // a zigzag of 5 points, drawn
      file += LineText({k * 100.0, 1000.0 + (k % 2) * 80}, {(k + 1) * 100.0, 1000.0 + ((k + 1) % 2) * 80}) + "\r\n";
    WriteExchange(file);
    const Result r = Run({"--kind", "7", Dir()});
    EXPECT_EQ(r.code, 0);
    ASSERT_FALSE(r.errLines.empty());
    EXPECT_EQ(r.errLines[0], c.warning);
  }
}

struct Move {
  double turnDeg, scale, dx, dy;
  bool mirror;
  Pt operator()(Pt p) const {
    const double t = turnDeg * kRadPerDegExact, y = mirror ? -p.y : p.y;
    return {scale * (std::cos(t) * p.x - std::sin(t) * y) + dx, scale * (std::sin(t) * p.x + std::cos(t) * y) + dy};
  }
};

std::string PointsFile(const std::vector<Pt>& p) {
  std::string s = "hq\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n";
  for (std::size_t k = 0; k < p.size(); ++k) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "hp%zu%s %.17g %.17g\r\n", k + 1, k ? "-" : "", p[k].x, p[k].y);
    s += buf;
  }
  return s;
}

TEST_F(BatchChains, ACurveMovedTurnedMirroredAndScaledReopensWithItsOwnSettings) {
  const std::vector<Pt> pts = {{0, 0}, {800, 450}, {1700, -200}, {2600, 600}, {3400, 100}, {4100, 900}, {5000, 300}};
  const Move move{37, 2.5, 15000, -8000, true};
  const struct {
    const char* name;
    std::vector<std::string> settings;
  } kinds[] = {
      {"kind 13 with edited knots and weights", {"--kind", "13", "--knot", "5=4.5", "--knot", "6=7", "--weight", "2=3", "--weight", "4=0.5"}},
      {"kind 1 with a = 0.3 and 25 divisions", {"--kind", "1", "--a", "0.3", "--n", "25"}},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    // The curve as first written, recorded in the history.
    WriteExchange(PointsFile(pts));
    std::vector<std::string> args = k.settings;
    args.push_back(Dir());
    ASSERT_EQ(Run(args).code, 0);
    const auto written = Segments(Lines("JWC_TEMP.TXT"));
    ASSERT_GT(written.size(), 30u);
    // The same curve moved in the drawing and selected: the dialog opens as first written.
    std::vector<Pt> joints;
    for (const auto& s : written) joints.push_back(move({s[0], s[1]}));
    joints.push_back(move({written.back()[2], written.back()[3]}));
    WriteExchange(SelectionFile(joints, 11));
    ASSERT_EQ(Run({"--kind", "5", Dir()}).code, 0);  // the kind last stored differs
    WriteExchange(SelectionFile(joints, 11));
    ASSERT_EQ(Run({Dir()}).code, 0);
    const auto reopened = Segments(Lines("JWC_TEMP.TXT"));
    // A fresh run on the moved points with the same settings.
    TempDir fresh;
    std::vector<Pt> moved;
    for (const Pt p : pts) moved.push_back(move(p));
    WriteBytes(fresh.File("JWC_TEMP.TXT"), PointsFile(moved));
    std::vector<std::string> freshArgs = k.settings;
    freshArgs.push_back(fresh.Path().string());
    ASSERT_EQ(Run(freshArgs).code, 0);
    const auto want = Segments(CrLfLines(ReadBytes(fresh.File("JWC_TEMP.TXT"))));
    ASSERT_EQ(reopened.size(), want.size());
    const double size = 2.5 * 5100;
    for (std::size_t s = 0; s < want.size(); ++s)
      for (int c = 0; c < 4; ++c) ASSERT_NEAR(reopened[s][c], want[s][c], 1e-9 * size) << s;
  }
}

}  // namespace
}  // namespace kq73::test
