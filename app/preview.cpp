#include "app/preview.hpp"

#include "app/dispatch.hpp"

namespace kq73 {

namespace {

class TCollector final : public TCurveSink {
 public:
  explicit TCollector(TPreview& out) : out_(out) {}

 protected:
  void OnLine(double x1, double y1, double x2, double y2) override {
    ++out_.segmentCount;
    out_.polylines.push_back({{x1, y1}, {x2, y2}});
  }
  void OnArc(double cx, double cy, double r, double sa, double ea) override {
    ++out_.arcCount;
    out_.arcs.push_back({cx, cy, r, sa, ea});
  }

 private:
  TPreview& out_;
};

class TSnapshotGrids final : public TCurveGrids {
 public:
  explicit TSnapshotGrids(const TRunInput& in) : in_(in) {}
  int KnotCount() const override { return static_cast<int>(in_.knots.size()); }
  int WeightCount() const override { return static_cast<int>(in_.weights.size()); }
  std::u16string KnotCell(int col) const override { return in_.knots.at(col); }
  std::u16string WeightCell(int col) const override { return in_.weights.at(col); }
  void SetWeightCell(int, const std::u16string&) override {}

 private:
  const TRunInput& in_;
};

}  // namespace

void BuildPreview(const TRunInput& in, int, int, TPreview& out) {
  try {
    out = TPreview{};
    out.check = CheckRun(in);
    if (!in.JG) return;
    TCollector sink(out);
    TSnapshotGrids grids(in);
    if (const TCurveRoutine routine = CurveRoutine(out.check.kind))
      routine(*in.JG, TCurveParams{out.check.nUsed, out.check.aUsed, &grids}, sink);
  } catch (...) {
  }
}

}  // namespace kq73
