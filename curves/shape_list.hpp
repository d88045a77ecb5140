// The shapes a curve draws, kept in order: a sink that records them, their replay into another
// sink, and the distance from a point to one of them.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/conventions.hpp"

namespace kq73 {

// A straight segment (x1, y1)-(x2, y2), or an arc: centre, radius, start and end angle in
// degrees, counter-clockwise from start to end.
struct TShape {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;

  static TShape Line(double x1, double y1, double x2, double y2) { return {false, x1, y1, x2, y2, 0, 0, 0, 0, 0}; }
  static TShape Arc(double cx, double cy, double r, double sa, double ea) {
    return {true, 0, 0, 0, 0, cx, cy, r, sa, ea};
  }
};

// Counts of what a run writes.
struct TShapeCounts {
  std::int64_t segments = 0, arcs = 0;
};

// Records every shape that reaches it.
class TShapeList final : public TCurveSink {
 public:
  std::vector<TShape> shapes;
  TShapeCounts Counts() const;

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override { shapes.push_back(TShape::Line(x1, y1, x2, y2)); }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    shapes.push_back(TShape::Arc(cx, cy, r, sa, ea));
  }
};

// Passes every shape of the list to the sink, in order.
void Replay(const std::vector<TShape>& shapes, TCurveSink& sink);

// Passes every shape to both sinks.
class TTeeSink final : public TCurveSink {
 public:
  TTeeSink(TCurveSink& a, TCurveSink& b) : a_(a), b_(b) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    a_.Line(x1, y1, x2, y2);
    b_.Line(x1, y1, x2, y2);
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    a_.Arc(cx, cy, r, sa, ea);
    b_.Arc(cx, cy, r, sa, ea);
  }

 private:
  TCurveSink& a_;
  TCurveSink& b_;
};

// The point of the arc's circle at the angle (degrees).
inline TPoint ArcPoint(const TShape& arc, double deg) { return ArcPointDeg({arc.cx, arc.cy}, arc.r, deg); }

// The distance from p to the nearest point of the segment or arc.
double DistanceToShape(TPoint p, const TShape& s);

// The distance from p to the segment a-b.
double DistanceToSegment(TPoint p, TPoint a, TPoint b);

}  // namespace kq73
