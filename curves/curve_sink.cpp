/*
 * Defers opening a polyline block until a second segment arrives, so OnLine, OnArc and Finish
 * share two flags.
 */
#include "curves/curve_sink.hpp"

namespace kq73 {

void TBlockWriterSink::OnLine(double x1, double y1, double x2, double y2) {
  if (!open_ && !pending_) {
    pending_ = true;
    px1_ = x1, py1_ = y1, px2_ = x2, py2_ = y2;
    return;
  }
  if (pending_) {
    JG_.S_PLineStart();
    JG_.S_Line(px1_, py1_, px2_, py2_);
    pending_ = false;
    open_ = true;
  }
  JG_.S_Line(x1, y1, x2, y2);
}

void TBlockWriterSink::OnArc(double cx, double cy, double r, double sa, double ea) {
  // Writes any held segment before the arc, keeping drawing order.
  Finish();
  JG_.S_Arc(cx, cy, r, sa, ea, kCircleRatio, kNoTilt);
}

void TBlockWriterSink::Finish() {
  // The flags are never both set, so a lone segment gets no end marker.
  if (pending_) JG_.S_Line(px1_, py1_, px2_, py2_);
  if (open_) JG_.S_PLineEnd();
  pending_ = open_ = false;
}

}  // namespace kq73
