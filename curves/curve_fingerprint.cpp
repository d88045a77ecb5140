#include "curves/curve_fingerprint.hpp"

#include <cmath>

#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// Two joints are one when they lie within this share of their size of each other (the same
// written number read back, or an arc's end computed from its angle).
bool SameJoint(TPoint p, TPoint q) {
  // The common case first: a shape that starts exactly where the last one ended (finite
  // points; infinite or NAN differences are not zero and take the measure below).
  if (p.x - q.x == 0 && p.y - q.y == 0) return true;
  const double scale = std::fmax(1.0, std::fmax(std::fmax(std::fabs(p.x), std::fabs(p.y)),
                                                std::fmax(std::fabs(q.x), std::fabs(q.y))));
  return PointsWithinTol(p.x, p.y, q.x, q.y, kReopenMatchRel * scale);
}

}  // namespace

TPoint ArcStart(double cx, double cy, double r, double sa) {
  return ArcPointDeg({cx, cy}, r, sa);
}

TPoint ArcEnd(double cx, double cy, double r, double ea) { return ArcStart(cx, cy, r, ea); }

void TJointCollector::AddLine(TPoint a, TPoint b) {
  // The common case, as Shape takes it: a line that starts exactly on the last joint.
  if (next_ > 0 && !firstUndecided_ && a.x - last_.x == 0 && a.y - last_.y == 0) {
    last_ = b;
    OnJoint(next_++, b);
    return;
  }
  Shape(a, b, false);
}

void TJointCollector::AddArc(TPoint a, TPoint b) { Shape(a, b, true); }

void TJointCollector::Shape(TPoint a, TPoint b, bool eitherWay) {
  if (next_ == 0) {
    OnJoint(next_++, a);
    last_ = b;
    OnJoint(next_++, b);
    firstUndecided_ = eitherWay;
    firstOther_ = a;
    return;
  }
  if (firstUndecided_ && next_ == 2 && !SameJoint(a, last_) && !(eitherWay && SameJoint(b, last_)) &&
      (SameJoint(a, firstOther_) || (eitherWay && SameJoint(b, firstOther_)))) {
    // The first arc runs the other way: its start is the joint this shape begins at.
    next_ = 0;
    OnJoint(next_++, last_);
    OnJoint(next_++, firstOther_);
    last_ = firstOther_;
  }
  firstUndecided_ = false;
  if (eitherWay && !SameJoint(a, last_) && SameJoint(b, last_)) std::swap(a, b);
  if (!SameJoint(a, last_)) connected_ = false;
  last_ = b;
  OnJoint(next_++, b);
}

void TFingerprintSink::OnLine(double x1, double y1, double x2, double y2) {
  next_.Line(x1, y1, x2, y2);
  ++lines_;
  TJointCollector::AddLine({x1, y1}, {x2, y2});
}

void TFingerprintSink::OnArc(double cx, double cy, double r, double sa, double ea) {
  next_.Arc(cx, cy, r, sa, ea);
  ++arcs_;
  TJointCollector::AddArc(ArcStart(cx, cy, r, sa), ArcEnd(cx, cy, r, ea));
}

void TFingerprintSink::OnJoint(std::int64_t index, TPoint p) {
  last_ = {index, p};
  // Joint 0 may be given again (the first arc turned round): it replaces what was kept.
  if (index == 0) kept_.clear();
  // The stride is a power of two: the low bits of the index tell whether it is kept.
  if ((index & (stride_ - 1)) != 0) return;
  kept_.push_back(last_);
  if (static_cast<int>(kept_.size()) < 2 * kFingerprintSamples) return;
  stride_ *= 2;
  std::size_t w = 0;
  for (const TJointSample& s : kept_)
    if ((s.index & (stride_ - 1)) == 0) kept_[w++] = s;
  kept_.resize(w);
}

TFingerprint TFingerprintSink::Result() const {
  TFingerprint f;
  f.lines = lines_;
  f.arcs = arcs_;
  f.connected = Connected();
  f.samples = kept_;
  if (Joints() > 0 && (f.samples.empty() || f.samples.back().index != last_.index)) f.samples.push_back(last_);
  return f;
}

void TFingerprintSink::OnEndFigure() {
  done_.push_back(Result());
  lines_ = arcs_ = 0;
  stride_ = 1;
  kept_.clear();
  last_ = {};
  ResetJoints();
  next_.EndFigure();
}

std::vector<TFingerprint> TFingerprintSink::Figures() const {
  std::vector<TFingerprint> all = done_;
  if (Joints() > 0) all.push_back(Result());
  return all;
}

void TJointListSink::OnLine(double x1, double y1, double x2, double y2) {
  ++lines;
  TJointCollector::AddLine({x1, y1}, {x2, y2});
}

void TJointListSink::OnArc(double cx, double cy, double r, double sa, double ea) {
  ++arcs;
  TJointCollector::AddArc(ArcStart(cx, cy, r, sa), ArcEnd(cx, cy, r, ea));
}

void TJointListSink::OnJoint(std::int64_t index, TPoint p) {
  if (index == 0) joints.clear();
  joints.push_back(p);
}

}  // namespace kq73
