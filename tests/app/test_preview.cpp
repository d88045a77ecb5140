// The dialog's preview: it receives exactly the segments and arcs OK writes, merges them into
// few polyline points without moving any point more than a pixel, fits a finite frame, shows
// the control polygon of the kinds with control points, and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form_fixture.hpp"
#include "app/preview.hpp"
#include "support/curve_support.hpp"
#include "exchange/writer_line.hpp"
#include "tools/preview_svg.hpp"

namespace kq73::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPaneW = 360, kPaneH = 366;  // the pane at 96 dpi
// Rounding allowance when a pixel distance is compared with its bound (pixels).
constexpr double kPixelSlack = 1e-9;

fs::path Fixture(const std::string& rel) { return fs::path(KQ73_FIXTURES) / rel; }
fs::path Example(const std::string& rel) { return fs::path(KQ73_FIXTURES).parent_path().parent_path() / "examples" / rel; }

// Records every shape, formatted as the exchange writer formats the line it writes.
class TLineRecorder final : public TCurveSink {
 public:
  std::vector<std::string> lines;
  std::vector<TPoint> ends;  // both ends of every segment, in order
  bool format = true;        // false: only the ends are kept

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    if (format) lines.emplace_back(writer::AsciiLine().Flt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2).View());
    ends.push_back({x1, y1});
    ends.push_back({x2, y2});
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    lines.emplace_back(writer::AsciiLine()
                           .Put("ci")
                           .SpFlt(cx)
                           .SpFlt(cy)
                           .SpFlt(r)
                           .SpFlt(sa)
                           .SpFlt(ea)
                           .SpFlt(kCircleRatio)
                           .SpFlt(kNoTilt)
                           .View());
  }
};

// The input as the dialog's view holds it (what TForm1 hands to the preview).
TRunInput InputOf(const FakeView& v, const TForm1& f) {
  TRunInput in;
  in.figures = {IndicatedPoints(*f.JG)};
  in.kind = v.radio;
  in.aText = v.edits[0];
  in.nText = v.edits[1];
  in.knots = v.grids[0].cells;
  in.weights = v.grids[1].cells;
  in.tolerance = v.checks[static_cast<int>(TCheckBox::Tolerance)];
  in.tolText = v.edits[kEditTolerance];
  in.arcs = v.checks[static_cast<int>(TCheckBox::Arcs)];
  return in;
}

void ExpectAllFinite(const TPreview& p) {
  for (const auto& q : p.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << "point " << q.no;
  for (const TPoint& q : p.controlPolygon) EXPECT_TRUE(IsFinitePoint(q));
  for (const auto& line : p.polylines)
    for (const TPoint& q : line) ASSERT_TRUE(IsFinitePoint(q) && IsFinitePoint(p.frame.ToPixel(q)));
  for (const auto& a : p.arcs) EXPECT_TRUE(std::isfinite(a.cx + a.cy + a.r + a.sa + a.ea));
  EXPECT_TRUE(std::isfinite(p.frame.x0) && std::isfinite(p.frame.y1) && std::isfinite(p.frame.left) &&
              std::isfinite(p.frame.top));
  EXPECT_TRUE(std::isfinite(p.frame.scale) && p.frame.scale > 0) << p.frame.scale;
}

// ---------------------------------------------------------------------------------------
// Preview = file: for every kind on open and closed figures, the shapes the preview receives,
// formatted as the writer formats them, are the curve lines OK writes, one for one, in order.

struct FileCase {
  std::string name;
  fs::path input;
  int kind;
  std::u16string a = u"0.5", n = u"5";
  std::map<int, std::u16string> knots, weights;  // cells typed into row 1 of the grids
  // 許容差 checked with this text in its box (none: off), and 円弧で近似.
  std::optional<std::u16string> tolerance = std::nullopt;
  bool arcs = false;
  bool curveAttribute = false;
};

std::vector<FileCase> FileCases() {
  const std::pair<const char*, fs::path> inputs[] = {
      {"picturesOpen", Example("pictures/JWC_TEMP.TXT")},
      {"picturesClosed", Example("pictures/closed.txt")},
      {"goldenOpen", Fixture("golden/input-open.txt")},
      {"goldenClosed", Fixture("golden/input-closed.txt")},
  };
  std::vector<FileCase> out;
  for (const auto& [name, path] : inputs)
    for (int kind = 0; kind < kCurveKindCount; ++kind)
      out.push_back({std::string(name) + "_kind" + std::to_string(kind), path, kind, u"0.5", u"5", {}, {}});
  // The values the dialog reads, as OK corrects them, and edited NURBS grids: a closed figure
  // whose first weight differs from the closing point's (OK copies w0 over it first), a weight
  // of 0, decreasing knots, full-width digits.
  // Within a tolerance, as segments and as arcs: the same fitted shapes in the file.
  for (const auto& [name, path] : inputs)
    for (int kind = 0; kind < kCurveKindCount; ++kind)
      for (const bool arcs : {false, true})
        out.push_back({std::string(name) + "_kind" + std::to_string(kind) + (arcs ? "_arcs" : "_tolerance"), path,
                       kind, u"0.5", u"5", {}, {}, u"0.5", arcs});
  // A tolerance OK corrects, and the curve attribute (a polyline block of the fitted segments;
  // with arcs none).
  out.push_back({"toleranceUnreadable", Example("pictures/JWC_TEMP.TXT"), 9, u"0.5", u"5", {}, {}, u"abc", false});
  out.push_back({"toleranceTooFine", Example("pictures/closed.txt"), 6, u"0.5", u"5", {}, {}, u"1e-30", false});
  out.push_back({"toleranceBlock", Example("pictures/closed.txt"), 11, u"0.5", u"5", {}, {}, u"0.2", false, true});
  out.push_back({"arcsNoBlock", Example("pictures/JWC_TEMP.TXT"), 11, u"0.5", u"5", {}, {}, u"0.2", true, true});
  out.push_back({"cardinalA03", Example("pictures/JWC_TEMP.TXT"), 1, u"0.3", u"9", {}, {}});
  out.push_back({"cardinalAOutOfRange", Example("pictures/closed.txt"), 1, u"1.5", u"４", {}, {}});
  out.push_back({"divisionsUnreadable", Example("pictures/JWC_TEMP.TXT"), 10, u"0.5", u"abc", {}, {}});
  out.push_back({"road99", Fixture("golden/input-road99.txt"), 11, u"0.5", u"2", {}, {}});
  out.push_back({"nurbsClosedW0", Example("pictures/closed.txt"), 13, u"0.5", u"6", {}, {{0, u"３"}, {2, u"0.5"}}});
  out.push_back({"nurbsOpenEdited", Example("pictures/JWC_TEMP.TXT"), 13, u"0.5", u"6", {{3, u"2.5"}, {5, u"4"}},
                 {{1, u"0"}, {4, u"2.5"}}});
  return out;
}

class PreviewEqualsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(PreviewEqualsFile, ReceivesExactlyTheLinesOkWrites) {
  const FileCase& c = GetParam();
  ASSERT_TRUE(fs::exists(c.input)) << "missing fixture " << c.input;
  TempDir dir;
  WriteBytes(dir.File("JWC_TEMP.TXT"), ReadBytes(c.input));
  FakeView view;
  TForm1 form(view, dir.U16("kq73.exe"));
  view.form = &form;
  form.FormShow();
  view.radio = c.kind;
  view.edits[0] = c.a;
  view.edits[1] = c.n;
  for (const auto& [col, text] : c.knots) view.grids[0].cells.at(col) = text;
  for (const auto& [col, text] : c.weights) view.grids[1].cells.at(col) = text;
  view.checks[static_cast<int>(TCheckBox::Tolerance)] = c.tolerance.has_value();
  view.edits[kEditTolerance] = c.tolerance.value_or(u"1");
  view.checks[static_cast<int>(TCheckBox::Arcs)] = c.arcs;
  view.checks[static_cast<int>(TCheckBox::CurveAttribute)] = c.curveAttribute;

  TLineRecorder rec;
  TPreview p;
  BuildPreview(InputOf(view, form), kPaneW, kPaneH, p, &rec);
  form.InputChanged();  // the dialog's own preview of the same input
  const std::int64_t dialogSegments = form.Preview.segmentCount, dialogArcs = form.Preview.arcCount;

  form.Button1Click();  // OK: the curve goes into the exchange file
  ASSERT_TRUE(form.TempFileSaved);
  std::vector<std::string> file = CrLfLines(ReadBytes(dir.File("JWC_TEMP.TXT")));
  // The curve's lines are the file's last lines: after the leading commands and attributes.
  const auto firstCurve = std::find_if(file.begin(), file.end(), [](const std::string& l) {
    return l.rfind("ci ", 0) == 0 || (!l.empty() && (std::isdigit(static_cast<unsigned char>(l[0])) || l[0] == '-'));
  });
  std::vector<std::string> written(firstCurve, file.end());
  // A polyline block's frame ("pl", "#") is the writer's; its lines are the curve's.
  std::erase_if(written, [](const std::string& l) { return l == "pl" || l == "#"; });

  ASSERT_EQ(rec.lines.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(rec.lines[i], written[i]) << "curve line " << i;
  const std::int64_t arcs = std::count_if(written.begin(), written.end(), [](const std::string& l) { return l.rfind("ci ", 0) == 0; });
  EXPECT_EQ(p.arcCount, arcs);
  EXPECT_EQ(p.segmentCount, static_cast<std::int64_t>(written.size()) - arcs);
  EXPECT_EQ(dialogSegments, p.segmentCount);
  EXPECT_EQ(dialogArcs, p.arcCount);
  EXPECT_GT(written.size(), 0u) << "every case draws something";
  ExpectAllFinite(p);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PreviewEqualsFile, ::testing::ValuesIn(FileCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Merging.

// The 99 points of the winding road (tests/fixtures/golden/input-road99.txt).
void ReadRoad(TJGdata& JG) {
  ASSERT_TRUE(JG.OpenTempFile(Utf8ToU16(Fixture("golden/input-road99.txt").string())));
  ASSERT_EQ(CountPoints(JG), 99);
}

// Pixel distance from q to the segment a-b.
double DistToSegment(TPoint q, TPoint a, TPoint b) {
  const double vx = b.x - a.x, vy = b.y - a.y, wx = q.x - a.x, wy = q.y - a.y;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? (wx * vx + wy * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(wx - t * vx, wy - t * vy);
}

// Largest pixel distance from any of the points to the nearest drawn polyline segment, found
// through a grid of square cells over the pane, each holding the segments that pass within a
// pixel of it.
double MaxPixelDistance(const TPreview& p, const std::vector<TPoint>& pts) {
  constexpr double kCell = 4;  // pixels
  const int cols = static_cast<int>(p.width / kCell) + 1, rows = static_cast<int>(p.height / kCell) + 1;
  auto cellOf = [&](double v, int n) { return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, n - 1); };
  std::vector<std::vector<std::pair<TPoint, TPoint>>> grid(static_cast<std::size_t>(cols) * rows);
  for (const auto& line : p.polylines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const TPoint a = p.frame.ToPixel(line[i == 0 ? 0 : i - 1]), b = p.frame.ToPixel(line[i]);
      if (i == 0 && line.size() > 1) continue;
      for (int gx = cellOf(std::min(a.x, b.x) - 1, cols); gx <= cellOf(std::max(a.x, b.x) + 1, cols); ++gx)
        for (int gy = cellOf(std::min(a.y, b.y) - 1, rows); gy <= cellOf(std::max(a.y, b.y) + 1, rows); ++gy)
          grid[static_cast<std::size_t>(gy) * cols + gx].push_back({a, b});
    }
  }
  double worst = 0;
  for (const TPoint& q0 : pts) {
    const TPoint q = p.frame.ToPixel(q0);
    double best = INFINITY;
    for (const auto& [a, b] : grid[static_cast<std::size_t>(cellOf(q.y, rows)) * cols + cellOf(q.x, cols)])
      best = std::min(best, DistToSegment(q, a, b));
    worst = std::max(worst, best);
  }
  return worst;
}

struct MergeCase {
  const char* name;
  int kind;
  const char* n;
  std::size_t maxPoints;  // polyline points the pane may draw at most
  std::map<int, std::u16string> weights;
};

class PreviewMerging : public ::testing::TestWithParam<MergeCase> {};

// A million-segment curve becomes a few thousand points at most, and no end point of any
// segment OK writes lies more than one pixel from the drawn polylines.
TEST_P(PreviewMerging, FewPointsAllWithinOnePixel) {
  const MergeCase& c = GetParam();
  TJGdata JG;
  ReadRoad(JG);
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = c.kind;
  in.aText = u"0.5";
  in.nText = Utf8ToU16(c.n);
  for (int col = 0; col < 99 + 4; ++col) in.knots.push_back(IntToTxt(col));
  in.weights.assign(99, u"1");
  for (const auto& [col, text] : c.weights) in.weights.at(col) = text;

  TLineRecorder rec;
  rec.format = false;
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p, &rec);
  std::size_t points = 0;
  for (const auto& line : p.polylines) points += line.size();
  EXPECT_LE(points, c.maxPoints);
  EXPECT_EQ(p.segmentCount, static_cast<std::int64_t>(rec.ends.size() / 2));
  EXPECT_LE(MaxPixelDistance(p, rec.ends), 1 + kPixelSlack);
  ExpectAllFinite(p);
}

INSTANTIATE_TEST_SUITE_P(
    MillionSegments, PreviewMerging,
    ::testing::Values(MergeCase{"uniformBSpline", 7, "10000", 3000, {}},
                      MergeCase{"parametric", 11, "10000", 3000, {}},
                      MergeCase{"nurbs", 13, "10000", 3000, {}},
                      // Negative weights throw the curve far beyond the points: the frame
                      // shrinks after the first merging pass, the second pass must hold.
                      MergeCase{"nurbsFarOut", 13, "2000", 20000, {{40, u"-0.9"}, {41, u"0.2"}}},
                      // Few segments: every one shows, no merging needed.
                      MergeCase{"coarse", 10, "1", 200, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Frame.

struct FrameCase {
  const char* name;
  std::vector<TPoint> pts;
  int kind;
};

class PreviewFrame : public ::testing::TestWithParam<FrameCase> {};

// Points and curve lie inside the pane within its margin, centred, y up; a figure of no
// extent (no points, one point, all points equal) still gets a finite frame with its place in
// the middle.
TEST_P(PreviewFrame, FitsPointsAndCurveCentredWithYUp) {
  const FrameCase& c = GetParam();
  TJGdata JG;
  test::SetPoints(JG, c.pts);
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = c.kind;
  in.aText = u"0.5";
  in.nText = u"20";
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  ExpectAllFinite(p);
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  auto take = [&](TPoint q) {
    const TPoint px = p.frame.ToPixel(q);
    minX = std::min(minX, px.x), maxX = std::max(maxX, px.x);
    minY = std::min(minY, px.y), maxY = std::max(maxY, px.y);
  };
  for (const auto& q : p.points) take({q.x, q.y});
  for (const auto& line : p.polylines)
    for (const TPoint& q : line) take(q);
  for (const auto& a : p.arcs)
    for (int deg = 0; deg <= 360; ++deg) {
      const double sweep = std::fmod(a.ea - a.sa + 720, 360.0);
      if (deg > sweep) break;
      const double th = (a.sa + deg) * 3.14159265358979323846 / 180;
      take({a.cx + a.r * std::cos(th), a.cy + a.r * std::sin(th)});
    }
  if (c.pts.empty()) return;
  const double m = kPreviewMarginPx - 1e-6;
  EXPECT_GE(minX, m);
  EXPECT_LE(maxX, kPaneW - m);
  EXPECT_GE(minY, m);
  EXPECT_LE(maxY, kPaneH - m);
  EXPECT_NEAR((minX + maxX) / 2, kPaneW / 2.0, 1e-6);
  EXPECT_NEAR((minY + maxY) / 2, kPaneH / 2.0, 1e-6);
  // One side touches the margin unless nothing has extent.
  if (maxX - minX > 1e-9 || maxY - minY > 1e-9) {
    EXPECT_TRUE(std::fabs(minX - kPreviewMarginPx) < 1e-6 || std::fabs(minY - kPreviewMarginPx) < 1e-6);
  }
  // y up: the point with the larger y is drawn higher.
  if (c.pts.size() >= 2 && c.pts[0].y != c.pts[1].y) {
    const double py0 = p.frame.ToPixel(c.pts[0]).y, py1 = p.frame.ToPixel(c.pts[1]).y;
    EXPECT_EQ(c.pts[0].y > c.pts[1].y, py0 < py1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Figures, PreviewFrame,
    ::testing::Values(FrameCase{"wide", {{0, 0}, {1000, 100}, {2000, -50}, {3000, 0}}, 1},
                      FrameCase{"tall", {{0, 0}, {10, 500}, {-20, 1000}}, 11},
                      // The cardinal spline overshoots its points: the curve widens the frame.
                      FrameCase{"overshoot", {{0, 0}, {1, 100}, {2, 0}, {3, 100}}, 1},
                      FrameCase{"arcs", {{0, 0}, {100, 100}, {200, 0}, {300, -100}}, 0},
                      FrameCase{"horizontalLine", {{5, 7}, {10, 7}, {20, 7}}, 2},
                      FrameCase{"farFromOrigin", {{1e12, 1e12}, {1e12 + 1, 1e12 + 3}, {1e12 + 4, 1e12}}, 9},
                      FrameCase{"huge", {{-1e150, 0}, {0, 1e150}, {1e150, 0}, {0, -1e150}}, 12},
                      FrameCase{"nearTheLimit", {{-1.5e308, 0}, {0, 1.5e308}, {1.5e308, 0}, {0, -1.5e308}}, 8},
                      FrameCase{"noPoints", {}, 7},
                      FrameCase{"onePoint", {{123.5, -4}}, 1},
                      FrameCase{"allEqual", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, 10},
                      FrameCase{"withinTolerance", {{3, 3}, {3 + 1e-11, 3}, {3, 3 - 1e-11}}, 13}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewFrameDegenerate, APlaceWithoutExtentSitsInTheMiddle) {
  for (const std::vector<TPoint>& pts : {std::vector<TPoint>{{123.5, -4}}, std::vector<TPoint>{{3, 3}, {3, 3}}}) {
    TJGdata JG;
    test::SetPoints(JG, pts);
    TRunInput in;
    in.figures = {IndicatedPoints(JG)};
    in.kind = 1;
    TPreview p;
    BuildPreview(in, kPaneW, kPaneH, p);
    const TPoint px = p.frame.ToPixel(pts[0]);
    EXPECT_NEAR(px.x, kPaneW / 2.0, 1e-9);
    EXPECT_NEAR(px.y, kPaneH / 2.0, 1e-9);
  }
  TPreview p;
  BuildPreview(TRunInput{}, kPaneW, kPaneH, p);  // no exchange data at all
  ExpectAllFinite(p);
  EXPECT_TRUE(p.points.empty() && p.polylines.empty() && p.arcs.empty());
  BuildPreview(TRunInput{}, 0, -5, p);  // a pane of no size
  ExpectAllFinite(p);
}

// ---------------------------------------------------------------------------------------
// Points and control polygon.

// The points 1..N with their numbers; the control polygon for the kinds whose points are
// control points: the Bezier kinds with control points and the total Bezier curve (the curve
// passes through its end points only), the uniform B-splines, the Riesenfeld spline and the
// NURBS. The Bezier pieces' polygon ends with the last complete piece.
TEST(PreviewPolygon, ControlPolygonForTheKindsWithControlPoints) {
  const std::vector<TPoint> pts = {{0, 0}, {10, 20}, {30, 25}, {40, 0}, {55, -10}, {70, 5}};  // six points
  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    TJGdata JG;
    test::SetPoints(JG, pts);
    TRunInput in;
    in.figures = {IndicatedPoints(JG)};
    in.kind = kind;
    TPreview p;
    BuildPreview(in, kPaneW, kPaneH, p);
    ASSERT_EQ(p.points.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_EQ(p.points[i].no, static_cast<int>(i) + 1);
      EXPECT_EQ(p.points[i].x, pts[i].x);
      EXPECT_EQ(p.points[i].y, pts[i].y);
    }
    const bool control = kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 8 || kind == 12 || kind == 13;
    // Kind 3: groups 1-3, 3-5 (point 6 left out); kind 4: group 1-4 (5 and 6 left out).
    const std::size_t expected = !control ? 0 : kind == 3 ? 5 : kind == 4 ? 4 : 6;
    ASSERT_EQ(p.controlPolygon.size(), expected);
    for (std::size_t i = 0; i < expected; ++i) {
      EXPECT_EQ(p.controlPolygon[i].x, pts[i].x);
      EXPECT_EQ(p.controlPolygon[i].y, pts[i].y);
    }
  }
}

TEST(PreviewPolygon, ClosedFigureClosesThePolygonAsIndicated) {
  TJGdata JG;
  test::SetPoints(JG, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = 12;
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  EXPECT_TRUE(p.closed);
  ASSERT_EQ(p.controlPolygon.size(), 5u);
  EXPECT_EQ(p.controlPolygon.back().x, 0);
  EXPECT_EQ(p.controlPolygon.back().y, 0);
}

// ---------------------------------------------------------------------------------------
// The preview changes nothing.

TEST_F(FormTest, PreviewWritesNoFileAndLeavesGridsAndBufferAsTheyWere) {
  // A closed figure whose first weight differs from the last one's: OK would copy w0 over
  // w3 first; the preview draws with it but must not touch the cell.
  WriteExchange(ExchangeFile({{1, 0, 0}, {2, 100, 0}, {3, 50, 80}, {4, 0, 0}}));
  WriteSettings("10\r\n20\r\n13\r\n0.5\r\n9\r\n");
  Show();
  view.grids[1].cells[0] = u"2";
  const auto filesBefore = [&] {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir.Path())) m[e.path().filename().string()] = ReadBytes(e.path());
    return m;
  };
  const auto before = filesBefore();
  const FakeView::Grid knots = view.grids[0], weights = view.grids[1];
  std::vector<std::string> buffered;
  for (int i = 0; i < form.JG->t_Mem.Count(); ++i) buffered.emplace_back(form.JG->t_Mem.Utf8(i));
  const int memN = form.JG->t_MemN;

  for (int kind = 0; kind < kCurveKindCount; ++kind) {
    view.radio = kind;
    form.InputChanged();
  }
  TPreview p;
  BuildPreview(InputOf(view, form), kPaneW, kPaneH, p);
  EXPECT_GT(p.segmentCount, 0);
  EXPECT_EQ(p.check.closingWeightFromFirst, 3);

  EXPECT_EQ(filesBefore(), before);
  EXPECT_EQ(view.grids[0].cells, knots.cells);
  EXPECT_EQ(view.grids[1].cells, weights.cells);
  EXPECT_EQ(view.grids[1].cells[3], u"1.0");
  ASSERT_EQ(form.JG->t_Mem.Count(), static_cast<int>(buffered.size()));
  for (int i = 0; i < form.JG->t_Mem.Count(); ++i) EXPECT_EQ(std::string(form.JG->t_Mem.Utf8(i)), buffered[i]);
  EXPECT_EQ(form.JG->t_MemN, memN);
  EXPECT_EQ(view.statuses.size(), 1u) << "the label LabelM keeps its own use";

  // The w0 copy shows in the preview exactly as OK will draw it: the same shapes as running
  // the routine on grids where w3 already holds w0's text.
  TRunInput copied = InputOf(view, form);
  copied.weights[3] = u"2";
  TLineRecorder a, b;
  BuildPreview(InputOf(view, form), kPaneW, kPaneH, p, &a);
  BuildPreview(copied, kPaneW, kPaneH, p, &b);
  EXPECT_EQ(a.lines, b.lines);
}

// ---------------------------------------------------------------------------------------
// Zoomed views.

struct ZoomedCase {
  const char* name;
  int point;       // the wheel over this point (0: over the pane's centre)
  double notches;  // and how far
};

class PreviewZoomed : public ::testing::TestWithParam<ZoomedCase> {};

// A zoomed view is computed for its own frame: every end point of a segment OK writes that
// lies in the pane is within half a pixel of the drawn polylines, few points are drawn, and
// the counts and the status line are those of the whole curve. Fitting again gives back
// exactly the fitted preview.
TEST_P(PreviewZoomed, ExactForTheViewAndFitsBackExactly) {
  const ZoomedCase& c = GetParam();
  TJGdata JG;
  ReadRoad(JG);
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = 11;
  in.aText = u"0.5";
  in.nText = u"1000";
  TLineRecorder rec;
  rec.format = false;
  TPreview fitted;
  BuildPreview(in, kPaneW, kPaneH, fitted, &rec);

  TPreview p = fitted;
  TPoint cursor{kPaneW / 2.0, kPaneH / 2.0};
  if (c.point > 0) cursor = p.frame.ToPixel({p.points[c.point - 1].x, p.points[c.point - 1].y});
  ChangeView(in, ZoomAt(p.fitted, p.view, cursor.x, cursor.y, c.notches), p);
  ASSERT_FALSE(p.view.Fitted());
  EXPECT_GT(p.frame.scale, fitted.frame.scale);
  std::vector<TPoint> inPane;
  for (const TPoint& q : rec.ends) {
    const TPoint px = p.frame.ToPixel(q);
    if (px.x >= 0 && px.x < kPaneW && px.y >= 0 && px.y < kPaneH) inPane.push_back(q);
  }
  ASSERT_FALSE(inPane.empty());
  EXPECT_LE(MaxPixelDistance(p, inPane), kPreviewMergePx + kPixelSlack);
  std::size_t points = 0;
  for (const auto& line : p.polylines) points += line.size();
  EXPECT_LE(points, 3000u);
  EXPECT_EQ(p.segmentCount, fitted.segmentCount);
  EXPECT_EQ(p.status, fitted.status);
  ExpectAllFinite(p);

  ChangeView(in, TPreviewView{}, p);
  EXPECT_TRUE(p.view.Fitted());
  ASSERT_EQ(p.polylines.size(), fitted.polylines.size());
  for (std::size_t i = 0; i < p.polylines.size(); ++i) {
    ASSERT_EQ(p.polylines[i].size(), fitted.polylines[i].size()) << "polyline " << i;
    for (std::size_t k = 0; k < p.polylines[i].size(); ++k) {
      EXPECT_EQ(p.polylines[i][k].x, fitted.polylines[i][k].x);
      EXPECT_EQ(p.polylines[i][k].y, fitted.polylines[i][k].y);
    }
  }
  EXPECT_EQ(p.frame.scale, fitted.frame.scale);
}

INSTANTIATE_TEST_SUITE_P(Views, PreviewZoomed,
                         ::testing::Values(ZoomedCase{"middleTimes8", 0, 9.32},
                                           ZoomedCase{"pointTwoOneNotch", 2, 1},
                                           ZoomedCase{"deepestAtPoint70", 70, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// An arc too large for GDI once zoomed becomes chords within half a pixel of its circle; one
// that stays small enough stays an arc.
TEST(PreviewZoomedArc, TooLargeForGdiBecomesChordsOnItsCircle) {
  TJGdata JG;
  test::SetPoints(JG, {{0, 0}, {1000, 2}, {2000, 0}});
  TRunInput in;
  in.figures = {IndicatedPoints(JG)};
  in.kind = 0;
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  ASSERT_EQ(p.arcs.size(), 1u);
  const TPreviewArc arc = p.arcs[0];
  ASSERT_LT(arc.r * p.frame.scale, kPreviewMaxArcRadiusPx);
  ChangeView(in, ZoomAt(p.fitted, p.view, kPaneW / 2.0, kPaneH / 2.0, 12), p);
  ASSERT_GT(arc.r * p.frame.scale, kPreviewMaxArcRadiusPx);
  EXPECT_TRUE(p.arcs.empty());
  ASSERT_FALSE(p.polylines.empty());
  for (const auto& line : p.polylines) {
    for (const TPoint& q : line) {
      const double off = std::fabs(std::hypot(q.x - arc.cx, q.y - arc.cy) - arc.r) * p.frame.scale;
      EXPECT_LE(off, kPreviewMergePx + kPixelSlack);
    }
  }
  // One notch: still within GDI's reach, still an arc.
  ChangeView(in, ZoomAt(p.fitted, TPreviewView{}, kPaneW / 2.0, kPaneH / 2.0, 1), p);
  EXPECT_EQ(p.arcs.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// The SVG picture of a preview.

TEST(PreviewSvg, HoldsTheStatusLinePointsAndCurveWithFiniteNumbers) {
  TJGdata JG;
  test::SetPoints(JG, {{0, 0}, {100, 50}, {200, -30}, {300, 10}});
  for (int kind : {0, 7}) {
    TRunInput in;
    in.figures = {IndicatedPoints(JG)};
    in.kind = kind;
    in.nText = u"30000";
    TPreview p;
    BuildPreview(in, kPaneW, kPaneH, p);
    const std::string svg = PreviewSvgDocument(p, p.status);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // The status line, wrapped onto lines of text at spaces or between Japanese characters.
    std::string shown, whole;
    const std::regex line(R"re(font-size="12.00" fill="black">([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) shown += (*it)[1];
    for (char c : U16ToUtf8(p.status))
      if (c != ' ') whole += c;
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    EXPECT_EQ(shown, whole) << svg;
    EXPECT_NE(svg.find(">4<"), std::string::npos) << "point numbers";
    EXPECT_NE(svg.find(kind == 0 ? " A" : "<polyline"), std::string::npos) << "the curve";
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
  }
  // Markup in the caption is escaped.
  TPreview p;
  p.width = kPaneW;
  const std::string svg = PreviewSvgDocument(p, u"<a & b>");
  EXPECT_NE(svg.find("&lt;a &amp; b&gt;"), std::string::npos);
}

}  // namespace
}  // namespace kq73::test
