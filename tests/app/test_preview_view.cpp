// The preview's view: zooming about the cursor keeps the drawing point under it, panning
// moves the drawing with the mouse, both stay within their limits, and the fitted view comes
// back when the zoom returns to 1.
#include <gtest/gtest.h>

#include <cmath>

#include "app/preview_view.hpp"

namespace kq73::test {
namespace {

// A fitted frame like the pane's: 352 x 326 pixels, centre (176, 163) showing (500, 200).
TPreviewFrame Fitted() {
  TPreviewFrame f;
  f.x0 = 500, f.y1 = 200, f.scale = 0.25, f.left = 176, f.top = 163;
  return f;
}

// Pixel distance within which a point counts as staying put.
constexpr double kStaysPx = 1e-9;

void ExpectSamePixel(TPoint a, TPoint b) {
  EXPECT_NEAR(a.x, b.x, kStaysPx);
  EXPECT_NEAR(a.y, b.y, kStaysPx);
}

struct ZoomCase {
  const char* name;
  double px, py;          // the cursor
  double first, second;   // two wheel moves in notches (negative: out)
  double zoom;            // the zoom after both
};

TEST(PreviewView, ZoomKeepsTheDrawingPointUnderTheCursor) {
  const ZoomCase cases[] = {
      {"centreIn", 176, 163, 1, 1, 1.5625},
      {"cornerIn", 10, 300, 3, 2, std::pow(kPreviewZoomStep, 5)},
      {"inThenPartlyOut", 250, 40, 4, -1, std::pow(kPreviewZoomStep, 3)},
      {"halfNotches", 90, 90, 0.5, 0.5, kPreviewZoomStep},
  };
  const TPreviewFrame fitted = Fitted();
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPreviewView v;
    const TPoint under = ViewFrame(fitted, v).ToDrawing({c.px, c.py});
    v = ZoomAt(fitted, v, c.px, c.py, c.first);
    ExpectSamePixel(ViewFrame(fitted, v).ToPixel(under), {c.px, c.py});
    v = ZoomAt(fitted, v, c.px, c.py, c.second);
    ExpectSamePixel(ViewFrame(fitted, v).ToPixel(under), {c.px, c.py});
    EXPECT_NEAR(v.zoom, c.zoom, 1e-12);
    EXPECT_NEAR(ViewFrame(fitted, v).scale, fitted.scale * c.zoom, 1e-12);
  }
}

TEST(PreviewView, ZoomStaysWithinItsLimits) {
  const TPreviewFrame fitted = Fitted();
  TPreviewView v;
  // Out from the fitted view: nothing changes.
  v = ZoomAt(fitted, v, 20, 20, -3);
  EXPECT_TRUE(v.Fitted());
  EXPECT_EQ(ViewFrame(fitted, v).x0, fitted.x0);
  // In as far as it goes, then one more notch: the deepest zoom, the cursor's point kept.
  const TPoint under = fitted.ToDrawing({200, 150});
  v = ZoomAt(fitted, v, 200, 150, 1000);
  EXPECT_EQ(v.zoom, kPreviewMaxZoom);
  v = ZoomAt(fitted, v, 200, 150, 1);
  EXPECT_EQ(v.zoom, kPreviewMaxZoom);
  const TPoint px = ViewFrame(fitted, v).ToPixel(under);
  EXPECT_NEAR(px.x, 200, 1e-6);
  EXPECT_NEAR(px.y, 150, 1e-6);
  // All the way out again: exactly the fitted frame, wherever the cursor is.
  v = ZoomAt(fitted, v, 5, 5, -1000);
  EXPECT_TRUE(v.Fitted());
  const TPreviewFrame f = ViewFrame(fitted, v);
  EXPECT_EQ(f.x0, fitted.x0);
  EXPECT_EQ(f.y1, fitted.y1);
  EXPECT_EQ(f.scale, fitted.scale);
}

TEST(PreviewView, PanMovesTheDrawingWithTheMouse) {
  const TPreviewFrame fitted = Fitted();
  TPreviewView v = ZoomAt(fitted, TPreviewView{}, 176, 163, 6);
  const TPoint p{520, 190};
  const TPoint before = ViewFrame(fitted, v).ToPixel(p);
  v = Pan(fitted, v, 30, -12);
  const TPoint after = ViewFrame(fitted, v).ToPixel(p);
  EXPECT_NEAR(after.x - before.x, 30, 1e-9);
  EXPECT_NEAR(after.y - before.y, -12, 1e-9);
  // The fitted view shows everything: there is nothing to pan to.
  const TPreviewView still = Pan(fitted, TPreviewView{}, 30, 30);
  EXPECT_TRUE(still.Fitted());
}

// However far the user drags, the centre stays in the part the fitted view shows.
TEST(PreviewView, PanKeepsTheFigureReachable) {
  const TPreviewFrame fitted = Fitted();
  TPreviewView v = ZoomAt(fitted, TPreviewView{}, 176, 163, 10);
  for (int i = 0; i < 100; ++i) v = Pan(fitted, v, 5000, -5000);
  const TPoint centreAtFit = fitted.ToPixel({v.cx, v.cy});
  EXPECT_NEAR(centreAtFit.x, 0, 1e-9);
  EXPECT_NEAR(centreAtFit.y, 2 * fitted.top, 1e-9);
}

}  // namespace
}  // namespace kq73::test
