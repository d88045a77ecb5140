// kq73-batch's point options on the six points of examples/wave: the curve goes through the
// edited points, edits apply in the order given, and a point that does not exist writes nothing.
#include <algorithm>
#include <cmath>

#include "e2e/test_batch_support.hpp"
#include "support/curve_support.hpp"

namespace kq73::test {
namespace {

const std::vector<TPoint> kWave = {{0, 0}, {8000, 12000}, {16000, 3000}, {24000, 15000}, {32000, 1000}, {40000, 10000}};

std::string WaveBytes() { return ReadBytes(std::filesystem::path(KQ73_EXAMPLES) / "wave" / "JWC_TEMP.TXT"); }

std::vector<Seg> WrittenLines(const std::vector<std::string>& lines) {
  TJGdata parsed;
  for (const std::string& l : lines) parsed.SendMem(Utf8ToU16(l));
  return WrittenSegments(parsed);
}

// Whether the polyline of segments passes through p (a segment end within the file's digits).
bool PassesThrough(const std::vector<Seg>& segs, TPoint p) {
  return std::any_of(segs.begin(), segs.end(), [p](const Seg& s) {
    return (std::fabs(s.x1 - p.x) < 1e-9 && std::fabs(s.y1 - p.y) < 1e-9) ||
           (std::fabs(s.x2 - p.x) < 1e-9 && std::fabs(s.y2 - p.y) < 1e-9);
  });
}

class BatchPoints : public Batch {
 protected:
  std::vector<Seg> RunWave(const std::vector<std::string>& options, const std::string& bytes = WaveBytes()) {
    WriteExchange(bytes);
    std::vector<std::string> args = {"--kind", "1"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(Dir());
    last = Run(args);
    EXPECT_EQ(last.code, 0);
    return WrittenLines(Lines("JWC_TEMP.TXT"));
  }
  Result last;
};

TEST_F(BatchPoints, MovedPointIsOnTheCurveWithTheOthers) {
  const std::vector<Seg> segs = RunWave({"--move-point", "3=16000,6000"});
  std::vector<TPoint> expected = kWave;
  expected[2] = {16000, 6000};
  for (const TPoint& p : expected) EXPECT_TRUE(PassesThrough(segs, p)) << p.x << " " << p.y;
  EXPECT_FALSE(PassesThrough(segs, kWave[2]));
  EXPECT_EQ(segs.size(), 5u * 7);
  EXPECT_NE(std::find(last.errLines.begin(), last.errLines.end(), "kq73-batch: warning: points edited: 1 moved, 0 added, 0 deleted"),
            last.errLines.end());
}

TEST_F(BatchPoints, DeletedPointLeavesACurveThroughTheOtherFive) {
  const std::vector<Seg> segs = RunWave({"--delete-point", "2"});
  for (std::size_t k = 0; k < kWave.size(); ++k) EXPECT_EQ(PassesThrough(segs, kWave[k]), k != 1) << "point " << k + 1;
  EXPECT_EQ(segs.size(), 4u * 7);
}

TEST_F(BatchPoints, CloseMeetsAtPointOneAndOpenEndsAtTheLastDistinctPoint) {
  const std::vector<Seg> closed = RunWave({"--close"});
  ASSERT_EQ(closed.size(), 6u * 7);
  EXPECT_EQ(closed.front().x1, 0);
  EXPECT_EQ(closed.front().y1, 0);
  EXPECT_NEAR(closed.back().x2, 0, 1e-9);
  EXPECT_NEAR(closed.back().y2, 0, 1e-9);

  const std::string closedFile = WaveBytes() + "hp7- 0 0\r\n";
  const std::vector<Seg> reopened = RunWave({"--open"}, closedFile);
  ASSERT_EQ(reopened.size(), 5u * 7);
  EXPECT_NEAR(reopened.back().x2, 40000, 1e-9);
  EXPECT_NEAR(reopened.back().y2, 10000, 1e-9);
}

TEST_F(BatchPoints, EditsApplyInTheOrderGiven) {
  const std::vector<Seg> plain = RunWave({});
  const std::vector<Seg> undone = RunWave({"--insert-point", "2=4000,6000", "--delete-point", "2"});
  ExpectSegmentsNear(undone, plain, 0);
  const std::vector<Seg> ends = RunWave({"--insert-point", "1=-8000,5000", "--insert-point", "8=48000,0"});
  ASSERT_EQ(ends.size(), 7u * 7);
  EXPECT_EQ(ends.front().x1, -8000);
  EXPECT_NEAR(ends.back().x2, 48000, 1e-9);
}

TEST_F(BatchPoints, APointThatDoesNotExistWritesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"move point 9", {"--move-point", "9=0,0"}, "--move-point 9=0,0: the figure has points 1 to 6"},
      {"delete point 7", {"--delete-point", "7"}, "--delete-point 7: the figure has points 1 to 6"},
      {"insert point 8", {"--insert-point", "8=1,1"}, "--insert-point 8=1,1: a new point is numbered 1 to 7"},
      {"a later edit fails", {"--delete-point", "1", "--move-point", "6=0,0"}, "the figure has points 1 to 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = WaveBytes();
    WriteExchange(before);
    std::vector<std::string> args = {"--kind", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(Dir());
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("kq73.dat"))) << "no settings written";
    ASSERT_FALSE(r.errLines.empty());
    EXPECT_NE(r.errLines.back().find(c.says), std::string::npos) << r.errLines.back();
  }
}

TEST_F(BatchPoints, MalformedPointOptionsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--move-point", "3=a,1"}, {"--move-point", "3=1"}, {"--insert-point", "0=1,1"}, {"--delete-point", "x"},
           {"--move-point", "3=inf,1"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    WriteExchange(WaveBytes());
    std::vector<std::string> a = args;
    a.push_back(Dir());
    EXPECT_EQ(Run(a).code, 2);
  }
}

}  // namespace
}  // namespace kq73::test
