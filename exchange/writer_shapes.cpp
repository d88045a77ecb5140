// The command writer's further shape commands: polyline blocks, points, marks, circles,
// texts, dimensions and the seven solids. Degenerate shapes, and shapes with a NAN or INF
// number, are silently not written.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/value_rules.hpp"
#include "exchange/writer_line.hpp"
#include "util/geometry.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

using writer::AllFinite;
using writer::AsciiLine;
using writer::Send;
using writer::SendText;

namespace {

// The leading word of a text line by its text kind; 0 and unknown kinds are plain texts.
std::string_view TextWord(int no) {
  static constexpr std::string_view kWords[] = {"ch", "cv", "cs", "cr", "co",
                                                "cp", "ct", "ck", "cz", "c2"};
  return (no >= 1 && no <= 9) ? kWords[no] : kWords[0];
}

// The circular solids need a radius and a flatness ratio that are not zero.
bool RoundSolidOk(double r, double h) { return AboveTol(r) && !IsZero(h); }

}  // namespace

void TJGdata::S_PLineStart() { Send(*this, AsciiLine().Put("pl")); }

void TJGdata::S_PLineEnd() { Send(*this, AsciiLine().Put("#")); }

void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  try {
    t_PLine.push_back(TJwwPLine{px1, py1, px2, py2});
    ++t_PLineN;
  } catch (...) {
    t_Mem.NoteFailure();  // a polyline written without this segment would be wrong
  }
}

void TJGdata::S_PLine() {
  const int n = std::min(t_PLineN, static_cast<int>(t_PLine.size()));
  if (n <= 0) return;
  if (n == 1) {
    const TJwwPLine& s = t_PLine[0];
    S_Line(s.x1, s.y1, s.x2, s.y2);
    return;
  }
  S_PLineStart();
  for (int i = 0; i < n; ++i) {
    const TJwwPLine& s = t_PLine[i];
    S_Line(s.x1, s.y1, s.x2, s.y2);
  }
  S_PLineEnd();
}

void TJGdata::S_Ten(double x, double y) {
  if (!AllFinite(x, y)) return;
  Send(*this, AsciiLine().Put("pt").SpFlt(x).SpFlt(y));
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
  cod = MarkCodeOrDefault(cod);
  if (IsZero(bai)) bai = 1;
  if (!AllFinite(x, y, bai, ang)) return;
  Send(*this, AsciiLine().Put("pt").SpFlt(x).SpFlt(y).SpFlt(bai).SpFlt(ang).SpInt(cod));
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (!AllFinite(x, y, r)) return;
  if (!AboveTol(r)) return;  // a circle of no size is not written
  Send(*this, AsciiLine().Put("ci").SpFlt(x).SpFlt(y).SpFlt(r));
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if (!AllFinite(x1, y1, x2, y2)) return;
  if (IsZero(x2) && IsZero(y2)) return;  // no direction
  try {
    if (TxtStrip(m).empty()) return;  // nothing visible to write
  } catch (...) {
    t_Mem.NoteFailure();
    return;
  }
  AsciiLine head;
  head.Put(TextWord(no)).SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2).Put(" \"");
  SendText(*this, head.View(), m);  // the text exactly as given, leading spaces included
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, std::u16string_view m) {
  if (!AllFinite(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2)) return;
  if (SamePoint(lx1, ly1, lx2, ly2)) return;  // nothing to measure
  if (IsZero(tx2) && IsZero(ty2)) return;     // the text has no direction
  bool measured = false;
  try {
    measured = TxtStrip(m).empty();
  } catch (...) {
    t_Mem.NoteFailure();
    return;
  }
  double len = 0;
  if (measured) {
    const double d = Dist2P(lx1, ly1, lx2, ly2);
    // The measured length, taken to the nearest multiple of the writer's tolerance.
    len = std::trunc(d / kDimTextStep + 0.5) * kDimTextStep;
    // Beyond about 1e298 the division overflows; such a length needs no rounding.
    if (!std::isfinite(len)) len = d;
    if (!std::isfinite(len)) return;  // a length too large for a number: never INF in the file
  }
  Send(*this, AsciiLine().Put("msg"));
  Send(*this, AsciiLine().Flt(lx1).SpFlt(ly1).SpFlt(lx2).SpFlt(ly2));
  AsciiLine head;
  head.Put("cs").SpFlt(tx1).SpFlt(ty1).SpFlt(tx2).SpFlt(ty2).Put(" \"");
  if (measured)
    Send(*this, head.Flt(len));
  else
    SendText(*this, head.View(), m);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (!AllFinite(x1, y1, x2, y2)) return;
  if (SamePoint(x1, y1, x2, y2)) return;
  Send(*this, AsciiLine().Put("sl").SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!AllFinite(x1, y1, x2, y2, x3, y3)) return;
  if (SamePoint(x1, y1, x2, y2) || SamePoint(x2, y2, x3, y3) || SamePoint(x3, y3, x1, y1)) return;
  Send(*this, AsciiLine().Put("sl").SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2).SpFlt(x3).SpFlt(y3));
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4) {
  if (!AllFinite(x1, y1, x2, y2, x3, y3, x4, y4)) return;
  // A quadrilateral with coinciding corners becomes a triangle, or nothing; first rule wins.
  if (SamePoint(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
  if (SamePoint(x3, y3, x1, y1)) return;
  if (SamePoint(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  if (SamePoint(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
  if (SamePoint(x4, y4, x2, y2)) return;
  if (SamePoint(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  Send(*this, AsciiLine().Put("sl").SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2).SpFlt(x3).SpFlt(y3)
                  .SpFlt(x4).SpFlt(y4));
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (!AllFinite(x, y, r, h, ka, sa, da)) return;
  if (!RoundSolidOk(r, h)) return;
  if (cod != 0 && cod != 5 && cod != 100 && cod != -1) return;
  Send(*this, AsciiLine().Put("sc").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpInt(cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (!AllFinite(x, y, r, h, ka, sa, da)) return;
  if (!RoundSolidOk(r, h)) return;
  if (cod != 0 && cod != 100) return;
  Send(*this, AsciiLine().Put("se").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpInt(cod));
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!AllFinite(x, y, r, h, ka, sa, da, ri)) return;
  if (!RoundSolidOk(r, h) || !AboveTol(ri) || !ClearlyBelow(ri, r)) return;  // a ring needs a hole
  Send(*this, AsciiLine().Put("so").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpFlt(ri));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!AllFinite(x, y, r, h, ka, sa, da, ri)) return;
  if (!RoundSolidOk(r, h) || !AboveTol(ri) || !ClearlyBelow(ri, r)) return;
  Send(*this, AsciiLine().Put("sg").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpFlt(ri));
}

}  // namespace kq73
