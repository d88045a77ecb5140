// kq73-batch on a range selection (a file with selected entities and no indicated points):
// OK answers "hd" and everything selected that did not become a curve comes back as it was;
// Cancel, and an OK refused because an entity cannot be written back, leave the bytes.
#include <algorithm>

#include "e2e/test_batch_support.hpp"
#include "exchange/jgdata.hpp"

namespace kq73::test {
namespace {

// The model of an exchange file's bytes, read knowing the drawing's text types of `like`.
void ReadModel(const std::string& bytes, TJGdata& g, const TJGdata* like = nullptr) {
  if (like) g.Mojisyu = like->Mojisyu;
  g.LoadBytes(bytes);
}

TEST_F(Batch, SelectionOkAnswersHdAndTheTextAndCircleComeBackAsTheyWere) {
  const std::string input = FixtureBytes("selection-cp932.txt");
  WriteExchange(input);
  const Result r = Run({"--kind", "11", Dir()});
  EXPECT_EQ(r.code, 0);
  const auto lines = Lines("JWC_TEMP.TXT");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "hd");
  TJGdata in, out;
  ReadModel(input, in);
  ReadModel(ReadBytes(dir.File("JWC_TEMP.TXT")), out, &in);
  ASSERT_EQ(in.EntCircN, 1);
  ASSERT_EQ(in.EntTextN, 1);
  ASSERT_EQ(out.EntCircN, 1);
  ASSERT_EQ(out.EntTextN, 1);
  const TJwwEntCircle &c0 = in.EntCirc[0], &c1 = out.EntCirc[0];
  EXPECT_EQ((std::vector<double>{c1.cx, c1.cy, c1.cr}), (std::vector<double>{c0.cx, c0.cy, c0.cr}));
  EXPECT_EQ((std::vector<int>{c1.att.LGrp, c1.att.Lay, c1.att.Col, c1.att.Ltp, c1.att.Wid}),
            (std::vector<int>{0, 1, 3, 1, 1}));
  const TJwwEntText &t0 = in.EntText[0], &t1 = out.EntText[0];
  EXPECT_EQ(t1.st, t0.st);
  EXPECT_EQ(t1.st, u"曲線の例");
  EXPECT_EQ((std::vector<int>{t1.cn, t1.att.Col, t1.att.Lay}), (std::vector<int>{t0.cn, t0.att.Col, t0.att.Lay}));
  EXPECT_EQ((std::vector<double>{t1.x1, t1.y1, t1.x2, t1.y2}), (std::vector<double>{t0.x1, t0.y1, t0.x2, t0.y2}));
}

TEST_F(Batch, SelectionCancelLeavesTheBytes) {
  const std::string input = FixtureBytes("selection-cp932.txt");
  WriteExchange(input);
  const Result r = Run({"--kind", "11", "--cancel", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), input);
}

// A block reference cannot be drawn again from the file: OK is refused, the file keeps its
// bytes (Jw_cad changes nothing) and the warning says which entity and why.
TEST_F(Batch, SelectionWithABlockRefusesOkAndLeavesTheBytes) {
  std::string input = FixtureBytes("selection-cp932.txt");
  input += "BL 250 -1500 \"door\r\n";
  WriteExchange(input);
  const Result r = Run({"--kind", "11", Dir()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), input);
  const bool said = std::any_of(r.errLines.begin(), r.errLines.end(), [](const std::string& l) {
    return l.find("warning: the 1st block of the selection (at 250, -1500) cannot be written back") != std::string::npos;
  });
  EXPECT_TRUE(said) << ::testing::PrintToString(r.errLines);
}

}  // namespace
}  // namespace kq73::test
