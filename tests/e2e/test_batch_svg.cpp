// The pictures of kq73-batch: the caption line, and point labels that share a spot and keep
// off the curve and off each other.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "app/curve_kinds.hpp"
#include "e2e/test_batch_support.hpp"
#include "tools/picture_target.hpp"
#include "tools/svg.hpp"

namespace kq73::test {
namespace {

struct Box {
  double x0, y0, x1, y1;
};

struct Drawing {
  std::vector<std::string> labels;
  std::vector<Box> boxes;                      // of the point labels (not the caption)
  std::vector<std::pair<double, double>> path;  // the curve's vertices; NaN x starts a new run
};

// The points of the arc "A r r 0 0 0 x y" from (x0, y0), every half pixel: a piece of at most
// half a turn, counter-clockwise in the drawing, which is decreasing angles on the picture (y down).
void AddArc(std::vector<std::pair<double, double>>& path, double x0, double y0, double r, double x1, double y1) {
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, half = std::hypot(x1 - x0, y1 - y0) / 2;
  const double off = std::sqrt(std::max(r * r - half * half, 0.0));
  const double nx = half > 0 ? -(y1 - y0) / (2 * half) : 0, ny = half > 0 ? (x1 - x0) / (2 * half) : 0;
  for (const double side : {1.0, -1.0}) {
    const double cx = mx + side * off * nx, cy = my + side * off * ny;
    const double a0 = std::atan2(y0 - cy, x0 - cx);
    const double sweep = std::remainder(a0 - std::atan2(y1 - cy, x1 - cx), 2 * M_PI);
    if (sweep < -1e-9) continue;  // the centre whose short way from start to end runs the wrong way
    const int steps = 1 + static_cast<int>(2 * r * sweep);
    for (int k = 1; k <= steps; ++k) {
      const double a = a0 - sweep * k / steps;
      path.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return;
  }
}

// The labels and the curve of a document as SvgDocument writes them.
Drawing Parse(const std::string& doc) {
  Drawing d;
  const std::regex text(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)" font-family="[^"]*" font-size="14.00"[^>]*>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), text); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    const std::string label = (*it)[3];
    d.labels.push_back(label);
    d.boxes.push_back({x, y - 11, x + 8.0 * static_cast<double>(label.size()), y + 3});
  }
  // The curve: its polylines, and its arcs' path (the control polygon is drawn in another colour).
  const std::regex polyline(R"re(<polyline fill="none" stroke="#1f4e9c"[^>]* points="([^"]*)")re");
  const std::regex pair(R"re(([-0-9.]+),([-0-9.]+))re");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), polyline); it != std::sregex_iterator(); ++it) {
    const std::string points = (*it)[1];
    d.path.push_back({NAN, NAN});
    for (auto q = std::sregex_iterator(points.begin(), points.end(), pair); q != std::sregex_iterator(); ++q)
      d.path.push_back({std::stod((*q)[1]), std::stod((*q)[2])});
  }
  const std::regex arcs(R"re(<path fill="none" stroke="#1f4e9c"[^>]* d="([^"]*)")re");
  const std::regex step(R"re(M([-0-9.]+) ([-0-9.]+)|A([-0-9.]+) [-0-9.]+ 0 0 0 ([-0-9.]+) ([-0-9.]+))re");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), arcs); it != std::sregex_iterator(); ++it) {
    const std::string data = (*it)[1];
    for (auto q = std::sregex_iterator(data.begin(), data.end(), step); q != std::sregex_iterator(); ++q) {
      if ((*q)[1].matched) {
        d.path.push_back({NAN, NAN});
        d.path.push_back({std::stod((*q)[1]), std::stod((*q)[2])});
      } else {
        const auto [x0, y0] = d.path.back();
        AddArc(d.path, x0, y0, std::stod((*q)[3]), std::stod((*q)[4]), std::stod((*q)[5]));
      }
    }
  }
  return d;
}

bool Inside(const Box& b, double x, double y) { return x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1; }

// The first segment of the path that passes through the box, sampled every half pixel.
int SegmentThrough(const Drawing& d, const Box& b) {
  for (std::size_t k = 1; k < d.path.size(); ++k) {
    const auto [x1, y1] = d.path[k - 1];
    const auto [x2, y2] = d.path[k];
    if (std::isnan(x1) || std::isnan(x2)) continue;
    const int steps = 1 + static_cast<int>(2 * std::hypot(x2 - x1, y2 - y1));
    for (int s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      if (Inside(b, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)) return static_cast<int>(k);
    }
  }
  return -1;
}

class BatchSvgKinds : public Batch {};

TEST(BatchSvg, PointsOnOneSpotShareOneLabel) {
  TSvgPicture pic;
  pic.points = {{1, 0, 0}, {2, 100, 0}, {3, 100, 80}, {4, 0, 80}, {5, 0, 0}};
  pic.segments = {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
  const auto labels = [&] {
    std::vector<std::string> l = Parse(SvgDocument(pic)).labels;
    std::sort(l.begin(), l.end());
    return l;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"1=5", "2", "3", "4"}));
  // Three points on one spot, one of them not next to the others.
  pic.points = {{1, 0, 0}, {2, 100, 0}, {3, 0, 0}, {4, 50, 50}, {5, 0, 0}};
  EXPECT_EQ(labels(), (std::vector<std::string>{"1=3=5", "2", "4"}));
}

// The caption names the kind, the points, open or closed, what was written, a for kind 1 only
// and the divisions for the kinds that read them.
TEST(BatchSvg, CaptionNamesKindPointsFigureAndWhatWasWritten) {
  const struct {
    const char* name;
    int kind, points;
    bool closed;
    std::size_t segments, arcs;
    std::vector<std::string> says, saysNot;
  } cases[] = {
      {"cardinal", 1, 5, false, 28, 0, {"5 points, open", "wrote 28 segments", "a = 0.25", "divisions = 12"}, {"arc"}},
      {"arcs", 0, 5, true, 0, 2, {"5 points, closed", "wrote 2 arcs"}, {"a =", "divisions", "segment"}},
      {"one of each", 0, 4, false, 1, 1, {"4 points, open", "wrote 1 segment and 1 arc"}, {"a ="}},
      {"bezier", 5, 2, false, 12, 0, {"2 points, open", "wrote 12 segments", "divisions = 12"}, {"a ="}},
      {"nothing", 7, 3, false, 0, 0, {"3 points, open", "wrote 0 segments"}, {"a ="}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunCheck check;
    check.kind = c.kind;
    check.pointCount = c.points;
    check.closed = c.closed;
    check.kindReadsA = c.kind == kCardinalKind;
    check.kindReadsN = c.kind != kArcKind;
    check.aUsed = 0.25;
    check.nUsed = 12;
    const std::string line = CurveCaptionLine(check, c.segments, c.arcs);
    EXPECT_EQ(line.rfind(std::to_string(c.kind) + " " + U16ToUtf8(CurveCaption(c.kind)), 0), 0u) << line;
    for (const std::string& w : c.says) EXPECT_NE(line.find(w), std::string::npos) << line << " / " << w;
    for (const std::string& w : c.saysNot) EXPECT_EQ(line.find(w), std::string::npos) << line << " / " << w;
  }
  TSvgPicture pic;
  pic.caption = "a <b> & \"c\"";
  const std::string doc = SvgDocument(pic);
  EXPECT_NE(doc.find(">a &lt;b&gt; &amp; &quot;c&quot;</text>"), std::string::npos) << doc;
  pic.caption.clear();
  EXPECT_EQ(SvgDocument(pic).find("<text"), std::string::npos);
}

// --svg draws the control polygon of the kinds the preview draws it for, and a picture of
// nothing says why in a line under the caption.
TEST_F(BatchSvgKinds, ControlPolygonAndWhyNothingIsDrawn) {
  const struct {
    const char* name;
    std::string exchange;
    std::vector<std::string> args;
    bool polygon;
    std::string note;  // empty: none
  } cases[] = {
      {"bezier", ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}}), {"--kind", "3"}, true, ""},
      {"b-spline", ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}}), {"--kind", "7"}, true, ""},
      {"cardinal", ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}}), {"--kind", "1"}, false, ""},
      {"too few", ExchangeFile({{1, 0, 0}, {2, 10, 10}}), {"--kind", "7"}, true,
       "Nothing was drawn: kind 7 needs at least 4 points, the exchange file has 2"},
      {"no point 1", ExchangeFile({{2, 0, 0}, {3, 10, 10}}), {"--kind", "1"}, false,
       "Nothing was drawn: the indicated points do not begin with point 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(c.exchange);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--svg", Aux("p.svg"), Dir()});
    ASSERT_EQ(Run(args).code, 0);
    const std::string doc = ReadBytes(aux.File("p.svg"));
    EXPECT_EQ(doc.find("stroke-dasharray") != std::string::npos, c.polygon);
    if (c.note.empty()) {
      EXPECT_EQ(doc.find("Nothing was drawn"), std::string::npos);
    } else {
      EXPECT_NE(doc.find(">" + c.note + "</text>"), std::string::npos) << doc;
    }
  }
}

// Every kind on the open and the closed figure of the README's pictures: no label lies on
// the curve or on another label, and the closed figure's first point is labelled "1=N".

TEST_F(BatchSvgKinds, LabelsKeepOffTheCurveAndEachOther) {
  for (const char* figure : {"JWC_TEMP.TXT", "closed.txt"}) {
    for (int kind = 0; kind < kCurveKindCount; ++kind) {
      SCOPED_TRACE(std::string(figure) + " kind " + std::to_string(kind));
      WriteExchange(ReadBytes(std::filesystem::path(KQ73_EXAMPLES) / "pictures" / figure));
      ASSERT_EQ(Run({"--kind", std::to_string(kind), "--svg", Aux("p.svg"), Dir()}).code, 0);
      const std::string doc = ReadBytes(aux.File("p.svg"));
      EXPECT_NE(doc.find(">" + std::to_string(kind) + " " + U16ToUtf8(CurveCaption(kind))), std::string::npos);
      const Drawing d = Parse(doc);
      ASSERT_FALSE(d.path.empty());
      if (std::string(figure) == "closed.txt") {
        ASSERT_FALSE(d.labels.empty());
        EXPECT_EQ(d.labels[0].rfind("1=", 0), 0u) << d.labels[0];
      }
      for (std::size_t i = 0; i < d.boxes.size(); ++i) {
        EXPECT_EQ(SegmentThrough(d, d.boxes[i]), -1) << "label " << d.labels[i] << " lies on the curve";
        for (std::size_t j = 0; j < i; ++j) {
          const Box &a = d.boxes[i], &b = d.boxes[j];
          EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
              << "labels " << d.labels[i] << " and " << d.labels[j] << " overlap";
        }
      }
    }
  }
}

// A link to the exchange file put at the picture's name after the check never lets the
// picture replace the exchange file.
TEST_F(BatchSvgKinds, PictureNeverReplacesTheExchangeFileThroughALinkSwappedIn) {
  WriteExchange("the exchange file");
  TPictureTarget target;
  ASSERT_FALSE(target.Reserve("--svg", Aux("p.svg"), {{"the exchange file", dir.File("JWC_TEMP.TXT").string()}}));
  std::filesystem::remove(aux.File("p.svg"));
  std::filesystem::create_symlink(dir.File("JWC_TEMP.TXT"), aux.File("p.svg"));
  EXPECT_NE(target.Write("<svg/>"), platform::FileStatus::Ok);
  EXPECT_EQ(ReadBytes(dir.File("JWC_TEMP.TXT")), "the exchange file");
}

// A picture that cannot be written after the exchange file was saved (here a file size limit
// that the picture passes): exit 1, a line saying the exchange file was written, and the
// picture that the run created is gone.
TEST_F(BatchSvgKinds, PictureFailureAfterTheSaveSaysTheExchangeFileWasWritten) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  const Result r = Run({"--kind", "1", "--n", "2", "--svg", Aux("p.svg"), Dir()}, "", "", "ulimit -f 2 && ");
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.errLines.size(), 1u);
  EXPECT_EQ(r.errLines[0].rfind("kq73-batch: the exchange file was written to " + Dir() + "/JWC_TEMP.TXT, but could not write the picture", 0), 0u)
      << r.errLines[0];
  EXPECT_EQ(Lines("JWC_TEMP.TXT").at(0), "hd");
  EXPECT_FALSE(std::filesystem::exists(aux.File("p.svg")));
}

}  // namespace
}  // namespace kq73::test
