/*
 * Converts curve records to lines of a key and space-separated words, and back. RecordText and
 * ReadField mirror each other: a key written by one needs its branch in the other, or ParseHistory
 * rejects the whole text. AddToHistory measures records with the same RecordText that
 * WriteHistory's text is built from, so a list it has trimmed fits the file's bound.
 */
#include "app/curve_history.hpp"

#include <algorithm>
#include <cmath>

#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/text_file.hpp"

namespace kq73 {

namespace {

constexpr std::string_view kFirstLine = "kq73 curve history 1";

std::string Num(double v) { return U16ToUtf8(FltToTxt(v)); }
std::string Int(long long v) { return std::to_string(v); }

void Put(std::string& out, std::string_view key, std::initializer_list<std::string> values) {
  out += key;
  for (const std::string& v : values) {
    out += ' ';
    out += v;
  }
  out += "\r\n";
}

std::string RecordText(const TCurveRecord& r) {
  std::string out;
  Put(out, "curve", {});
  Put(out, "kind", {Int(r.kind)});
  Put(out, "a", {Num(r.a)});
  Put(out, "n", {Int(r.n)});
  Put(out, "tolerance", {Int(r.tolerance ? 1 : 0), Num(r.tol)});
  Put(out, "arcs", {Int(r.arcs ? 1 : 0)});
  Put(out, "attribute", {Int(r.curveAttribute ? 1 : 0)});
  for (const TPoint p : r.points) Put(out, "p", {Num(p.x), Num(p.y)});
  // A cell is the whole rest of its line, so it may contain spaces; an empty cell becomes the key
  // and one space.
  for (const auto& k : r.knots) Put(out, "k", {U16ToUtf8(k)});
  for (const auto& w : r.weights) Put(out, "w", {U16ToUtf8(w)});
  Put(out, "print", {Int(r.print.lines), Int(r.print.arcs), Int(r.print.connected ? 1 : 0)});
  for (const TJointSample& s : r.print.samples) Put(out, "s", {Int(s.index), Num(s.at.x), Num(s.at.y)});
  Put(out, "end", {});
  return out;
}

// One infinite or NaN value would make TLine::Number fail and with it the reading of every record,
// so AddToHistory leaves such records out. Knots and weights are text and need no check.
bool Finite(const TCurveRecord& r) {
  const auto ok = [](TPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  return std::isfinite(r.a) && std::isfinite(r.tol) && std::all_of(r.points.begin(), r.points.end(), ok) &&
         std::all_of(r.print.samples.begin(), r.print.samples.end(), [&](const TJointSample& s) { return ok(s.at); });
}

// Reads the words of one line; every number must be one and finite.
class TLine {
 public:
  // key and rest are views into line, so its string must outlive the TLine.
  explicit TLine(std::string_view line) {
    std::size_t sp = line.find(' ');
    key = line.substr(0, sp);
    rest = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
  }
  bool Number(double& v) {
    const std::string_view w = Word();
    return ReadFlt(Utf8ToU16(w), v) && std::isfinite(v);
  }
  bool Integer(long long& v) {
    double d = 0;
    // Whole numbers up to 9e15 lie below 2^53, so the double holds them exactly and the cast
    // cannot overflow.
    if (!Number(d) || d != std::floor(d) || std::fabs(d) > 9e15) return false;
    v = static_cast<long long>(d);
    return true;
  }
  bool Flag(bool& v) {
    long long i = 0;
    if (!Integer(i) || (i != 0 && i != 1)) return false;
    v = i == 1;
    return true;
  }
  bool Done() const { return rest.empty(); }
  std::string_view key, rest;

 private:
  std::string_view Word() {
    const std::size_t sp = rest.find(' ');
    const std::string_view w = rest.substr(0, sp);
    // Exactly one space is consumed: from "3 1.5" the word is "3" and "1.5" stays, while two
    // spaces in a row give an empty word.
    rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
    return w;
  }
};

// Reads one line into the record; false when it is not one a record holds.
bool ReadField(TLine& l, TCurveRecord& r) {
  long long i = 0, j = 0;
  double x = 0, y = 0;
  bool ok = true;
  if (l.key == "kind") {
    ok = l.Integer(i) && i >= 0 && i < 100;
    // Stored even when the check failed; ParseHistory then discards all records.
    r.kind = static_cast<int>(i);
  } else if (l.key == "a") {
    ok = l.Number(r.a);
  } else if (l.key == "n") {
    ok = l.Integer(i) && i > 0 && i < 1000000;
    r.n = static_cast<int>(i);
  } else if (l.key == "tolerance") {
    ok = l.Flag(r.tolerance) && l.Number(r.tol);
  } else if (l.key == "arcs") {
    ok = l.Flag(r.arcs);
  } else if (l.key == "attribute") {
    ok = l.Flag(r.curveAttribute);
  } else if (l.key == "p") {
    // The size is tested before the push, so kLastPointNo points pass and one more fails.
    ok = l.Number(x) && l.Number(y) && r.points.size() < static_cast<std::size_t>(kLastPointNo);
    r.points.push_back({x, y});
  } else if (l.key == "k" || l.key == "w") {
    (l.key == "k" ? r.knots : r.weights).push_back(Utf8ToU16(l.rest));
    l.rest = {};
  } else if (l.key == "print") {
    bool connected = true;
    ok = l.Integer(i) && l.Integer(j) && l.Flag(connected) && i >= 0 && j >= 0;
    r.print.lines = i;
    r.print.arcs = j;
    r.print.connected = connected;
  } else if (l.key == "s") {
    // Sample indices must strictly increase: after 4, 5 passes but 4 or 3 fails.
    ok = l.Integer(i) && l.Number(x) && l.Number(y) && i >= 0 &&
         (r.print.samples.empty() || i > r.print.samples.back().index);
    r.print.samples.push_back({i, {x, y}});
  } else {
    ok = false;
  }
  // Words left over fail the line, as in "n 7 8".
  return ok && l.Done();
}

}  // namespace

std::u16string HistoryFileFor(const std::u16string& settingsFile) {
  std::size_t name = settingsFile.size();
  while (name > 0 && settingsFile[name - 1] != u'/' && settingsFile[name - 1] != u'\\' && settingsFile[name - 1] != u':')
    --name;
  // A point in a folder name does not count: "kq73.dat" gives "kq73.history", but "a.b/kq73" gives
  // "a.b/kq73.history".
  const std::size_t dot = settingsFile.rfind(u'.');
  std::u16string out = settingsFile.substr(0, dot != std::u16string::npos && dot >= name ? dot : settingsFile.size());
  out += u".history";
  return out;
}

std::string HistoryText(const std::vector<TCurveRecord>& records) {
  std::string out(kFirstLine);
  out += "\r\n";
  for (const TCurveRecord& r : records) out += RecordText(r);
  return out;
}

bool ParseHistory(std::string_view text, std::vector<TCurveRecord>& out) {
  out.clear();
  bool ok = true, first = true, inRecord = false;
  try {
    ForEachLine(Utf8ToU16(text), [&](std::u16string_view line16) {
      // The callback cannot stop the walk, so after a failure the remaining lines are passed over.
      if (!ok) return;
      const std::string line = U16ToUtf8(line16);
      if (first) {
        ok = line == kFirstLine;
        first = false;
        return;
      }
      TLine l(line);
      // A "curve" inside an open record falls through to ReadField, which knows no such key and
      // fails.
      if (l.key == "curve" && l.Done() && !inRecord) {
        out.emplace_back();
        inRecord = true;
      } else if (l.key == "end" && l.Done() && inRecord) {
        inRecord = false;
      } else {
        // inRecord is tested first, so out.back() is not reached while out is empty.
        ok = inRecord && ReadField(l, out.back());
      }
    });
  } catch (...) {
    ok = false;
  }
  // Besides a bad line, a text without lines (first still set) or one cut off before "end" fails.
  if (!ok || first || inRecord) {
    out.clear();
    return false;
  }
  return true;
}

std::vector<TCurveRecord> ReadHistory(const std::u16string& path) {
  std::vector<TCurveRecord> out;
  try {
    std::string bytes;
    // Up to twice the written bound is accepted; AddToHistory trims such a list again.
    if (!platform::FileExists(path) || !platform::ReadFileBytes(path, bytes) || bytes.size() > 2 * kHistoryMostBytes)
      return {};
    // The result can be ignored because a failed parse leaves out empty.
    ParseHistory(bytes, out);
  } catch (...) {
    out.clear();
  }
  return out;
}

void AddToHistory(std::vector<TCurveRecord>& history, const std::vector<TCurveRecord>& added) {
  for (const TCurveRecord& r : added)
    if (Finite(r)) history.push_back(r);
  if (history.size() > static_cast<std::size_t>(kHistoryMostCurves))
    history.erase(history.begin(), history.end() - kHistoryMostCurves);
  // The newest records that fit in the file's bound stay.
  std::size_t bytes = kFirstLine.size() + 2, keep = 0;
  // Counts from the newest back, and the record that passes the bound is not counted. With three
  // records of 400,000 bytes after the 22 of the first line, two make 800,022 and the third
  // 1,200,022, above 1,048,576, so keep is 2.
  for (auto it = history.rbegin(); it != history.rend(); ++it, ++keep) {
    bytes += RecordText(*it).size();
    if (bytes > kHistoryMostBytes) break;
  }
  history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(keep));
}

platform::FileStatus WriteHistory(const std::u16string& path, const std::vector<TCurveRecord>& history,
                                  std::initializer_list<std::u16string> keep) {
  try {
    // The text is complete before the file is touched, so running out of memory here leaves the
    // old file.
    const std::string text = HistoryText(history);
    return platform::WriteFileAtomic(path, {text}, keep);
  } catch (...) {
    return platform::FileStatus::OutOfMemory;
  }
}

}  // namespace kq73
