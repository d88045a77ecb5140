// The preview's point numbers: no two overlap at any zoom, point 1 and the last point are
// always numbered while in the pane, more numbers appear as the view zooms in; and what
// hovering over a point finds and shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/preview_labels.hpp"
#include "util/text.hpp"

namespace kq73::test {
namespace {

constexpr int kPaneW = 352, kPaneH = 326;  // the pane's drawing area at 96 dpi
constexpr TLabelMetrics kMetrics{6, 12, 6};

// The 99 points of the winding road, with the parametric spline through them.
class PreviewLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path file = std::filesystem::path(KQ73_FIXTURES) / "golden/input-road99.txt";
    ASSERT_TRUE(JG.OpenTempFile(Utf8ToU16(file.string())));
    ASSERT_EQ(CountPoints(JG), 99);
    in.figures = {IndicatedPoints(JG)};
    in.kind = 11;
    in.aText = u"0.5";
    in.nText = u"7";
  }

  // Every label pair apart, every label of a point whose mark lies in the pane; returns the labels.
  std::vector<TPreviewLabel> CheckedLabels(const TPreview& p) {
    const std::vector<TPreviewLabel> labels = PlaceLabels(p, kMetrics);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        EXPECT_FALSE(LabelsOverlap(labels[i], labels[j]))
            << "points " << p.points[labels[i].point].no << " and " << p.points[labels[j].point].no;
      }
    }
    return labels;
  }

  static bool InPane(const TPreview& p, int i) {
    const TPoint at = p.frame.ToPixel({p.points[i].x, p.points[i].y});
    return at.x >= 0 && at.x < p.width && at.y >= 0 && at.y < p.height;
  }

  static bool Has(const std::vector<TPreviewLabel>& labels, int point) {
    for (const TPreviewLabel& l : labels)
      if (l.point == point) return true;
    return false;
  }

  TJGdata JG;
  TRunInput in;
};

TEST_F(PreviewLabels, NeverOverlapAtAnyZoom) {
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  const std::vector<TPreviewLabel> fitted = CheckedLabels(p);
  EXPECT_LT(fitted.size(), 99u) << "the fitted road has no room for every number";
  EXPECT_GE(fitted.size(), 8u);
  // Zoom step by step about several places, to the deepest zoom.
  const TPoint cursors[] = {{176, 163}, {20, 300}, {340, 10}, {100, 200}};
  for (const TPoint& c : cursors) {
    TPreviewView view;
    for (int step = 0; step < 32; ++step) {
      SCOPED_TRACE("cursor " + std::to_string(c.x) + "," + std::to_string(c.y) + " step " + std::to_string(step));
      view = ZoomAt(p.fitted, view, c.x, c.y, 1);
      p.frame = ViewFrame(p.fitted, view);  // the labels only need the view's frame
      const std::vector<TPreviewLabel> labels = CheckedLabels(p);
      for (int end : {0, 98}) {
        if (InPane(p, end)) {
          EXPECT_TRUE(Has(labels, end)) << "point " << end + 1;
        }
      }
      for (const TPreviewLabel& l : labels) EXPECT_TRUE(InPane(p, l.point));
    }
  }
}

TEST_F(PreviewLabels, MoreAppearAsTheViewZoomsIn) {
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  const std::vector<TPreviewLabel> atFit = PlaceLabels(p, kMetrics);
  // Zoomed 8 times about the middle of the road: every point in the pane is numbered, where
  // the fitted view numbered only some of them.
  const TPreviewView view = ZoomAt(p.fitted, TPreviewView{}, kPaneW / 2.0, kPaneH / 2.0, 9.32);  // 1.25^9.32 = 8
  p.frame = ViewFrame(p.fitted, view);
  const std::vector<TPreviewLabel> labels = CheckedLabels(p);
  int inPane = 0, numberedAtFit = 0;
  for (int i = 0; i < 99; ++i) {
    if (!InPane(p, i)) continue;
    ++inPane;
    numberedAtFit += Has(atFit, i) ? 1 : 0;
  }
  EXPECT_GE(inPane, 5);
  EXPECT_EQ(static_cast<int>(labels.size()), inPane);
  EXPECT_LT(numberedAtFit, inPane);
}

// A closed figure's last point lies on point 1: both numbers show, apart.
TEST_F(PreviewLabels, FirstAndLastOnOnePlaceBothShow) {
  in.figures[0].back() = in.figures[0].front();
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  ASSERT_TRUE(p.closed);
  const std::vector<TPreviewLabel> labels = CheckedLabels(p);
  EXPECT_TRUE(Has(labels, 0));
  EXPECT_TRUE(Has(labels, 98));
}

TEST_F(PreviewLabels, HoverFindsTheNearestPointWithinItsRadius) {
  TPreview p;
  BuildPreview(in, kPaneW, kPaneH, p);
  const TPoint at = p.frame.ToPixel({p.points[41].x, p.points[41].y});
  EXPECT_EQ(PointAt(p, at.x + 1, at.y - 1, 3), 41);
  EXPECT_EQ(PointAt(p, at.x, at.y + 200, 3), -1);
  EXPECT_EQ(PointAt(p, -50, -50, 6), -1);
  const TPreviewPoint q{12, 1250.5, -310};
  EXPECT_EQ(U16ToUtf8(PointInfoText(q)), "点 12：X = 1250.5　Y = -310");
}

}  // namespace
}  // namespace kq73::test
