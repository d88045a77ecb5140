#include "app/preview.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "app/status_text.hpp"
#include "curves/draw_figures.hpp"
#include "exchange/value_rules.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// Merges a stream of points into a polyline whose segments pass within tol of every point of
// the stream (drawing units); the polyline's vertices are points of the stream, its first and
// last point the stream's. Two stages, each allowed half the tolerance, constant work per point:
// - a point within tol / 2 of the last point passed on is skipped (the last one of the stream
//   is passed on all the same), which leaves a few points per pixel of a million-segment curve;
// - each drawn segment starts at an anchor A and keeps a cone of directions from A along which
//   a segment passes within tol / 2 of every point since A; a new point extends the segment
//   while its direction lies in the cone and it is not nearer to A than an earlier point (a
//   point behind the end would lie off the segment).
class TMerger {
 public:
  TMerger(std::vector<TPoint>& out, double tol) : out_(out), tol_(tol / 2), skip2_(tol * tol / 4) {}

  // The first point of the polyline.
  void Start(TPoint p) {
    out_.push_back(p);
    Reset(p);
    kept_ = p;
  }

  void Add(TPoint p) {
    const double dx = p.x - kept_.x, dy = p.y - kept_.y;
    if (dx * dx + dy * dy <= skip2_) {
      skipped_ = p, hasSkipped_ = true;
      return;
    }
    hasSkipped_ = false;
    kept_ = p;
    Extend(p);
  }

  // Writes the last pending point; the merger is then done.
  void Finish() {
    if (hasSkipped_) Extend(skipped_);
    hasSkipped_ = false;
    if (pending_) out_.push_back(last_);
    pending_ = false;
  }

 private:
  void Extend(TPoint p) {
    if (!Accept(p)) {
      // The run ends at its last point, which becomes the anchor of the next one.
      out_.push_back(last_);
      Reset(last_);
      Accept(p);  // a first point after the anchor is always accepted
    }
  }

  void Reset(TPoint a) {
    a_ = a;
    open_ = true;
    pending_ = false;
    dmax_ = 0;
  }

  // Takes p as the run's new end when the segment from the anchor to p stays within tol of
  // every point of the run.
  bool Accept(TPoint p) {
    const TPoint v{p.x - a_.x, p.y - a_.y};
    const double d = std::sqrt(v.x * v.x + v.y * v.y);
    if (d < dmax_) return false;
    if (d > tol_) {
      if (!open_ && (Cross(lo_, v) < 0 || Cross(v, hi_) < 0)) return false;
      // The directions from A whose line passes within tol of p: p's direction +- asin(tol / d).
      const double s = tol_ / d, c = std::sqrt(1 - s * s);
      const TPoint u{v.x / d, v.y / d};
      const TPoint lo{u.x * c + u.y * s, u.y * c - u.x * s}, hi{u.x * c - u.y * s, u.y * c + u.x * s};
      if (open_) {
        lo_ = lo, hi_ = hi, open_ = false;
      } else {
        // Both cones are narrower than a half turn and contain p's direction: the nearer bound wins.
        if (Cross(lo_, lo) > 0) lo_ = lo;
        if (Cross(hi, hi_) > 0) hi_ = hi;
      }
    }
    dmax_ = d;
    last_ = p;
    pending_ = true;
    return true;
  }

  std::vector<TPoint>& out_;
  double tol_, skip2_;
  TPoint a_, last_, lo_, hi_, kept_, skipped_;
  bool open_ = true, pending_ = false, hasSkipped_ = false;
  double dmax_ = 0;
};

// A rectangle of the drawing (x0 <= x1, y0 <= y1) against which shapes are tested.
struct TClip {
  double x0, y0, x1, y1;
  bool Misses(double ax0, double ay0, double ax1, double ay1) const {
    return ax1 < x0 || ax0 > x1 || ay1 < y0 || ay0 > y1;
  }
};

// Collects what a curve routine draws: exact counts of segments and arcs, the arcs as they
// are, and the segments merged into polylines. A segment continues the current polyline when
// it starts where the last one ended (as the writer compares points); otherwise it starts one.
// With a clip (a zoomed view), shapes that miss it are left out of the picture (a polyline
// ends there), and arcs too large for GDI become polylines (scale: the view's pixels per unit).
class TCollector final : public TCurveSink {
 public:
  TCollector(TPreview& out, double tol, TCurveSink* tap, const TClip* clip = nullptr, double scale = 0)
      : out_(out), tol_(tol), tap_(tap), clip_(clip), scale_(scale) {}

  // Ends the last polyline; call it once the routine has returned.
  void Finish() {
    if (merger_) merger_->Finish();
    merger_.reset();
  }

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    ++out_.segmentCount;
    if (tap_) tap_->Line(x1, y1, x2, y2);
    AddSegment(x1, y1, x2, y2);
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    ++out_.arcCount;
    if (tap_) tap_->Arc(cx, cy, r, sa, ea);
    Finish();
    const TPreviewArc arc{cx, cy, r, sa, ea};
    if (clip_) {
      if (clip_->Misses(cx - r, cy - r, cx + r, cy + r)) return;
      if (r * scale_ > kPreviewMaxArcRadiusPx) {
        Flatten(arc);
        return;
      }
    }
    out_.arcs.push_back(arc);
  }

 private:
  void AddSegment(double x1, double y1, double x2, double y2) {
    if (clip_ && clip_->Misses(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) {
      Finish();
      return;
    }
    if (!merger_ || !SamePoint(x1, y1, endX_, endY_)) {
      Finish();
      out_.polylines.emplace_back();
      merger_.emplace(out_.polylines.back(), tol_);
      merger_->Start({x1, y1});
    }
    merger_->Add({x2, y2});
    endX_ = x2, endY_ = y2;
  }

  // The arc as chords whose sagitta stays within the merging tolerance.
  void Flatten(const TPreviewArc& a) {
    const double sweep = ArcSweepDeg(a.sa, a.ea);
    // A chord of angle t has the sagitta r (1 - cos(t / 2)) <= tol when t <= 2 acos(1 - tol / r).
    const double step = 2 * std::acos(std::max(-1.0, 1 - tol_ / a.r)) / kRadPerDegExact;
    const int pieces = static_cast<int>(std::clamp(std::ceil(sweep / step), 1.0, kMaxArcPieces));
    auto at = [&](int k) { return ArcPointDeg({a.cx, a.cy}, a.r, a.sa + sweep * k / pieces); };
    TPoint from = at(0);
    for (int k = 1; k <= pieces; ++k) {
      const TPoint to = at(k);
      AddSegment(from.x, from.y, to.x, to.y);
      from = to;
    }
    Finish();
  }

  // The most chords an arc becomes (a whole turn of a million pixels' radius at half a pixel).
  static constexpr double kMaxArcPieces = 1 << 14;

  TPreview& out_;
  double tol_;
  TCurveSink* tap_;
  const TClip* clip_;
  double scale_;
  std::optional<TMerger> merger_;
  double endX_ = 0, endY_ = 0;
};

// The bounding box of what the preview draws.
class TBox {
 public:
  void Add(TPoint p) { box_.Add(p); }
  void Add(const TPreviewArc& a) { box_.AddArc({a.cx, a.cy}, a.r, a.sa, a.ea); }

  // True when the box is more than a single place (in either direction).
  bool HasExtent() const {
    const TPoint half = box_.Half();
    return !box_.Empty() && (half.x > kEqTol / 2 || half.y > kEqTol / 2);
  }

  // The frame that fits the box, centred, into a pane of w x h pixels with the margin.
  TPreviewFrame Fit(int w, int h) const {
    TPreviewFrame f;
    const double cw = std::max(w, 1), ch = std::max(h, 1);
    if (box_.Empty()) {  // nothing to show: the drawing's origin in the middle
      f.scale = kPreviewDegenerateScale, f.left = cw / 2, f.top = ch / 2;
      return f;
    }
    TPoint half = box_.Half();
    if (half.x <= kEqTol / 2) half.x = 0;  // an extent the tool treats as no extent
    if (half.y <= kEqTol / 2) half.y = 0;
    const double aw = std::max(cw - 2 * kPreviewMarginPx, 1.0), ah = std::max(ch - 2 * kPreviewMarginPx, 1.0);
    const double k = FitScale(half, aw / 2, ah / 2);
    f.scale = std::isfinite(k) && k > 0 ? k : kPreviewDegenerateScale;
    const TPoint centre = box_.Centre();
    f.x0 = centre.x, f.y1 = centre.y;
    f.left = cw / 2, f.top = ch / 2;
    return f;
  }

 private:
  TPlaneBox box_;
};

// The polylines merged again with the tolerance of the final frame.
void Remerge(std::vector<std::vector<TPoint>>& lines, double tol) {
  std::vector<TPoint> merged;
  for (std::vector<TPoint>& line : lines) {
    if (line.size() <= 2) continue;
    merged.clear();
    merged.reserve(line.size());
    TMerger m(merged, tol);
    m.Start(line.front());
    for (std::size_t i = 1; i < line.size(); ++i) m.Add(line[i]);
    m.Finish();
    line.swap(merged);
  }
}

// Keeps nothing: for a run that is only measured.
class TDiscardSink final : public TCurveSink {
 protected:
  void OnLine(double, double, double, double) override {}
  void OnArc(double, double, double, double, double) override {}
};

// Runs the kind's routine on the input into the collector, divided as OK divides it (by the
// divisions or within the tolerance), and says what was drawn and, when measured, how far it
// strays. A routine that cannot finish (out of memory) throws, like any other part of a
// preview that cannot be computed.
TCurveReport RunRoutine(const TRunInput& in, const TRunCheck& c, TCollector& sink, bool measure) {
  TCurveReport report;
  if (const TCurveRoutine routine = CurveRoutine(c.kind)) {
    TGridSnapshot grids(in);
    const TAccuracy acc = AccuracyOf(c.tolerance);
    const long long perDivision = std::max(c.pointCount, 1);
    const bool dense = !acc.tolerance && static_cast<long long>(c.nUsed) * perDivision > kPreviewMeasureMaxSegments;
    report = DrawFigures(routine, in.figures, TCurveParams{c.nUsed, c.aUsed, &grids}, acc, sink, measure && !dense);
    sink.Finish();
    if (sink.Failed()) throw std::bad_alloc();  // shown like any preview that cannot be computed
    if (measure && dense) {
      // Measured at fewer divisions and scaled: see kPreviewMeasureMaxSegments.
      const int n = static_cast<int>(std::max<long long>(kPreviewMeasureMaxSegments / perDivision, 1));
      TDiscardSink none;
      TGridSnapshot coarseGrids(in);
      const TCurveReport coarse = DrawFigures(routine, in.figures, TCurveParams{n, c.aUsed, &coarseGrids}, acc, none, true);
      const double ratio = static_cast<double>(n) / c.nUsed;
      report.measured = coarse.measured;
      report.deviation = coarse.deviation * ratio * ratio;
    }
  }
  return report;
}

// The curve's shapes of a zoomed view, in place of those of the fitted one.
void CollectForView(const TRunInput& in, TPreviewView view, TPreview& out) {
  const TPreviewFrame f = ViewFrame(out.fitted, view);
  const double margin = kPreviewClipMarginPx;
  const TPoint lo = f.ToDrawing({-margin, out.height + margin}), hi = f.ToDrawing({out.width + margin, -margin});
  const TClip clip{lo.x, lo.y, hi.x, hi.y};
  out.polylines.clear();
  out.arcs.clear();
  const std::int64_t segments = out.segmentCount, arcs = out.arcCount;
  TCollector sink(out, kPreviewMergePx / f.scale, nullptr, &clip, f.scale);
  RunRoutine(in, out.check, sink, false);  // the whole curve's deviation stays
  out.segmentCount = segments, out.arcCount = arcs;  // the same routine counted them again
  out.view = view;
  out.frame = f;
}

}  // namespace

bool HasControlPolygon(int kind) { return IsCurveKind(kind) && kCurveKinds[kind].controlPolygon; }

void BuildPreview(const TRunInput& in, int width, int height, TPreview& out, TCurveSink* tap) {
  try {
    out = TPreview{};
    out.check = CheckRun(in);
    const TRunCheck& c = out.check;
    out.closed = c.closed;
    TBox pointBox;
    for (int k = 1; k <= c.pointCount; ++k) {
      const TPoint p = in.figures.front()[static_cast<std::size_t>(k - 1)];
      if (!IsFinitePoint(p)) continue;
      out.points.push_back({k, p.x, p.y});
      pointBox.Add(p);
    }
    if (HasControlPolygon(c.kind) && out.points.size() >= 2) {
      // The Bezier pieces use the points up to the last complete group.
      const std::size_t used = out.points.size() - static_cast<std::size_t>(c.pointsLeftOut);
      for (std::size_t i = 0; i < used; ++i) out.controlPolygon.push_back({out.points[i].x, out.points[i].y});
    }

    // First pass: merging within half a pixel of the frame fitted to the points alone. The
    // final frame also holds the curve, so its scale is at most this one and the tolerance
    // stays within half a pixel there too. Points without extent give no tolerance.
    const double tol1 = pointBox.HasExtent() ? kPreviewMergePx / pointBox.Fit(width, height).scale : 0.0;
    TCollector sink(out, tol1, tap);
    out.report = RunRoutine(in, c, sink, true);

    // The polylines' vertices are points of the curve; the points merged away lie within half
    // a pixel of them, well inside the margin.
    TBox box = pointBox;
    for (const auto& line : out.polylines)
      for (const TPoint& p : line) box.Add(p);
    if (in.underlay) {
      out.underlay = *in.underlay;
      for (const auto& line : out.underlay)
        for (const TPoint& p : line) box.Add(p);
    }
    for (const TPreviewArc& a : out.arcs) box.Add(a);
    out.fitted = out.frame = box.Fit(width, height);
    out.view = TPreviewView{1, out.fitted.x0, out.fitted.y1};
    out.width = std::max(width, 1), out.height = std::max(height, 1);
    // Second pass: within half a pixel of the final frame.
    Remerge(out.polylines, kPreviewMergePx / out.frame.scale);
    out.status = StatusText(in, c, out.segmentCount, out.arcCount, &out.report);
  } catch (...) {
    // Out of memory: an empty preview that says so.
    out = TPreview{};
    out.status = StatusCannotCompute();
  }
}

void BuildPreview(const TRunInput& in, int width, int height, TPreviewView view, TPreview& out) {
  BuildPreview(in, width, height, out);
  if (!view.Fitted()) ChangeView(in, view, out);
}

void BuildPreviewInFrame(const TRunInput& in, const TPreview& kept, TPreview& out) {
  const TPreviewFrame fitted = kept.fitted;
  const TPreviewView view = kept.view;
  const int width = kept.width, height = kept.height;
  BuildPreview(in, width, height, out);
  if (out.points.empty() && out.polylines.empty() && out.arcs.empty()) return;
  out.fitted = out.frame = fitted;
  out.view = TPreviewView{1, fitted.x0, fitted.y1};
  if (view.Fitted()) return;
  try {
    CollectForView(in, view, out);
  } catch (...) {
    // Out of memory: the fitted view, or a preview that says it cannot be computed.
    BuildPreview(in, width, height, out);
  }
}

void ChangeView(const TRunInput& in, TPreviewView view, TPreview& out) {
  if (view.Fitted()) {
    if (!out.view.Fitted()) BuildPreview(in, out.width, out.height, out);
    return;
  }
  try {
    CollectForView(in, view, out);
  } catch (...) {
    // Out of memory: the fitted view, or a preview that says it cannot be computed.
    BuildPreview(in, out.width, out.height, out);
  }
}

}  // namespace kq73
