// TCurveSink: where a curve routine puts what it draws, straight segments and arcs. The
// exchange writer is one sink (what OK writes); the dialog's preview, the pictures and the
// tests are others. Every sink sees exactly the shapes the exchange file would get: a shape
// that the writer would drop (a number that is not finite, a segment without length, an arc
// without radius) never reaches a sink. Every shape is also a cancellation point: a sink made
// inside a TCancelScope (curves/cancel.hpp) throws TCancelled once the scope's flag is set.
#pragma once

#include <cmath>

#include "curves/cancel.hpp"
#include "exchange/jgdata.hpp"
#include "exchange/value_rules.hpp"

namespace kq73 {

class TCurveSink {
 public:
  virtual ~TCurveSink() = default;

  // A straight segment from (x1, y1) to (x2, y2).
  void Line(double x1, double y1, double x2, double y2) {
    if (cancel_ && cancel_->Cancelled()) throw TCancelled{};
    if (!filters_ || IsWritableLine(x1, y1, x2, y2))
      OnLine(x1, y1, x2, y2);
    else if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
      ++beyondLimit_;
  }
  // A circular arc: centre, radius, start and end angle in degrees, counter-clockwise.
  void Arc(double cx, double cy, double r, double sa, double ea) {
    if (cancel_ && cancel_->Cancelled()) throw TCancelled{};
    if (!filters_ || IsWritableArc(cx, cy, r, sa, ea, kCircleRatio, kNoTilt))
      OnArc(cx, cy, r, sa, ea);
    else if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r))
      ++beyondLimit_;
  }

  // Shapes dropped because a number lay beyond the range of a double (a curve of a figure near
  // that limit that swings out beyond it): they can be neither written nor shown.
  long long BeyondLimit() const { return beyondLimit_; }

  // Marks the curve as unfinished (its routine could not complete, e.g. out of memory). A
  // sink that writes the exchange file makes it unsavable, so that nothing partial is ever
  // saved as a complete curve.
  void Fail() {
    failed_ = true;
    OnFail();
  }
  bool Failed() const { return failed_; }

  // One figure's curve is complete and another may follow (curves/draw_figures.hpp): a sink
  // that groups a curve's shapes closes its group here.
  void EndFigure() { OnEndFigure(); }

  // The flatness ratio and tilt of every arc a curve draws: a true circle, not tilted.
  static constexpr double kCircleRatio = 1, kNoTilt = 0;

 protected:
  TCurveSink() = default;
  // filters = false: every shape reaches OnLine/OnArc as drawn (for a sink that only passes
  // shapes on to another sink, which then decides).
  explicit TCurveSink(bool filters) : filters_(filters) {}

  virtual void OnLine(double x1, double y1, double x2, double y2) = 0;
  virtual void OnArc(double cx, double cy, double r, double sa, double ea) = 0;
  virtual void OnFail() {}
  virtual void OnEndFigure() {}

 private:
  // The cancel flag of the thread the sink was made on (nullptr: it cannot be cancelled).
  const TCancelFlag* cancel_ = CurrentCancelFlag();
  bool filters_ = true;
  bool failed_ = false;
  long long beyondLimit_ = 0;
};

// Writes each shape through JG's command writer: S_Line for segments, S_Arc for arcs.
class TWriterSink final : public TCurveSink {
 public:
  explicit TWriterSink(TJGdata& JG) : JG_(JG) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override { JG_.S_Line(x1, y1, x2, y2); }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    JG_.S_Arc(cx, cy, r, sa, ea, kCircleRatio, kNoTilt);
  }
  void OnFail() override { JG_.t_Mem.NoteFailure(); }

 private:
  TJGdata& JG_;
};

// Writes the curve's straight segments as one polyline block ("pl", the segments, "#"),
// which Jw_cad keeps together as one curve. A curve of a single segment is written as a
// plain line, as S_PLine does; an arc ends an open block and is written on its own.
// Finish() closes the block; call it once the routine has returned.
class TBlockWriterSink final : public TCurveSink {
 public:
  explicit TBlockWriterSink(TJGdata& JG) : JG_(JG) {}
  void Finish();

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override;
  void OnArc(double cx, double cy, double r, double sa, double ea) override;
  void OnFail() override { JG_.t_Mem.NoteFailure(); }
  void OnEndFigure() override { Finish(); }

 private:
  TJGdata& JG_;
  bool pending_ = false;  // the first segment of a block, held until a second one follows
  bool open_ = false;     // "pl" has been written
  double px1_ = 0, py1_ = 0, px2_ = 0, py2_ = 0;
};

}  // namespace kq73
