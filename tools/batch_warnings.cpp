/*
 * Collects what a run should warn about and words it in English, one line per finding.
 * BatchFindings starts from the run's own findings, adds values the boxes cut and options without
 * effect, then drops what only the dialog shows and sorts the rest. ReportWarnings puts the
 * findings about a computed curve through the same filter and wording. The context carries the
 * option values as given, and comparing them with the box texts shows where typing lost
 * characters.
 */
#include "tools/batch_warnings.hpp"

#include <algorithm>

#include "app/curve_kinds.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

using enum TFindingId;

// The value given with the option of the finding's box, when there is one.
const std::optional<std::string>& Given(const TFinding& f, const TWarningContext& ctx) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::optional<std::string> kNone;
  switch (FindingRow(f.id).box) {
    case TTypedBox::A:
      return ctx.aGiven;
    case TTypedBox::N:
      return ctx.nGiven;
    case TTypedBox::Tolerance:
      return ctx.tolGiven;
    case TTypedBox::None:
      break;
  }
  return kNone;
}

// A given 123456789 against a box holding 12345678 is cut; an option that was not given never is.
bool Cut(const std::optional<std::string>& given, const std::u16string& box) {
  return given && *given != U16ToUtf8(box);
}

// The typed text in quotes, with the value given when the box kept only a part of it.
std::u16string QuotedTyped(const TFinding& f, const TWarningContext& ctx) {
  const std::optional<std::string>& given = Given(f, ctx);
  std::u16string out(1, u'"');
  if (Cut(given, f.typed)) out.append(Utf8ToU16(*given)).append(u"\" (cut to the box's 8 characters: \"");
  return out.append(f.typed).append(Cut(given, f.typed) ? u"\")" : u"\"");
}

// A value the box cut and the run otherwise takes as it is.
void CutFindings(const TRunInput& in, const TRunCheck& c, const TWarningContext& ctx, std::vector<TFinding>& out) {
  // Looks in the findings collected so far, so CutFindings has to run after CheckFindings. A value
  // already reported as unreadable or out of range gets no second warning, as QuotedTyped mentions
  // the cut there.
  const auto corrected = [&out](TFindingId a, TFindingId b) {
    return std::any_of(out.begin(), out.end(), [&](const TFinding& f) { return f.id == a || f.id == b; });
  };
  const TToleranceCheck& t = c.tolerance;
  if (t.on && Cut(ctx.tolGiven, in.tolText) && t.fix == TValueFix::None)
    out.push_back({ToleranceCut, {FltToTxt(t.used)}, in.tolText});
  if (c.kindReadsA && Cut(ctx.aGiven, in.aText) && !corrected(AUnreadable, AOutOfRange))
    out.push_back({ACut, {FltToTxt(c.aUsed)}, in.aText});
  // With the tolerance on, OptionFindings reports the given N as having no effect, so its cut is
  // not mentioned.
  if (c.kindReadsN && !t.on && Cut(ctx.nGiven, in.nText) && !corrected(NUnreadable, NOutOfRange))
    out.push_back({NCut, {IntToTxt(c.nUsed)}, in.nText});
}

// Options the kind or the other options leave without effect (the dialog disables their boxes).
void OptionFindings(const TRunCheck& c, const TWarningContext& ctx, std::vector<TFinding>& out) {
  // The kind indexes the table unchecked, so the check must hold a valid one.
  const TCurveKind& row = kCurveKinds[c.kind];
  const std::u16string kind = IntToTxt(c.kind);
  const TToleranceCheck& t = c.tolerance;
  if (ctx.aGiven && !c.kindReadsA) out.push_back({ANoEffect, {kind}, {}});
  if (ctx.nGiven && !c.kindReadsN) out.push_back({NNoEffect, {kind}, {}});
  if (ctx.nGiven && c.kindReadsN && t.on) out.push_back({NNoEffectTolerance, {}, {}});
  if (ctx.toleranceAsked && !c.kindReadsN) out.push_back({ToleranceNoEffect, {kind}, {}});
  if (ctx.knotGiven && !row.readsGrids) out.push_back({KnotNoEffect, {kind}, {}});
  if (ctx.weightGiven && !row.readsGrids) out.push_back({WeightNoEffect, {kind}, {}});
  // Limited to kinds that read N: for the others a tolerance has no effect either, so asking for
  // one would not help.
  if (ctx.arcsAsked && !t.on && c.kindReadsN) out.push_back({ArcsNeedTolerance, {}, {}});
  if (ctx.curveAttribute && t.arcs) out.push_back({CurveAttributeWithArcs, {}, {}});
  if (ctx.curveAttribute && row.drawsArcs) out.push_back({CurveAttributeArcKind, {kind}, {}});
}

// Sorts last because the cut and option findings were appended behind the run's own.
void KeepBatchFindings(std::vector<TFinding>& findings) {
  std::erase_if(findings, [](const TFinding& f) { return FindingRow(f.id).shown == TFindingShown::Dialog; });
  SortFindings(findings);
}

}  // namespace

std::string TrimSpaces(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  // The second search cannot fail, since b already found a character to keep. For two spaces, 12
  // and a space, b is 2 and the last kept index 3, so the length is 2.
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::vector<TFinding> BatchFindings(const TRunInput& in, const TRunCheck& check, const TWarningContext& ctx) {
  std::vector<TFinding> out = CheckFindings(in, check);
  CutFindings(in, check, ctx, out);
  OptionFindings(check, ctx, out);
  KeepBatchFindings(out);
  return out;
}

std::vector<std::string> WarningLines(const std::vector<TFinding>& findings, const TWarningContext& ctx) {
  std::vector<std::string> out;
  for (const TFinding& f : findings) {
    std::string line = U16ToUtf8(
        FindingText(f, TFindingLanguage::English, [&ctx](const TFinding& g) { return QuotedTyped(g, ctx); }));
    // Of the first of several chains only that chain is not drawn; its lines stay.
    if (FindingRow(f.id).nothingDrawn) line += OfFirstChainOnly(f) ? ": its lines stay as they were" : ": nothing is drawn";
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> RunWarnings(const TRunInput& in, const TRunCheck& check, const TWarningContext& ctx) {
  return WarningLines(BatchFindings(in, check, ctx), ctx);
}

std::vector<std::string> ReportWarnings(const TRunCheck& check, const TCurveReport& report) {
  std::vector<TFinding> findings = ReportFindings(check, report.counts.segments, report.counts.arcs, &report);
  KeepBatchFindings(findings);
  // With an empty context no value counts as given, so a quoted text appears just as the finding
  // holds it.
  return WarningLines(findings, {});
}

std::string NothingDrawnReason(const TRunInput& in, const TRunCheck& check) {
  // Searches the unfiltered findings, so a reason that only the dialog shows still counts. The
  // first one marked nothingDrawn wins; without one, the general sentence below is the answer.
  for (const TFinding& f : CheckFindings(in, check))
    if (FindingRow(f.id).nothingDrawn) return U16ToUtf8(FindingText(f, TFindingLanguage::English));
  return "the curve has no piece of any length";
}

}  // namespace kq73
