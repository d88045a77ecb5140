// The reader's entity lines: each appends one entity with the current attributes and ends the
// grouping modes; a plain line continues a curve group or, after "msg", becomes the dimension
// line that the next "cs" text takes.
#include <array>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/line_tokens.hpp"
#include "exchange/reader_lines.hpp"
#include "exchange/shape_rules.hpp"
#include "exchange/text_record.hpp"
#include "util/tolerances.hpp"

namespace kq73::reader {

namespace {

// End of an entity other than a plain line: the pending attributes are used up and both
// grouping modes end.
void EndEntity(TJGdata& g) {
  g.w_Attr = 0;
  g.w_IPNo = 0;
  g.w_CrvFl = false;
  g.w_DimFl = false;
}

// A solid corner as read: numbers k and k + 1.
struct TCorner {
  double x, y;
};
TCorner CornerAt(const TTokens& tk, int k) { return {tk.Num(k), tk.Num(k + 1)}; }

// Two corners coincide when both coordinates differ by at most the corner tolerance.
bool SameCorner(TCorner a, TCorner b) { return PointsWithinTol(a.x, a.y, b.x, b.y, kSolidCornerTol); }

void AddSolid2(TJGdata& g, TCorner a, TCorner b) {
  TJwwEntSld2& e = AppendEntity(g, kEntSld2, g.EntSld2, g.EntSld2N);
  e.Color = g.w_SlCol;
  e.x1 = a.x; e.y1 = a.y;
  e.x2 = b.x; e.y2 = b.y;
}

void AddSolid3(TJGdata& g, TCorner a, TCorner b, TCorner c) {
  TJwwEntSld3& e = AppendEntity(g, kEntSld3, g.EntSld3, g.EntSld3N);
  e.Color = g.w_SlCol;
  e.x1 = a.x; e.y1 = a.y;
  e.x2 = b.x; e.y2 = b.y;
  e.x3 = c.x; e.y3 = c.y;
}

void AddSolid4(TJGdata& g, TCorner a, TCorner b, TCorner c, TCorner d) {
  TJwwEntSld4& e = AppendEntity(g, kEntSld4, g.EntSld4, g.EntSld4N);
  e.Color = g.w_SlCol;
  e.x1 = a.x; e.y1 = a.y;
  e.x2 = b.x; e.y2 = b.y;
  e.x3 = c.x; e.y3 = c.y;
  e.x4 = d.x; e.y4 = d.y;
}

// The colour and the seven numbers that "sc", "se", "so" and "sg" solids share, in the order
// of the line: centre, radius, flatness, tilt and the two angles.
template <class S>
S& AddArcSolid(TJGdata& g, int kind, std::vector<S>& arr, int& count, const TTokens& tk) {
  S& e = AppendEntity(g, kind, arr, count);
  e.Color = g.w_SlCol;
  e.cx = tk.Num(1);
  e.cy = tk.Num(2);
  e.cr = tk.Num(3);
  e.he = tk.Num(4);
  e.ka = tk.Num(5);
  e.sa = tk.Num(6);
  e.da = tk.Num(7);
  return e;
}

// The kind of a text keyword (0..kMaxTextKind); the table row matched one of them.
int TextKindOf(std::u16string_view key) {
  for (int k = 0; k <= kMaxTextKind; ++k) {
    if (kTextKeywords[k].text == key) return k;
  }
  return 0;
}

}  // namespace

void ReadCircle(TJGdata& g, const TTokens& tk, std::u16string_view) {
  TJwwEntCircle& e = AppendEntity(g, kEntCirc, g.EntCirc, g.EntCircN);
  e.cx = tk.Num(1);
  e.cy = tk.Num(2);
  e.cr = tk.Num(3);
  EndEntity(g);
}

void ReadArc(TJGdata& g, const TTokens& tk, std::u16string_view) {
  TJwwEntArc& e = AppendEntity(g, kEntArc, g.EntArc, g.EntArcN);
  e.cx = tk.Num(1);
  e.cy = tk.Num(2);
  e.cr = tk.Num(3);
  e.sa = tk.Num(4);
  e.ea = tk.Num(5);
  e.he = tk.Num(6);
  e.ka = tk.Num(7);
  EndEntity(g);
}

// A text; in dimension mode a "cs" text makes a dimension of the waiting dimension line and
// this text, as one entity.
void ReadTextOrDimension(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int kind = TextKindOf(key);
  if (kind == kDimTextKind && g.w_DimFl) {
    TJwwEntDim& d = AppendEntity(g, kEntDim, g.EntDim, g.EntDimN);
    TJGdata::CopyEntAttr(d.lin.att, g.EntSunLine.att);
    d.lin.CrvNo = 0;
    d.lin.x1 = g.EntSunLine.x1;
    d.lin.y1 = g.EntSunLine.y1;
    d.lin.x2 = g.EntSunLine.x2;
    d.lin.y2 = g.EntSunLine.y2;
    g.SetEntAttr(d.txt.att);
    FillTextRecord(g, d.txt, kDimTextKind, tk.Num(1), tk.Num(2), tk.Num(3), tk.Num(4), tk[5]);
  } else {
    TJwwEntText& e = AppendEntity(g, kEntText, g.EntText, g.EntTextN);
    FillTextRecord(g, e, kind, tk.Num(1), tk.Num(2), tk.Num(3), tk.Num(4), tk[5]);
  }
  EndEntity(g);
}

void ReadPoint(TJGdata& g, const TTokens& tk, std::u16string_view) {
  TJwwEntPnt& e = AppendEntity(g, kEntPnt, g.EntPnt, g.EntPntN);
  e.px = tk.Num(1);
  e.py = tk.Num(2);
  e.att.Col = g.w_PtCol;
  EndEntity(g);
}

void ReadMark(TJGdata& g, const TTokens& tk, std::u16string_view) {
  TJwwEntMark& e = AppendEntity(g, kEntMark, g.EntMark, g.EntMarkN);
  e.px = tk.Num(1);
  e.py = tk.Num(2);
  e.att.Col = g.w_PtCol;
  e.bai = tk.Num(3);
  e.ang = tk.Num(4);
  e.cod = tk.Int(5);
  EndEntity(g);
}

void ReadBlock(TJGdata& g, const TTokens& tk, std::u16string_view) {
  TJwwEntBlk& e = AppendEntity(g, kEntBlk, g.EntBlk, g.EntBlkN);
  e.px = tk.Num(1);
  e.py = tk.Num(2);
  e.nam = tk[3];
  EndEntity(g);
}

void ReadSolid2(TJGdata& g, const TTokens& tk, std::u16string_view) {
  AddSolid2(g, CornerAt(tk, 1), CornerAt(tk, 3));
  EndEntity(g);
}

// Three corners: coinciding corners reduce the solid to two points.
void ReadSolid3(TJGdata& g, const TTokens& tk, std::u16string_view) {
  const TCorner p1 = CornerAt(tk, 1), p2 = CornerAt(tk, 3), p3 = CornerAt(tk, 5);
  if (SameCorner(p1, p2)) {
    AddSolid2(g, p1, p3);
  } else if (SameCorner(p2, p3)) {
    AddSolid2(g, p1, p2);
  } else {
    AddSolid3(g, p1, p2, p3);
  }
  EndEntity(g);
}

// Four corners: coinciding corners reduce the solid to fewer points; the first rule that holds
// decides.
void ReadSolid4(TJGdata& g, const TTokens& tk, std::u16string_view) {
  const TCorner p1 = CornerAt(tk, 1), p2 = CornerAt(tk, 3), p3 = CornerAt(tk, 5), p4 = CornerAt(tk, 7);
  if (SameCorner(p1, p2) && SameCorner(p1, p3)) {
    AddSolid2(g, p1, p4);
  } else if (SameCorner(p2, p3) && SameCorner(p2, p4)) {
    AddSolid2(g, p1, p2);
  } else if (SameCorner(p1, p2) && SameCorner(p3, p4)) {
    AddSolid2(g, p1, p3);
  } else if (SameCorner(p4, p1) || SameCorner(p4, p2) || SameCorner(p4, p3)) {
    AddSolid3(g, p1, p2, p3);
  } else if (SameCorner(p3, p1) || SameCorner(p3, p2)) {
    AddSolid3(g, p1, p2, p4);
  } else if (SameCorner(p2, p1)) {
    AddSolid3(g, p1, p3, p4);
  } else {
    AddSolid4(g, p1, p2, p3, p4);
  }
  EndEntity(g);
}

void ReadSolidC(TJGdata& g, const TTokens& tk, std::u16string_view) {
  AddArcSolid(g, kEntSldC, g.EntSldC, g.EntSldCN, tk).fl = tk.Int(8);
  EndEntity(g);
}

void ReadSolidE(TJGdata& g, const TTokens& tk, std::u16string_view) {
  AddArcSolid(g, kEntSldE, g.EntSldE, g.EntSldEN, tk).fl = tk.Int(8);
  EndEntity(g);
}

void ReadSolidO(TJGdata& g, const TTokens& tk, std::u16string_view) {
  AddArcSolid(g, kEntSldO, g.EntSldO, g.EntSldON, tk).ri = tk.Num(8);
  EndEntity(g);
}

void ReadSolidG(TJGdata& g, const TTokens& tk, std::u16string_view) {
  AddArcSolid(g, kEntSldG, g.EntSldG, g.EntSldGN, tk).ri = tk.Num(8);
  EndEntity(g);
}

// A plain line: four numbers, the first being token 0 itself. In dimension mode it is the
// dimension line of the next "cs" text. Both modes stay on so that the following plain lines
// continue the same curve group.
void ReadPlainLine(TJGdata& g, const TTokens& tk, std::u16string_view) {
  TJwwEntLine* l = &g.EntSunLine;
  if (!g.w_DimFl) {
    l = &AppendEntity(g, kEntLine, g.EntLine, g.EntLineN);
    l->CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
  } else {
    g.SetEntAttr(g.EntSunLine.att);
    g.EntSunLine.CrvNo = 0;
  }
  double v[4];
  bool read = true;
  for (int k = 0; k < 4; ++k) read = ReadFlt(tk[k], v[k]) && read;
  l->x1 = v[0];
  l->y1 = v[1];
  l->x2 = v[2];
  l->y2 = v[3];
  l->xyRead = read;
  g.w_Attr = 0;
  g.w_IPNo = 0;
}

}  // namespace kq73::reader
