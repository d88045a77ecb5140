// The fingerprint of a written curve: how many lines and arcs it has and a few of its joints
// (the points where one shape ends and the next begins), spread evenly along it. It is what the
// curve history keeps to find a kq73 curve again among selected lines and arcs, whatever the
// number of shapes, in a bounded size.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/conventions.hpp"
#include "curves/curve_sink.hpp"

namespace kq73 {

// A joint with its position along the curve (0 is the start of the first shape).
struct TJointSample {
  std::int64_t index = 0;
  TPoint at;
};

struct TFingerprint {
  std::int64_t lines = 0, arcs = 0;
  bool connected = true;              // every shape begins where the one before ended
  std::vector<TJointSample> samples;  // ascending indices, the first and last joint among them
  std::int64_t Shapes() const { return lines + arcs; }
};

// The joints of a run of shapes, in curve order: the start of the first and the end of every
// shape (an arc is walked from whichever end meets the joint before it).
class TJointCollector {
 public:
  void AddLine(TPoint a, TPoint b);
  void AddArc(TPoint a, TPoint b);
  // Called at every joint, in order, with its index.
  virtual void OnJoint(std::int64_t index, TPoint p) = 0;
  bool Connected() const { return connected_; }
  std::int64_t Joints() const { return next_; }
  // Starts a new run of shapes.
  void ResetJoints() {
    next_ = 0;
    last_ = firstOther_ = TPoint{};
    connected_ = true;
    firstUndecided_ = false;
  }

 protected:
  ~TJointCollector() = default;

 private:
  void Shape(TPoint a, TPoint b, bool eitherWay);
  std::int64_t next_ = 0;
  TPoint last_{};
  bool connected_ = true;
  // The first shape was an arc whose direction the second shape decides.
  bool firstUndecided_ = false;
  TPoint firstOther_{};
};

// Passes every shape on to the next sink and keeps the fingerprint of what reached it: at most
// 2 * kFingerprintSamples joints (every stride-th one, the stride doubling as the curve grows),
// so its memory does not grow with the curve.
class TFingerprintSink final : public TCurveSink, private TJointCollector {
 public:
  explicit TFingerprintSink(TCurveSink& next) : next_(next) {}
  // The fingerprint of the figure being passed on (everything since the last figure ended).
  TFingerprint Result() const;
  // The fingerprint of every figure passed on, in order (an empty figure has no lines, arcs
  // or samples).
  std::vector<TFingerprint> Figures() const;

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override;
  void OnArc(double cx, double cy, double r, double sa, double ea) override;
  void OnFail() override { next_.Fail(); }
  void OnEndFigure() override;

 private:
  void OnJoint(std::int64_t index, TPoint p) override;
  TCurveSink& next_;
  std::int64_t lines_ = 0, arcs_ = 0, stride_ = 1;
  std::vector<TJointSample> kept_;
  TJointSample last_;
  std::vector<TFingerprint> done_;
};

// The joints of a curve a fingerprint describes, in full, from the shapes a sink sees (the
// curve drawn again).
class TJointListSink final : public TCurveSink, private TJointCollector {
 public:
  std::vector<TPoint> joints;
  std::int64_t lines = 0, arcs = 0;
  bool Connected() const { return TJointCollector::Connected(); }

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override;
  void OnArc(double cx, double cy, double r, double sa, double ea) override;

 private:
  void OnJoint(std::int64_t index, TPoint p) override;
};

// The ends of an arc as written (counter-clockwise from sa to ea, degrees).
TPoint ArcStart(double cx, double cy, double r, double sa);
TPoint ArcEnd(double cx, double cy, double r, double ea);

}  // namespace kq73
