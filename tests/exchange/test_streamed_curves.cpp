// A streamed save formats its segment lines in blocks on two threads: the file it writes holds
// exactly the bytes of the same curve formatted in turn into the whole buffer, whatever the
// kind, the size (one block, several, more than the save holds at once), the encoding and the
// lines between the segments (polyline blocks, arcs, texts). CI also runs it under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/curve_kinds.hpp"
#include "curves/curves.hpp"
#include "curves/draw_curve.hpp"
#include "exchange/jgdata.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Segments along a zigzag with an arc after every seventh: the lines between segments that a
// block holds in order. (The texts around the curve are not ASCII: the block goes before them.)
void MixedShapes(const TFigure&, const TCurveParams& p, TCurveSink& sink) {
  double x = 0, y = 0;
  for (int i = 1; i <= p.Crv_n; ++i) {
    const double nx = i * 0.37, ny = 40 * ((i % 13) - 6.5) / 3.0;
    sink.Line(x, y, nx, ny);
    if (i % 7 == 0) sink.Arc(nx, ny, 1.5 + i % 5, 10.0 * (i % 36), 10.0 * (i % 36) + 90);
    x = nx, y = ny;
  }
}

struct Case {
  const char* name;
  TCurveRoutine routine;
  int divisions;
  bool block;  // written as one polyline block ("pl" ... "#")
  bool utf8;
};

// The bytes of the curve written into the whole buffer (no save) and streamed into a file.
struct Written {
  std::string whole, streamed;
};

Written Write(const Case& c, const fs::path& dir) {
  const std::u16string input = Utf8ToU16((fs::path(KQ73_FIXTURES) / "golden" / "input-road99.txt").string());
  const std::u16string fn = Utf8ToU16((dir / "JWC_TEMP.TXT").string());
  Written w;
  for (const bool stream : {false, true}) {
    TJGdata JG;
    EXPECT_TRUE(JG.OpenTempFile(input));
    JG.MojiCode = c.utf8;
    if (stream) {
      EXPECT_TRUE(JG.BeginSave(fn));
    }
    JG.SendMem(u"hd");
    JG.SendMem(u"h#曲線");
    const TCurveParams params{c.divisions, 0.5, nullptr};
    if (c.block) {
      TBlockWriterSink sink(JG);
      DrawCurveAnyDivisions(c.routine, IndicatedPoints(JG), params, sink);
      sink.Finish();
    } else {
      TWriterSink sink(JG);
      DrawCurveAnyDivisions(c.routine, IndicatedPoints(JG), params, sink);
    }
    JG.SendMem(u"h#終");
    if (stream) {
      EXPECT_TRUE(JG.SaveTempFile(fn));
      w.streamed = ReadAll(dir / "JWC_TEMP.TXT");
    } else {
      w.whole = JG.OutputBytes();
    }
  }
  return w;
}

TEST(StreamedCurves, WriteTheBytesOfTheWholeBuffer) {
  const Case cases[] = {
      {"uniform B-spline, one division", FindCurveKind(7)->routine, 1, false, false},
      {"uniform B-spline, more blocks than the save holds", FindCurveKind(7)->routine, 450, false, true},
      {"non-uniform B-spline, a few blocks, polyline block", FindCurveKind(10)->routine, 120, true, false},
      {"parametric spline, within one block", FindCurveKind(11)->routine, 9, true, true},
      {"parametric spline, several blocks", FindCurveKind(11)->routine, 200, false, false},
      {"NURBS, several blocks, polyline block", FindCurveKind(13)->routine, 200, true, true},
      {"segments with arcs and texts between them", MixedShapes, 70000, false, false},
      {"the same as a polyline block, UTF-8", MixedShapes, 70000, true, true},
  };
  std::string tmpl = (fs::temp_directory_path() / "kq73-streamed-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Written w = Write(c, dir);
    EXPECT_GT(w.whole.size(), 100u);
    EXPECT_TRUE(w.streamed == w.whole) << "streamed " << w.streamed.size() << " bytes, whole " << w.whole.size();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kq73
