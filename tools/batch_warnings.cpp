#include "tools/batch_warnings.hpp"

#include "app/curve_kinds.hpp"
#include "app/dialog_numbers.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

std::string Num(double v) { return U16ToUtf8(FltToTxt(v)); }

std::string Points(int n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// How OK takes a typed value: "the text" and what replaces it. given is the value of the
// option when the box kept only a part of it.
std::string FixText(const char* what, const std::u16string& typed, const std::optional<std::string>& given,
                    TValueFix fix, const char* range, const std::string& used) {
  const std::string box = U16ToUtf8(typed);
  const bool cut = given && *given != box;
  std::string out = std::string(what) + " " + Quoted(cut ? *given : box);
  if (cut) out += " (cut to the box's 8 characters: " + Quoted(box) + ")";
  if (fix == TValueFix::Unreadable) out += " is not a number";
  if (fix == TValueFix::OutOfRange) out += std::string(" is outside ") + range;
  return out + ": " + used + " is used";
}

// The points present beyond the first missing number N + 1, which no kind draws.
void GapWarning(const TJGdata& JG, int N, std::vector<std::string>& out) {
  if (N < 1) return;  // no point 1: said elsewhere
  std::vector<int> after;
  for (int k = N + 2; k < static_cast<int>(JG.IPoints.size()); ++k)
    if (JG.IPoints[k].flg) after.push_back(k);
  if (after.empty()) return;
  std::string list;
  for (int k : after) list += (list.empty() ? "" : ", ") + std::to_string(k);
  out.push_back("point " + std::to_string(N + 1) + " is missing: " +
                (after.size() == 1 ? "point " + list + " after it is" : "points " + list + " after it are") +
                " left out");
}

void UnreadWarnings(const TJGdata& JG, std::vector<std::string>& out) {
  for (int k = 1; k < static_cast<int>(JG.IPoints.size()); ++k) {
    const TJwwIndPoint& p = JG.IPoints[k];
    if (p.flg && !p.xyRead)
      out.push_back("point " + std::to_string(k) + ": a coordinate is not a number and is taken as 0 (x = " + Num(p.x) +
                    ", y = " + Num(p.y) + ")");
  }
}

}  // namespace

std::string TrimSpaces(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> ReportWarnings(const TCurveReport& r) {
  std::vector<std::string> out;
  if (r.tolerance && r.measured && !r.met)
    out.push_back("the curve strays up to " + Num(r.deviation) + " from the true curve, more than the tolerance " +
                  Num(r.tolUsed) + ": it could not be sampled finely enough");
  return out;
}

std::string NothingDrawnReason(const TRunCheck& c, const TWarningContext& ctx) {
  if (c.pointCount == 0)
    return ctx.JG && ctx.JG->IPointN > 0 ? "the indicated points do not begin with point 1"
                                         : "no indicated points (\"hp\" lines) in the exchange file";
  if (c.tooFewPoints)
    return "kind " + std::to_string(c.kind) + " needs at least " + Points(c.pointsNeeded) +
           (c.closed ? " for a closed figure" : "") + ", the exchange file has " + std::to_string(c.pointCount);
  if (c.allPointsEqual) return "all " + Points(c.pointCount) + " are the same point";
  return "the curve has no piece of any length";
}

std::vector<std::string> RunWarnings(const TRunCheck& c, const TWarningContext& ctx) {
  std::vector<std::string> out;
  const std::string kind = "kind " + std::to_string(c.kind);
  if (c.pointCount == 0 || c.tooFewPoints) {
    out.push_back(NothingDrawnReason(c, ctx) + ": nothing is drawn");
  } else if (c.allPointsEqual) {
    out.push_back("all " + Points(c.pointCount) + " are the same point: the curve has no length");
  }
  if (c.shapesBeyondLimit > 0)
    out.push_back(std::to_string(c.shapesBeyondLimit) +
                  " lines of the curve lie beyond the range of a double and cannot be written");
  if (ctx.JG) {
    GapWarning(*ctx.JG, c.pointCount, out);
    UnreadWarnings(*ctx.JG, out);
  }
  if (c.pointsLeftOut > 0)
    out.push_back(kind + " draws pieces of " + (c.kind == kBezier1Kind ? "3 points (2N+1 in all)" : "4 points (3N+1 in all)") +
                  ": the last " + std::to_string(c.pointsLeftOut) + " of the " + std::to_string(c.pointCount) +
                  (c.pointsLeftOut == 1 ? " points is left out" : " points are left out"));
  const bool aCut = ctx.aGiven && *ctx.aGiven != U16ToUtf8(ctx.aText);
  if (c.aFix != TValueFix::None || aCut) out.push_back(FixText("a", ctx.aText, ctx.aGiven, c.aFix, "0 to 1", Num(c.aUsed)));
  const bool nCut = ctx.nGiven && *ctx.nGiven != U16ToUtf8(ctx.nText);
  if (c.nFix != TValueFix::None || nCut)
    out.push_back(FixText("the division count", ctx.nText, ctx.nGiven, c.nFix, "1 to 10000", std::to_string(c.nUsed)));
  if (c.kindReadsGrids) {
    for (const TBatchCell& cell : ctx.cells) {
      double v = 0;
      if (!DialogReadFlt(Utf8ToU16(cell.text), v))
        out.push_back(std::string(cell.grid == kBatchKnotGrid ? "knot t" : "weight w") + std::to_string(cell.col) + " " +
                      Quoted(cell.text) + " is not a number: 0 is used");
    }
  }
  if (c.kindReadsGrids && c.decreasingKnotAt >= 0)
    out.push_back("knot t" + std::to_string(c.decreasingKnotAt) + " is smaller than knot t" +
                  std::to_string(c.decreasingKnotAt - 1) + ": the knots decrease there");
  if (c.kindReadsGrids && c.nonPositiveWeightAt >= 0)
    out.push_back("weight w" + std::to_string(c.nonPositiveWeightAt) + " is 0 or less");
  const TToleranceCheck& t = c.tolerance;
  const bool tolCut = t.on && ctx.tolGiven && *ctx.tolGiven != U16ToUtf8(ctx.tolText);
  if (t.on && (t.fix != TValueFix::None || tolCut)) {
    const std::string box = U16ToUtf8(ctx.tolText);
    std::string w = "the tolerance " + Quoted(tolCut ? *ctx.tolGiven : box);
    if (tolCut) w += " (cut to the box's 8 characters: " + Quoted(box) + ")";
    if (t.fix == TValueFix::Unreadable) w += " is not a number";
    if (t.fix == TValueFix::OutOfRange) w += " is not above 0";
    if (t.fix == TValueFix::TooFine) w += " is finer than fifteen digits of the points' coordinates can hold";
    out.push_back(w + ": " + Num(t.used) + " is used");
  }
  if (ctx.toleranceAsked && c.kind == kArcKind)
    out.push_back("kind 0 draws its own arcs: --tolerance has no effect");
  if (ctx.arcsAsked && !t.on && c.kind != kArcKind)
    out.push_back("--arcs needs the tolerance (--tolerance MM): the divisions per span divide the curve into segments");
  if (ctx.curveAttribute && t.arcs)
    out.push_back("arcs cannot form a polyline block: --curve-attribute has no effect with --arcs");
  if (ctx.curveAttribute && c.kind == kArcKind)
    out.push_back("kind 0 draws arcs, which cannot form a polyline block: --curve-attribute has no effect");
  return out;
}

}  // namespace kq73
