// Appending: the A_ setters fix the current attributes, and the A_ adders append entity records
// to the model exactly as the reader does, without writing any line. Entities added here reach
// the exchange file only through the re-emission (S_EntAll, S_EntAllp).
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "exchange/shape_rules.hpp"
#include "exchange/text_record.hpp"
#include "exchange/value_rules.hpp"
#include "util/numfmt.hpp"
#include "util/out_of_memory.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

namespace {

// Runs an operation so that no exception leaves it (only allocation can fail here). An entity
// that could not be added is missing from what re-emission writes, so the command buffer is
// marked failed and cannot be saved as if it were whole (util/out_of_memory.hpp).
template <class F>
void Guarded(TJGdata& g, F&& f) {
  if (!RunsWithinMemory(f)) g.t_Mem.NoteFailure();
}

// The second overload of every adder: adds through `add` and, when the array grew, gives the
// newest record the attributes at. at is copied first because it may be a record of the very
// array that grows.
template <class T, class F>
void AddWithAttr(TJGdata& g, const TJwwEntAttr& at, std::vector<T>& a, const int& count, F&& add) {
  Guarded(g, [&] {
    const TJwwEntAttr copy = at;
    const int before = count;
    add();
    if (count > before) a[static_cast<std::size_t>(count) - 1].att = copy;
  });
}

}  // namespace

// ---- Attribute setters -------------------------------------------------------------------

void TJGdata::A_LGrp(int lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(int lay) { w_Lay = lay; }

void TJGdata::A_Col(int col, int mode) {
  const int c = mode == 1 ? ColCode(col) : col;
  w_Col = c;
  aCol = GetColorDisp(c);
}

void TJGdata::A_Ltp(int ltp, int mode) { w_Ltp = mode == 1 ? LtpCode(ltp) : ltp; }

void TJGdata::A_Wid(int wid) {
  w_Wid = WidthOrZero(wid, CurWid);
}

void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  ReplaceTextType(*this, mjs, mw, mh, md, col, mode);
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  aCol = GetColorDisp(col);
}

void TJGdata::A_Mbs(int mbs) { w_Mbs = TextCodeOrZero(mbs); }

void TJGdata::A_Font(std::u16string_view fnt) {
  Guarded(*this, [&] {
    if (fnt.empty() || fnt == u"<>")
      w_Font = CurFont;
    else
      w_Font = std::u16string(fnt);
  });
}

void TJGdata::A_PCol(int col, int mode) {
  const int c = mode == 1 ? ColCode(col) : col;
  w_PtCol = c;
  aCol = GetColorDisp(c);
}

void TJGdata::A_SCol(int col) {
  const int c = PackedRgbOrZero(col);
  w_SlCol = c;
  aSCol = c;
}

void TJGdata::A_SColRGB(int r, int g, int b) {
  const int v = PackRgbComponents(r, g, b);
  w_SlCol = v;
  aSCol = v;
}

void TJGdata::A_Attr(int att) {
  int v = att & (1 | 2 | 4 | 16);
  if ((att & 8) != 0 && (att & 16) == 0) v += 8;
  w_Attr = v;
}

// ---- Entity adders: current attributes -----------------------------------------------------
// A shape with a non-finite number is never added, like a degenerate one.

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  if (!IsWritableLine(ax1, ay1, ax2, ay2)) return;
  Guarded(*this, [&] {
    TJwwEntLine& e = AppendEntity(*this, kEntLine, EntLine, EntLineN);
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
  });
}

void TJGdata::A_Ten(double ax, double ay) {
  if (!AllFinite({ax, ay})) return;
  Guarded(*this, [&] {
    TJwwEntPnt& e = AppendEntity(*this, kEntPnt, EntPnt, EntPntN);
    e.px = ax;
    e.py = ay;
    e.att.Col = w_PtCol;
  });
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
  acod = MarkCodeOrDefault(acod);
  abai = MarkScaleOrOne(abai);
  if (!AllFinite({ax, ay, abai, aang})) return;
  Guarded(*this, [&] {
    TJwwEntMark& e = AppendEntity(*this, kEntMark, EntMark, EntMarkN);
    e.px = ax;
    e.py = ay;
    e.bai = abai;
    e.ang = aang;
    e.cod = acod;
    e.att.Col = w_PtCol;
  });
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  if (!IsWritableCircle(ax, ay, ar)) return;
  Guarded(*this, [&] {
    TJwwEntCircle& e = AppendEntity(*this, kEntCirc, EntCirc, EntCircN);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
  });
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  if (IsZero(ah)) ah = 1;
  if (!AllFinite({ax, ay, ar, asa, aea, ah, aka}) || !AboveTol(ar)) return;
  Guarded(*this, [&] {
    TJwwEntArc& e = AppendEntity(*this, kEntArc, EntArc, EntArcN);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.sa = asa;
    e.ea = aea;
    e.he = ah;
    e.ka = aka;
  });
}

namespace {

// The width, height and spacing a new text would take; a text with non-finite ones is not added.
bool TextSizeFinite(const TJGdata& g) {
  const TJwwMojisyu m = CurrentTextSize(g);
  return AllFinite({m.mw, m.mh, m.md});
}

}  // namespace

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string_view am) {
  ano = TextKindOrZero(ano);
  if (!AllFinite({ax1, ay1, ax2, ay2}) || !TextSizeFinite(*this)) return;
  Guarded(*this, [&] {
    if (IsZeroVector(ax2, ay2) || TxtBlank(am)) return;
    TJwwEntText& e = AppendEntity(*this, kEntText, EntText, EntTextN);
    FillTextRecord(*this, e, ano, ax1, ay1, ax2, ay2, am);
  });
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  if (!AllFinite({lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2}) || !TextSizeFinite(*this)) return;
  if (SamePoint(lx1, ly1, lx2, ly2) || IsZeroVector(tx2, ty2)) return;
  Guarded(*this, [&] {
    std::u16string t(m);
    if (TxtBlank(m)) {
      double len = 0;
      if (!MeasuredDimLength(lx1, ly1, lx2, ly2, len)) return;  // beyond the range of a double
      t = FltToTxt(len);
    }
    TJwwEntDim& e = AppendEntity(*this, kEntDim, EntDim, EntDimN);
    SetEntAttr(e.lin.att);
    SetEntAttr(e.txt.att);
    e.lin.CrvNo = 0;
    e.lin.x1 = lx1;
    e.lin.y1 = ly1;
    e.lin.x2 = lx2;
    e.lin.y2 = ly2;
    FillTextRecord(*this, e.txt, kDimTextKind, tx1, ty1, tx2, ty2, t);
  });
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (!IsWritableLine(ax1, ay1, ax2, ay2)) return;
  Guarded(*this, [&] {
    TJwwEntSld2& e = AppendEntity(*this, kEntSld2, EntSld2, EntSld2N);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
  });
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (!AllFinite({ax1, ay1, ax2, ay2, ax3, ay3})) return;
  if (!IsTriangle(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  Guarded(*this, [&] {
    TJwwEntSld3& e = AppendEntity(*this, kEntSld3, EntSld3, EntSld3N);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
  });
}

// A quadrilateral with coinciding corners becomes a triangle or nothing (ReduceFourCorners).
void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
  if (!AllFinite({ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4})) return;
  const std::array<double, 4> x{ax1, ax2, ax3, ax4}, y{ay1, ay2, ay3, ay4};
  const TFourCornerShape shape = ReduceFourCorners(x, y);
  if (shape.count == 0) return;
  if (shape.count == 3) {
    const auto [a, b, c] = shape.corners;
    return A_Solid3(x[a], y[a], x[b], y[b], x[c], y[c]);
  }
  Guarded(*this, [&] {
    TJwwEntSld4& e = AppendEntity(*this, kEntSld4, EntSld4, EntSld4N);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
    e.x4 = ax4;
    e.y4 = ay4;
  });
}

namespace {

template <class S>
void FillArcSolid(S& e, int color, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada) {
  e.Color = color;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
}

// Adds an "sc" or "se" solid whose code was accepted: nothing for a non-finite number, a
// radius of no size or a zero flatness ratio.
void AddCodedSolid(TJGdata& g, int kind, std::vector<TJwwEntSldC>& arr, int& count, double ax,
                   double ay, double ar, double ah, double aka, double asa, double ada, int acod) {
  if (!AllFinite({ax, ay, ar, ah, aka, asa, ada})) return;
  if (!IsWritableRoundSolid(ar, ah)) return;
  Guarded(g, [&] {
    TJwwEntSldC& e = AppendEntity(g, kind, arr, count);
    FillArcSolid(e, g.w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.fl = acod;
  });
}

// Adds an "so" or "sg" ring solid unless a number is not finite or the ring is degenerate.
void AddRingSolid(TJGdata& g, int kind, std::vector<TJwwEntSldD>& arr, int& count, double ax,
                  double ay, double ar, double ah, double aka, double asa, double ada, double ari) {
  if (!AllFinite({ax, ay, ar, ah, aka, asa, ada, ari})) return;
  if (!IsWritableRing(ar, ah, ari)) return;
  Guarded(g, [&] {
    TJwwEntSldD& e = AppendEntity(g, kind, arr, count);
    FillArcSolid(e, g.w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.ri = ari;
  });
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
  if (!IsCircleSolidCode(acod)) return;
  AddCodedSolid(*this, kEntSldC, EntSldC, EntSldCN, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
  if (!IsEllipseSolidCode(acod)) return;
  AddCodedSolid(*this, kEntSldE, EntSldE, EntSldEN, ax, ay, ar, ah, aka, asa, ada, acod);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  AddRingSolid(*this, kEntSldO, EntSldO, EntSldON, ax, ay, ar, ah, aka, asa, ada, ari);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  AddRingSolid(*this, kEntSldG, EntSldG, EntSldGN, ax, ay, ar, ah, aka, asa, ada, ari);
}

// ---- Entity adders: given attributes -------------------------------------------------------

void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  AddWithAttr(*this, at, EntLine, EntLineN, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
  AddWithAttr(*this, at, EntPnt, EntPntN, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang,
                     int acod) {
  AddWithAttr(*this, at, EntMark, EntMarkN, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
  AddWithAttr(*this, at, EntCirc, EntCircN, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa,
                    double aea, double ah, double aka) {
  AddWithAttr(*this, at, EntArc, EntArcN, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Text(const TJwwEntAttr& at, int ano, double ax1, double ay1, double ax2,
                     double ay2, std::u16string_view am) {
  AddWithAttr(*this, at, EntText, EntTextN, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

// All three attribute records take at; the text of a predefined type keeps that type's colour.
void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, std::u16string_view m) {
  Guarded(*this, [&] {
    const TJwwEntAttr copy = at;
    const int before = EntDimN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    if (EntDimN <= before) return;
    TJwwEntDim& e = EntDim[static_cast<std::size_t>(EntDimN) - 1];
    e.att = copy;
    e.lin.att = copy;
    e.txt.att = copy;
    if (e.txt.cn >= 1 && e.txt.cn <= kMaxTextType)
      e.txt.att.Col = Mojisyu[static_cast<std::size_t>(e.txt.cn)].mc;
  });
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  AddWithAttr(*this, at, EntSld2, EntSld2N, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3) {
  AddWithAttr(*this, at, EntSld3, EntSld3N, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

// at reaches the record that was added, whether the corners made a quadrilateral or reduced
// it to a triangle.
void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
  Guarded(*this, [&] {
    const TJwwEntAttr copy = at;
    const int before4 = EntSld4N;
    const int before3 = EntSld3N;
    A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    if (EntSld4N > before4)
      EntSld4[static_cast<std::size_t>(EntSld4N) - 1].att = copy;
    else if (EntSld3N > before3)
      EntSld3[static_cast<std::size_t>(EntSld3N) - 1].att = copy;
  });
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, int acod) {
  AddWithAttr(*this, at, EntSldC, EntSldCN, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, int acod) {
  AddWithAttr(*this, at, EntSldE, EntSldEN, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
  AddWithAttr(*this, at, EntSldO, EntSldON, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah,
                       double aka, double asa, double ada, double ari) {
  AddWithAttr(*this, at, EntSldG, EntSldGN, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}

}  // namespace kq73
