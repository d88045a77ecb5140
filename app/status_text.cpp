#include "app/status_text.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dialog_numbers.hpp"
#include "util/tolerances.hpp"
#include "util/numfmt.hpp"

namespace kq73 {

namespace {

// Every text of the status line. "{}" is replaced by the next argument, in order.
namespace msg {
// What OK writes, or why nothing.
constexpr std::u16string_view kNoPoints = u"指示点がありません：Jw_cad で点を指示してください";
constexpr std::u16string_view kTooFew = u"指示点 {} 点：この曲線には {} 点以上必要です";
constexpr std::u16string_view kAllEqual = u"指示点 {} 点がすべて同じ位置です：何も描かれません";
constexpr std::u16string_view kNothing = u"指示点 {} 点・{}：この配置では何も描かれません";
constexpr std::u16string_view kLines = u"指示点 {} 点・{}：線分 {} 本";
constexpr std::u16string_view kArcs = u"指示点 {} 点・{}：円弧 {} 個";
constexpr std::u16string_view kArcsAndLines = u"指示点 {} 点・{}：円弧 {} 個・線分 {} 本";
// After the counts of a run above kLargeRunShapes, and the first note after it. The note names
// every way the dialog offers to write fewer shapes.
constexpr std::u16string_view kTooLarge = u"は多すぎます";
constexpr std::u16string_view kWriteFewer = u"分割数を減らしてください";
constexpr std::u16string_view kWriteFewerTol = u"許容差を大きくしてください";
// Accuracy: the tolerance the curve keeps, and how far what is written strays from the curve.
constexpr std::u16string_view kWithinTolerance = u"（許容差 {} mm）";
constexpr std::u16string_view kDeviation = u"・最大誤差 約 {} mm";
constexpr std::u16string_view kOpen = u"開図形";
constexpr std::u16string_view kClosed = u"閉図形";
// Values OK replaces.
constexpr std::u16string_view kAOutOfRange = u"a={} は範囲外：{} を使います";
constexpr std::u16string_view kAUnreadable = u"a を数値として読めません：{} を使います";
constexpr std::u16string_view kNOutOfRange = u"分割数 {} は範囲外：{} を使います";
constexpr std::u16string_view kNUnreadable = u"分割数を整数として読めません：{} を使います";
constexpr std::u16string_view kTolOutOfRange = u"許容差 {} は範囲外：{} mm を使います";
constexpr std::u16string_view kTolUnreadable = u"許容差を数値として読めません：{} mm を使います";
constexpr std::u16string_view kTolTooFine = u"許容差 {} mm は細かすぎます：{} mm を使います";
constexpr std::u16string_view kTolNotMet = u"点が多く細かすぎるため許容差を守れません";
// NURBS grids.
constexpr std::u16string_view kKnotDecreasing = u"ノット t{} が t{} より小さくなっています";
constexpr std::u16string_view kWeightNotPositive = u"重み w{} が 0 以下です";
constexpr std::u16string_view kClosingWeight = u"閉図形のため OK で w{} を w0 と同じ値にします";
// A figure near the limit of a double.
constexpr std::u16string_view kBeyondLimit = u"座標が大きすぎるため線・円弧 {} 個を書けません";
// Points and figure.
constexpr std::u16string_view kLeftOut = u"最後の {} 点は使われません";
constexpr std::u16string_view kHowToClose = u"点1を最後にもう一度指示すると閉図形になります";
// The preview could not be computed.
constexpr std::u16string_view kCannotCompute = u"メモリが足りずプレビューを表示できません（OK は使えます）";
// Between the sentences of the line.
constexpr std::u16string_view kSeparator = u"　";
}  // namespace msg

std::u16string Num(std::int64_t v) { return IntToTxt(static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX))); }

// The template with each "{}" replaced by the next argument.
std::u16string Format(std::u16string_view t, std::initializer_list<std::u16string_view> args) {
  std::u16string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'{' && i + 1 < t.size() && t[i + 1] == u'}' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

// A typed value as the user will recognise it: ASCII forms, without the surrounding spaces.
std::u16string Typed(std::u16string_view s) {
  std::u16string t = NarrowNumberText(s);
  const auto first = t.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return t.substr(first, t.find_last_not_of(u' ') - first + 1);
}

bool IsLargeRun(std::int64_t segments, std::int64_t arcs) { return segments + arcs > kLargeRunShapes; }

// The first sentence: the points, the figure, and what OK writes (with the tolerance it keeps
// and how far it strays) or why nothing.
std::u16string MainSentence(const TRunCheck& c, std::int64_t segments, std::int64_t arcs, const TCurveReport* r) {
  const std::u16string n = Num(c.pointCount);
  const std::u16string_view fig = c.closed ? msg::kClosed : msg::kOpen;
  if (segments > 0 || arcs > 0) {
    std::u16string s = arcs == 0       ? Format(msg::kLines, {n, fig, Num(segments)})
                       : segments == 0 ? Format(msg::kArcs, {n, fig, Num(arcs)})
                                       : Format(msg::kArcsAndLines, {n, fig, Num(arcs), Num(segments)});
    if (IsLargeRun(segments, arcs)) s += msg::kTooLarge;
    if (r && r->tolerance) s += Format(msg::kWithinTolerance, {FltToTxt(r->tolUsed)});
    if (r && r->measured) s += Format(msg::kDeviation, {ApproxLength(r->deviation)});
    return s;
  }
  if (c.pointCount == 0) return std::u16string(msg::kNoPoints);
  if (c.tooFewPoints) return Format(msg::kTooFew, {n, Num(c.pointsNeeded)});
  if (c.allPointsEqual) return Format(msg::kAllEqual, {n});
  return Format(msg::kNothing, {n, fig});
}

// The further sentences, most important first.
std::vector<std::u16string> Notes(const TRunInput& in, const TRunCheck& c, bool drawn, bool large,
                                  const TCurveReport* r) {
  std::vector<std::u16string> out;
  const TToleranceCheck& t = c.tolerance;
  if (large) out.emplace_back(t.on ? msg::kWriteFewerTol : msg::kWriteFewer);
  if (t.on) {
    const std::u16string used = FltToTxt(t.used);
    if (t.fix == TValueFix::Unreadable) out.push_back(Format(msg::kTolUnreadable, {used}));
    if (t.fix == TValueFix::OutOfRange) out.push_back(Format(msg::kTolOutOfRange, {Typed(in.tolText), used}));
    if (t.fix == TValueFix::TooFine) out.push_back(Format(msg::kTolTooFine, {Typed(in.tolText), used}));
    if (drawn && r && r->tolerance && r->measured && !r->met) out.emplace_back(msg::kTolNotMet);
  }
  if (c.kindReadsA) {
    const std::u16string used = FltToTxt(c.aUsed);
    if (c.aFix == TValueFix::OutOfRange) out.push_back(Format(msg::kAOutOfRange, {Typed(in.aText), used}));
    if (c.aFix == TValueFix::Unreadable) out.push_back(Format(msg::kAUnreadable, {used}));
  }
  if (c.kindReadsN && !t.on) {
    const std::u16string used = Num(c.nUsed);
    if (c.nFix == TValueFix::OutOfRange) out.push_back(Format(msg::kNOutOfRange, {Typed(in.nText), used}));
    if (c.nFix == TValueFix::Unreadable) out.push_back(Format(msg::kNUnreadable, {used}));
  }
  if (c.kindReadsGrids) {
    if (c.decreasingKnotAt > 0)
      out.push_back(Format(msg::kKnotDecreasing, {Num(c.decreasingKnotAt), Num(c.decreasingKnotAt - 1)}));
    if (c.nonPositiveWeightAt >= 0) out.push_back(Format(msg::kWeightNotPositive, {Num(c.nonPositiveWeightAt)}));
    if (c.closingWeightFromFirst >= 0) out.push_back(Format(msg::kClosingWeight, {Num(c.closingWeightFromFirst)}));
  }
  if (c.shapesBeyondLimit > 0) out.push_back(Format(msg::kBeyondLimit, {Num(c.shapesBeyondLimit)}));
  if (c.pointsLeftOut > 0) out.push_back(Format(msg::kLeftOut, {Num(c.pointsLeftOut)}));
  if (drawn && !c.closed && c.kindClosesFigure) out.emplace_back(msg::kHowToClose);
  return out;
}

}  // namespace

int StatusWidthUnits(std::u16string_view s) {
  constexpr char16_t kHalfKanaFirst = u'\uFF61', kHalfKanaLast = u'\uFF9F';
  int w = 0;
  for (char16_t ch : s) w += ch < 0x80 || (ch >= kHalfKanaFirst && ch <= kHalfKanaLast) ? 1 : 2;
  return w;
}

std::u16string ApproxLength(double v) {
  if (!std::isfinite(v)) return u"?";
  v = std::fabs(v);
  char buf[400];
  if (v < kEqTol) return u"0";  // below what the tool tells apart: rounding, not a distance
  if (v >= kApproxWholeFrom) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else if (v >= kApproxDecimalsFrom) {
    // Two significant digits, as decimals; rounding may carry into a third (9.96 -> 10).
    const int decimals = 1 - static_cast<int>(std::floor(std::log10(v)));
    std::snprintf(buf, sizeof buf, "%.*f", std::max(decimals, 0), v);
    // Without the zeros the rounding leaves at the end (0.50, 1.0).
    if (decimals > 0) {
      char* end = buf + std::strlen(buf);
      while (end[-1] == '0') *--end = '\0';
      if (end[-1] == '.') end[-1] = '\0';
    }
  } else {
    std::snprintf(buf, sizeof buf, "%.1e", v);
  }
  std::u16string out;
  for (const char* p = buf; *p; ++p) out += static_cast<char16_t>(*p);
  return out;
}

std::u16string StatusText(const TRunInput& in, const TRunCheck& c, std::int64_t segments, std::int64_t arcs,
                          const TCurveReport* report) {
  try {
    std::u16string line = MainSentence(c, segments, arcs, report);
    const std::vector<std::u16string> notes =
        Notes(in, c, segments > 0 || arcs > 0, IsLargeRun(segments, arcs), report);
    // The most important note always shows; the others only while the line has room.
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const int width = StatusWidthUnits(line) + StatusWidthUnits(msg::kSeparator) + StatusWidthUnits(notes[i]);
      if (i > 0 && width > kStatusMaxUnits) break;
      line += msg::kSeparator;
      line += notes[i];
    }
    return line;
  } catch (...) {
    return {};  // out of memory: an empty status line
  }
}

std::u16string StatusCannotCompute() {
  try {
    return std::u16string(msg::kCannotCompute);
  } catch (...) {
    return {};
  }
}

}  // namespace kq73
