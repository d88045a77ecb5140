// The exchange file kq73-batch writes, byte for byte, against golden files made by the verified
// curve kinds (each kind is also checked against an independent evaluation in tests/curves).
// Any change to the number texts, the line layout, the curve loops or the save shows up here,
// so speed work on those paths cannot change the output unnoticed.
// After a deliberate change of output, rewrite the golden files with
//   KQ73_UPDATE_GOLDEN=1 test_app --gtest_filter='GoldenOutput*'
// and review their diff.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form_fixture.hpp"

namespace kq73::test {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  const char* input;  // file under fixtures/golden: the exchange file Jw_cad wrote
  int kind;
  const char* n;  // divisions per span, as typed
};

fs::path GoldenDir() { return fs::path(KQ73_FIXTURES) / "golden"; }

std::string GoldenName(const GoldenCase& c) {
  char kind[16];
  std::snprintf(kind, sizeof kind, "%02d", c.kind);
  return std::string(c.input) + "-kind" + kind + "-n" + c.n;
}

// Runs kq73-batch with the arguments; its exit code, or -1 when it did not exit normally.
int RunBatch(const std::vector<std::string>& args) {
  std::string cmd = "'" KQ73_BATCH "'";
  for (const std::string& a : args) cmd += " '" + a + "'";  // no argument here holds a quote
  cmd += " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// "" when equal; otherwise where the two files part, with both lines.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto a = CrLfLines(expected);
  const auto b = CrLfLines(actual);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return "line " + std::to_string(i + 1) + ": expected \"" + a[i] + "\", got \"" + b[i] + "\"";
  }
  if (a.size() != b.size())
    return "expected " + std::to_string(a.size()) + " lines, got " + std::to_string(b.size());
  return "same lines, different bytes (line ends or byte-order mark)";
}

class GoldenOutput : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenOutput, WritesTheGoldenFileByteForByte) {
  const GoldenCase& c = GetParam();
  const fs::path input = GoldenDir() / (std::string("input-") + c.input + ".txt");
  const fs::path golden = GoldenDir() / (GoldenName(c) + ".txt");
  ASSERT_TRUE(fs::exists(input)) << "missing fixture " << input;

  TempDir dir;
  WriteBytes(dir.File("JWC_TEMP.TXT"), ReadBytes(input));
  ASSERT_EQ(RunBatch({"--kind", std::to_string(c.kind), "--n", c.n, dir.Path().string()}), 0);
  const std::string actual = ReadBytes(dir.File("JWC_TEMP.TXT"));

  if (std::getenv("KQ73_UPDATE_GOLDEN") != nullptr) {
    WriteBytes(golden, actual);
    GTEST_SKIP() << "rewrote " << golden;
  }
  ASSERT_TRUE(fs::exists(golden)) << "missing golden file " << golden;
  const std::string expected = ReadBytes(golden);
  EXPECT_TRUE(actual == expected) << golden.filename().string() << ": " << FirstDifference(expected, actual);
}

// Every kind on an open and on a closed figure with a few divisions, and the kinds of the
// heaviest run on its own 99 points.
std::vector<GoldenCase> AllCases() {
  std::vector<GoldenCase> cases;
  for (const char* input : {"open", "closed"}) {
    for (int kind = 0; kind <= 13; ++kind) cases.push_back({input, kind, "5"});
  }
  for (int kind : {7, 10, 11, 13}) cases.push_back({"road99", kind, "2"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Batch, GoldenOutput, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           std::string name = GoldenName(info.param);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace kq73::test
