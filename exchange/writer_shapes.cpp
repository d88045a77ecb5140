// The command writer's further shape commands: polyline blocks, points, marks, circles,
// texts, dimensions and the seven solids. Degenerate shapes, and shapes with a NAN or INF
// number, are silently not written.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/shape_rules.hpp"
#include "exchange/value_rules.hpp"
#include "exchange/writer_line.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

using writer::AllFinite;
using writer::AsciiLine;
using writer::Send;
using writer::SendText;

namespace {

// The leading word of a text line by its text kind; unknown kinds are plain texts.
std::string_view TextWord(int no) { return kTextKeywords[TextKindOrZero(no)].ascii; }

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
  bai = MarkScaleOrOne(bai);
  if (!AllFinite(x, y, bai, ang)) return;
  Send(*this, AsciiLine().Put("pt").SpFlt(x).SpFlt(y).SpFlt(bai).SpFlt(ang).SpInt(cod));
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (!IsWritableCircle(x, y, r)) return;  // not finite, or a circle of no size
  Send(*this, AsciiLine().Put("ci").SpFlt(x).SpFlt(y).SpFlt(r));
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if (!AllFinite(x1, y1, x2, y2)) return;
  if (IsZeroVector(x2, y2)) return;  // no direction
  try {
    if (TxtBlank(m)) return;  // nothing visible to write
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
  if (IsZeroVector(tx2, ty2)) return;         // the text has no direction
  bool measured = false;
  try {
    measured = TxtBlank(m);
  } catch (...) {
    t_Mem.NoteFailure();
    return;
  }
  double len = 0;
  // A length too large for a number is not written: never INF in the file.
  if (measured && !MeasuredDimLength(lx1, ly1, lx2, ly2, len)) return;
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
  if (!IsWritableLine(x1, y1, x2, y2)) return;  // not finite, or no length
  Send(*this, AsciiLine().Put("sl").SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!AllFinite(x1, y1, x2, y2, x3, y3)) return;
  if (!IsTriangle(x1, y1, x2, y2, x3, y3)) return;
  Send(*this, AsciiLine().Put("sl").SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2).SpFlt(x3).SpFlt(y3));
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4) {
  if (!AllFinite(x1, y1, x2, y2, x3, y3, x4, y4)) return;
  const std::array<double, 4> x{x1, x2, x3, x4}, y{y1, y2, y3, y4};
  const TFourCornerShape shape = ReduceFourCorners(x, y);
  if (shape.count == 0) return;
  if (shape.count == 3) {
    const auto [a, b, c] = shape.corners;
    return S_Solid3(x[a], y[a], x[b], y[b], x[c], y[c]);
  }
  Send(*this, AsciiLine().Put("sl").SpFlt(x1).SpFlt(y1).SpFlt(x2).SpFlt(y2).SpFlt(x3).SpFlt(y3)
                  .SpFlt(x4).SpFlt(y4));
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (!AllFinite(x, y, r, h, ka, sa, da)) return;
  if (!IsWritableRoundSolid(r, h) || !IsCircleSolidCode(cod)) return;
  Send(*this, AsciiLine().Put("sc").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpInt(cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (!AllFinite(x, y, r, h, ka, sa, da)) return;
  if (!IsWritableRoundSolid(r, h) || !IsEllipseSolidCode(cod)) return;
  Send(*this, AsciiLine().Put("se").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpInt(cod));
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!AllFinite(x, y, r, h, ka, sa, da, ri)) return;
  if (!IsWritableRing(r, h, ri)) return;  // a ring needs a hole
  Send(*this, AsciiLine().Put("so").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpFlt(ri));
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!AllFinite(x, y, r, h, ka, sa, da, ri)) return;
  if (!IsWritableRing(r, h, ri)) return;
  Send(*this, AsciiLine().Put("sg").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(h).SpFlt(ka).SpFlt(sa)
                  .SpFlt(da).SpFlt(ri));
}

}  // namespace kq73
