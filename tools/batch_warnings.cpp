#include "tools/batch_warnings.hpp"

#include "app/curve_kinds.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

std::string Num(double v) { return U16ToUtf8(FltToTxt(v)); }

std::string Points(int n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

// How OK takes a typed value: "the text" and what replaces it.
std::string FixText(const char* what, const std::u16string& typed, TValueFix fix, const char* range,
                    const std::string& used) {
  std::string out(what);
  out += " \"";
  out += U16ToUtf8(typed);
  out += "\" ";
  if (fix == TValueFix::Unreadable) {
    out += "is not a number";
  } else {
    out += "is outside ";
    out += range;
  }
  out += ": ";
  out += used;
  out += " is used";
  return out;
}

}  // namespace

std::vector<std::string> RunWarnings(const TRunCheck& c, const TWarningContext& ctx) {
  std::vector<std::string> out;
  const std::string kind = "kind " + std::to_string(c.kind);
  if (c.pointCount == 0) {
    out.push_back(ctx.indicatedPoints == 0
                      ? "no indicated points (\"hp\" lines) in the exchange file: nothing is drawn"
                      : "the indicated points do not begin with point 1: nothing is drawn from them");
  } else if (c.tooFewPoints) {
    out.push_back(kind + " needs at least " + Points(c.pointsNeeded) + (c.closed ? " for a closed figure" : "") +
                  ", the exchange file has " + std::to_string(c.pointCount) + ": nothing is drawn");
  } else if (c.allPointsEqual) {
    out.push_back("all " + Points(c.pointCount) + " are the same point: the curve has no length");
  }
  if (c.pointsLeftOut > 0)
    out.push_back(kind + " draws pieces of " + (c.kind == kBezier1Kind ? "3 points (2N+1 in all)" : "4 points (3N+1 in all)") +
                  ": the last " + std::to_string(c.pointsLeftOut) + " of the " + std::to_string(c.pointCount) +
                  (c.pointsLeftOut == 1 ? " points is left out" : " points are left out"));
  if (c.aFix != TValueFix::None) out.push_back(FixText("a", ctx.aText, c.aFix, "0 to 1", Num(c.aUsed)));
  if (c.nFix != TValueFix::None)
    out.push_back(FixText("the division count", ctx.nText, c.nFix, "1 to 10000", std::to_string(c.nUsed)));
  if (c.kindReadsGrids && c.decreasingKnotAt >= 0)
    out.push_back("knot t" + std::to_string(c.decreasingKnotAt) + " is smaller than knot t" +
                  std::to_string(c.decreasingKnotAt - 1) + ": the knots decrease there");
  if (c.kindReadsGrids && c.nonPositiveWeightAt >= 0)
    out.push_back("weight w" + std::to_string(c.nonPositiveWeightAt) + " is 0 or less");
  if (ctx.curveAttribute && c.kind == kArcKind)
    out.push_back("kind 0 draws arcs, which cannot form a polyline block: --curve-attribute has no effect");
  return out;
}

}  // namespace kq73
