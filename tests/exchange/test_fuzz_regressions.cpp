// Inputs found by fuzzing, each reduced to the smallest file that showed the fault, with the
// behaviour the tool now has for it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {
namespace {

// The file bytes written when every entity of `file` is written back with its own attributes.
std::string WrittenBack(const std::string& file, bool blocks) {
  TJGdata g;
  g.LoadBytes(file);
  g.S_Init();
  if (blocks)
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  else
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  return g.OutputBytes();
}

// The attribute flags of a shape the writer rejects were written anyway and went to the
// entity after it. Now they are written only with their shape.
TEST(FuzzRegressions, FlagsOfARejectedShapeDoNotPassToTheNextEntity) {
  struct Case {
    const char* name;
    std::string file;
    bool blocks;
  };
  const Case cases[] = {
      {"circle of no radius", "z1\r\nci 0 0 0\r\nci 0 0 5\r\n", false},
      {"line of no length", "z2\r\n1 1 1 1\r\nci 0 0 5\r\n", false},
      {"line of no length in a curve group", "pl\r\nz2\r\n1 1 1 1\r\n0 0 5 5\r\n", true},
      {"text without characters", "z3\r\nch 0 0 1 0 \"\r\nci 0 0 5\r\n", false},
      {"dimension of no length", "msg\r\n0 0 0 0\r\nz4\r\ncs 0 0 1 0 x\r\nci 0 0 5\r\n", false},
      {"three-point solid with two equal corners", "lc10 1\r\nz5\r\nsl 0 0 1e-11 0 5 5\r\nci 0 0 5\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = WrittenBack(c.file, c.blocks);
    EXPECT_EQ(out.find('z'), std::string::npos) << out;
    TJGdata back;
    back.LoadBytes(out);
    ASSERT_EQ(back.EntN, 1) << out;
    const TJwwEntNo e = back.EntNo[0];
    EXPECT_EQ(e.yn == kEntCirc ? back.EntCirc[0].att.Attr : back.EntLine[0].att.Attr, 0) << out;
  }
}

TEST(FuzzRegressions, FlagsOfAWrittenShapeStayWithIt) {
  const std::string out = WrittenBack("z1\r\nz4\r\nci 0 0 0\r\nz2\r\nci 0 0 5\r\n", false);
  EXPECT_NE(out.find("z2\r\nci 0 0 5\r\n"), std::string::npos) << out;
  TJGdata back;
  back.LoadBytes(out);
  ASSERT_EQ(back.EntCircN, 1) << out;
  EXPECT_EQ(back.EntCirc[0].att.Attr, 2);
}

// The largest doubles were written rounded up to 1.79769313486232E308, a number beyond the
// range of a double, which reads back as 0. They are now written rounded down.
TEST(FuzzRegressions, LargestNumbersAreWrittenWithinTheRangeOfADouble) {
  struct Case {
    const char* name;
    std::string file;
    double value;  // the line's end x, or the circle's radius
  };
  const Case cases[] = {
      {"largest double", "0 0 1.7976931348623157e308 0\r\n", DBL_MAX},
      {"its negative", "0 0 -1.7976931348623157e308 0\r\n", -DBL_MAX},
      {"above the last fifteen-digit number", "ci 0 0 1.7976931348623155e308\r\n",
       1.7976931348623155e308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = WrittenBack(c.file, false);
    EXPECT_NE(out.find("1.79769313486231E308"), std::string::npos) << out;
    TJGdata back;
    back.LoadBytes(out);
    ASSERT_EQ(back.EntN, 1) << out;
    const double v = back.EntLineN == 1 ? back.EntLine[0].x2 : back.EntCirc[0].cr;
    EXPECT_LE(std::fabs(v - c.value), kRoundTripRelTol * std::fabs(c.value)) << out;
  }
}

}  // namespace
}  // namespace kq73
