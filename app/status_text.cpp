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
// What OK writes; why nothing is drawn is the first finding, or this.
// The first "{}" is whose points they are and the figure (see Subject).
constexpr std::u16string_view kNothing = u"{}：この配置では何も描かれません";
constexpr std::u16string_view kLines = u"{}：線分 {} 本";
constexpr std::u16string_view kArcs = u"{}：円弧 {} 個";
constexpr std::u16string_view kArcsAndLines = u"{}：円弧 {} 個・線分 {} 本";
constexpr std::u16string_view kSubjectAndFigure = u"{}・{}";
// After the counts of a run above kLargeRunShapes (its finding says how to write fewer).
constexpr std::u16string_view kTooLarge = u"は多すぎます";
// Accuracy: the tolerance the curve keeps, and how far what is written strays from the curve.
constexpr std::u16string_view kWithinTolerance = u"（許容差 {} mm）";
constexpr std::u16string_view kDeviation = u"・最大誤差 約 {} mm";
constexpr std::u16string_view kOpen = u"開図形";
constexpr std::u16string_view kClosed = u"閉図形";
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

// Whose points and, for one figure, whether it is open or closed: 「指示点 6 点・開図形」; for
// the chains of a selection, 「連続線 3 本の点 計 120 個」 (each may be open or closed).
std::u16string Subject(const TRunInput& in, const TRunCheck& c) {
  const std::u16string who = PointsSubject(in, c, true);
  if (in.selection.active && in.selection.chains > 1) return who;
  return Format(msg::kSubjectAndFigure, {who, c.closed ? msg::kClosed : msg::kOpen});
}

// The first sentence: the points, the figure, and what OK writes (with the tolerance it keeps
// and how far it strays), or why nothing: the finding that says so, which is then taken out.
std::u16string MainSentence(const TRunInput& in, const TRunCheck& c, std::int64_t segments, std::int64_t arcs,
                            const TCurveReport* r, std::vector<TFinding>& findings) {
  const std::u16string who = Subject(in, c);
  if (segments > 0 || arcs > 0) {
    std::u16string s = arcs == 0       ? Format(msg::kLines, {who, Num(segments)})
                       : segments == 0 ? Format(msg::kArcs, {who, Num(arcs)})
                                       : Format(msg::kArcsAndLines, {who, Num(arcs), Num(segments)});
    if (segments + arcs > kLargeRunShapes) s += msg::kTooLarge;
    if (r && r->tolerance) s += Format(msg::kWithinTolerance, {FltToTxt(r->tolUsed)});
    if (r && r->measured) s += Format(msg::kDeviation, {ApproxLength(r->deviation)});
    return s;
  }
  const auto reason = std::find_if(findings.begin(), findings.end(),
                                   [](const TFinding& f) { return FindingRow(f.id).nothingDrawn; });
  if (reason == findings.end()) return Format(msg::kNothing, {who});
  std::u16string s = FindingText(*reason, TFindingLanguage::Japanese);
  findings.erase(reason);
  return s;
}

// The run's findings the dialog shows, most important first.
std::vector<TFinding> DialogFindings(const TRunInput& in, const TRunCheck& c, std::int64_t segments,
                                     std::int64_t arcs, const TCurveReport* r) {
  std::vector<TFinding> all = CheckFindings(in, c);
  for (TFinding& f : ReportFindings(c, segments, arcs, r)) all.push_back(std::move(f));
  std::erase_if(all, [](const TFinding& f) { return FindingRow(f.id).shown == TFindingShown::Batch; });
  SortFindings(all);
  return all;
}

// A typed value as the user will recognise it: ASCII forms, without the surrounding spaces.
std::u16string TypedText(const TFinding& f) { return Typed(f.typed); }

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
  if (c.outOfMemory) return StatusCannotCompute();
  try {
    std::vector<TFinding> findings = DialogFindings(in, c, segments, arcs, report);
    std::u16string line = MainSentence(in, c, segments, arcs, report, findings);
    // The most important note always shows; the others only while the line has room.
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const std::u16string note = FindingText(findings[i], TFindingLanguage::Japanese, TypedText);
      const int width = StatusWidthUnits(line) + StatusWidthUnits(msg::kSeparator) + StatusWidthUnits(note);
      if (i > 0 && width > kStatusMaxUnits) break;
      line += msg::kSeparator;
      line += note;
    }
    return line;
  } catch (...) {
    return StatusCannotCompute();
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
