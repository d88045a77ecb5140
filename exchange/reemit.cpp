// Re-emission: writes every entity of the model back into the command buffer, each after the
// attribute commands it needs, with optional replacement of its attributes (S_EntAll), or with
// the lines of each curve group gathered into one "pl" ... "#" block (S_EntAllp).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "exchange/jgdata.hpp"
#include "exchange/value_rules.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

// The Escape key is polled only at every this many entities of the index list.
constexpr int kEscPollStep = 100;

// Layer group and layer replacements outside 0..15 keep the entity's own value.
constexpr int kLayerMax = 15;
// The replacement value that keeps the entity's own attribute.
constexpr int kKeep = -1;

bool TextFinite(const TJwwEntText& t) {
  return AllFinite({t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2});
}

// The record at position no of an array, or null when the index list points outside it.
template <class T>
const T* At(const std::vector<T>& a, int count, int no) {
  if (no < 0 || no >= count || static_cast<std::size_t>(no) >= a.size()) return nullptr;
  return &a[static_cast<std::size_t>(no)];
}

// Entries of the index list that are really there (the count could exceed the array).
int IndexCount(int count, std::size_t length) {
  if (count <= 0) return 0;
  return static_cast<std::size_t>(count) > length ? static_cast<int>(length) : count;
}

int Pick(int replacement, int own) { return replacement != kKeep ? replacement : own; }

void WriteLayer(TJGdata& g, const TJwwEntAttr& att, int a1, int a2) {
  g.S_LGrp(a1 >= 0 && a1 <= kLayerMax ? a1 : att.LGrp);
  g.S_Lay(a2 >= 0 && a2 <= kLayerMax ? a2 : att.Lay);
}

void WriteLineAttr(TJGdata& g, const TJwwEntAttr& att, int a3, int a4, int a5) {
  g.S_Col(Pick(a3, att.Col), 0);
  g.S_Ltp(Pick(a4, att.Ltp), 0);
  g.S_Wid(Pick(a5, att.Wid));
}

// Solid colour: the entity's own (packed RGB when its colour is 10), a3 as a colour code,
// or a8 as packed RGB when a3 is 10.
void WriteSolidColour(TJGdata& g, const TJwwEntAttr& att, int color, int a3, int a8) {
  if (a3 == kKeep) {
    if (att.Col == kSolidColour)
      g.S_SCol(color);
    else
      g.S_Col(att.Col, 0);
  } else if (a3 == kSolidColour) {
    g.S_SCol(a8);
  } else {
    g.S_Col(a3, 0);
  }
}

// Text size and colour, text code and font of a text record. A replaced text colour turns
// the text into a free-size text (type 0) with its stored width, height and spacing.
void WriteTextAttr(TJGdata& g, const TJwwEntText& t, int a6, int a7) {
  if (a6 == kKeep)
    g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  else
    g.S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
  g.S_Mbs(Pick(a7, t.cc));
  g.S_Font(t.fo);
}

// Records with a non-finite number are left out like degenerate shapes: nothing of them is
// written, so no such number can reach the file through an attribute or a shape line.
template <class S>
bool SolidFinite(const S& s) {
  return AllFinite({s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da});
}

// Writes an entity's attribute flags and then its shape. The flags hold only for the next
// shape in the file, so they are written only when the shape command writes something: the
// flags of a rejected shape (no length, no radius, an empty text) would otherwise pass to the
// next entity. The shape is written into an empty buffer first to see whether it writes.
template <class Shape>
void FlagsAndShape(TJGdata& g, int attr, Shape shape) {
  if (attr == 0) {  // no flags to hold back
    shape();
    return;
  }
  TMemLines shapeLines;
  std::swap(shapeLines, g.t_Mem);
  try {
    shape();
  } catch (...) {
    g.t_Mem.NoteFailure();
  }
  std::swap(shapeLines, g.t_Mem);
  g.t_MemN = g.t_Mem.Count();
  if (shapeLines.Failed()) g.t_Mem.NoteFailure();
  if (shapeLines.Count() == 0) return;
  g.S_Attr(attr);
  for (int i = 0; i < shapeLines.Count(); ++i) g.t_Mem.Append(shapeLines[i]);
  g.t_MemN = g.t_Mem.Count();
}

// Visits the lines of curves 1..highest (curve number, position in the index list), one curve
// after another and each curve's lines in index-list order, telling the first and the last
// of each curve; false when Esc stopped it. Positions were noted in increasing order, so a
// stable sort by curve number keeps that order.
template <class Visit>
bool ForEachCurveLine(std::vector<std::pair<int, int>>& curveLines, int highest, Visit visit) {
  std::stable_sort(curveLines.begin(), curveLines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t k = 0;
  // 64-bit counter: the highest curve number may be the largest int.
  for (std::int64_t c = 1; c <= highest; ++c) {
    if (EscPressed()) return false;
    bool first = true;
    while (k < curveLines.size() && curveLines[k].first == c) {
      const bool last = k + 1 == curveLines.size() || curveLines[k + 1].first != c;
      visit(curveLines[k].second, first, last);
      first = false;
      ++k;
    }
  }
  return true;
}

}  // namespace

void TJGdata::StopJwwGaibu() {
  t_Mem.Clear();
  t_MemN = 0;
}

void TJGdata::E_Line(int no, int a1, int a2, int a3, int a4, int a5) {
  E_LineP(no, false, false, a1, a2, a3, a4, a5);
}

void TJGdata::E_LineP(int no, bool opens, bool closes, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntLine* e = At(EntLine, EntLineN, no);
  if (!e) return;
  const bool finite = AllFinite({e->x1, e->y1, e->x2, e->y2});
  if (finite) {
    WriteLayer(*this, e->att, a1, a2);
    WriteLineAttr(*this, e->att, a3, a4, a5);
  }
  // The block stays balanced even when this line itself is left out.
  if (opens) S_PLineStart();
  if (finite) {
    FlagsAndShape(*this, e->att.Attr, [&] { S_Line(e->x1, e->y1, e->x2, e->y2); });
  }
  if (closes) S_PLineEnd();
}

void TJGdata::E_Circle(int no, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntCircle* e = At(EntCirc, EntCircN, no);
  if (!e || !AllFinite({e->cx, e->cy, e->cr})) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteLineAttr(*this, e->att, a3, a4, a5);
  FlagsAndShape(*this, e->att.Attr, [&] { S_Circle(e->cx, e->cy, e->cr); });
}

void TJGdata::E_Arc(int no, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntArc* e = At(EntArc, EntArcN, no);
  if (!e || !AllFinite({e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka})) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteLineAttr(*this, e->att, a3, a4, a5);
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka); });
}

void TJGdata::E_Ten(int no, int a1, int a2, int a3, int a5) {
  const TJwwEntPnt* e = At(EntPnt, EntPntN, no);
  if (!e || !AllFinite({e->px, e->py})) return;
  WriteLayer(*this, e->att, a1, a2);
  S_PCol(Pick(a3, e->att.Col), 0);
  S_Wid(Pick(a5, e->att.Wid));
  FlagsAndShape(*this, e->att.Attr, [&] { S_Ten(e->px, e->py); });
}

void TJGdata::E_Mark(int no, int a1, int a2, int a3, int a5) {
  const TJwwEntMark* e = At(EntMark, EntMarkN, no);
  if (!e || !AllFinite({e->px, e->py, e->bai, e->ang})) return;
  WriteLayer(*this, e->att, a1, a2);
  S_PCol(Pick(a3, e->att.Col), 0);
  S_Wid(Pick(a5, e->att.Wid));
  FlagsAndShape(*this, e->att.Attr, [&] { S_Mark(e->px, e->py, e->bai, e->ang, e->cod); });
}

void TJGdata::E_Text(int no, int a1, int a2, int a6, int a7) {
  const TJwwEntText* e = At(EntText, EntTextN, no);
  if (!e || !TextFinite(*e)) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteTextAttr(*this, *e, a6, a7);
  FlagsAndShape(*this, e->att.Attr, [&] { S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st); });
}

void TJGdata::E_Dim(int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
  const TJwwEntDim* e = At(EntDim, EntDimN, no);
  if (!e) return;
  const TJwwEntLine& l = e->lin;
  const TJwwEntText& t = e->txt;
  if (!AllFinite({l.x1, l.y1, l.x2, l.y2}) || !TextFinite(t)) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteLineAttr(*this, l.att, a3, a4, a5);
  WriteTextAttr(*this, t, a6, a7);
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_Dim(l.x1, l.y1, l.x2, l.y2, t.x1, t.y1, t.x2, t.y2, t.st); });
}

void TJGdata::E_Solid2(int no, int a1, int a2, int a3, int a5, int a8) {
  const TJwwEntSld2* e = At(EntSld2, EntSld2N, no);
  if (!e || !AllFinite({e->x1, e->y1, e->x2, e->y2})) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  S_Wid(Pick(a5, e->att.Wid));
  FlagsAndShape(*this, e->att.Attr, [&] { S_Solid2(e->x1, e->y1, e->x2, e->y2); });
}

void TJGdata::E_Solid3(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSld3* e = At(EntSld3, EntSld3N, no);
  if (!e || !AllFinite({e->x1, e->y1, e->x2, e->y2, e->x3, e->y3})) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  FlagsAndShape(*this, e->att.Attr, [&] { S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3); });
}

void TJGdata::E_Solid4(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSld4* e = At(EntSld4, EntSld4N, no);
  if (!e || !AllFinite({e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4})) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4); });
}

void TJGdata::E_SolidC(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSldC* e = At(EntSldC, EntSldCN, no);
  if (!e || !SolidFinite(*e)) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl); });
}

void TJGdata::E_SolidD(int no, int a1, int a2, int a3, int a5, int a8) {
  const TJwwEntSldC* e = At(EntSldE, EntSldEN, no);
  if (!e || !SolidFinite(*e)) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  S_Wid(Pick(a5, e->att.Wid));
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl); });
}

void TJGdata::E_SolidO(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSldD* e = At(EntSldO, EntSldON, no);
  if (!e || !SolidFinite(*e) || !std::isfinite(e->ri)) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri); });
}

void TJGdata::E_SolidG(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSldD* e = At(EntSldG, EntSldGN, no);
  if (!e || !SolidFinite(*e) || !std::isfinite(e->ri)) return;
  WriteLayer(*this, e->att, a1, a2);
  WriteSolidColour(*this, e->att, e->Color, a3, a8);
  FlagsAndShape(*this, e->att.Attr,
                [&] { S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri); });
}

void TJGdata::E_Kind(int yn, int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                     int a8) {
  switch (yn) {
    case kEntLine: E_Line(no, a1, a2, a3, a4, a5); break;
    case kEntCirc: E_Circle(no, a1, a2, a3, a4, a5); break;
    case kEntArc: E_Arc(no, a1, a2, a3, a4, a5); break;
    case kEntText: E_Text(no, a1, a2, a6, a7); break;
    case kEntPnt: E_Ten(no, a1, a2, a3, a5); break;
    case kEntMark: E_Mark(no, a1, a2, a3, a5); break;
    case kEntDim: E_Dim(no, a1, a2, a3, a4, a5, a6, a7); break;
    case kEntSld2: E_Solid2(no, a1, a2, a3, a5, a8); break;
    case kEntSld3: E_Solid3(no, a1, a2, a3, a8); break;
    case kEntSld4: E_Solid4(no, a1, a2, a3, a8); break;
    case kEntSldC: E_SolidC(no, a1, a2, a3, a8); break;
    case kEntSldE: E_SolidD(no, a1, a2, a3, a5, a8); break;
    case kEntSldO: E_SolidO(no, a1, a2, a3, a8); break;
    case kEntSldG: E_SolidG(no, a1, a2, a3, a8); break;
    default: break;  // block references (8) are not written back; unknown kinds are skipped
  }
}

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  try {
    if (Zusun) SendMem(u"bz");
    const int n = IndexCount(EntN, EntNo.size());
    for (int i = 0; i < n; ++i) {
      if (i % kEscPollStep == 0 && EscPressed()) {
        StopJwwGaibu();
        break;
      }
      E_Kind(EntNo[i].yn, EntNo[i].no, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
  } catch (...) {
    // Out of memory or a failing key hook: entities are missing from the buffer, so it
    // must not be saved as if it held them all.
    t_Mem.NoteFailure();
  }
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  EntAllp(true, nullptr, a1, a2, a3, a4, a5, a6, a7, a8);
}

void TJGdata::S_EntAllpExcept(const std::vector<bool>& skip) {
  EntAllp(false, &skip, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep);
}

void TJGdata::EntAllp(bool bz, const std::vector<bool>* skip, int a1, int a2, int a3, int a4,
                      int a5, int a6, int a7, int a8) {
  const auto skipped = [skip](int i) {
    return skip && static_cast<std::size_t>(i) < skip->size() && (*skip)[static_cast<std::size_t>(i)];
  };
  try {
    if (bz && Zusun) SendMem(u"bz");

    // First pass: everything but the lines of curve groups. Those are noted as
    // (curve number, position in the index list) so that the second pass visits each
    // curve's lines once instead of scanning the whole list per curve.
    std::vector<std::pair<int, int>> curveLines;
    int highest = 0;
    bool aborted = false;
    const int n = IndexCount(EntN, EntNo.size());
    for (int i = 0; i < n; ++i) {
      if (i % kEscPollStep == 0 && EscPressed()) {
        aborted = true;
        break;
      }
      const TJwwEntNo& en = EntNo[i];
      if (skipped(i)) continue;
      if (en.yn == kEntLine) {
        const TJwwEntLine* e = At(EntLine, EntLineN, en.no);
        if (!e) continue;
        if (e->CrvNo > 0) {
          curveLines.emplace_back(e->CrvNo, i);
          highest = std::max(highest, e->CrvNo);
        } else {
          E_LineP(en.no, false, false, a1, a2, a3, a4, a5);
        }
      } else {
        E_Kind(en.yn, en.no, a1, a2, a3, a4, a5, a6, a7, a8);
      }
    }

    // Second pass: one block per curve number, its lines in index-list order.
    if (!aborted && highest > 0) {
      aborted = !ForEachCurveLine(curveLines, highest, [&](int i, bool first, bool last) {
        E_LineP(EntNo[i].no, first, last, a1, a2, a3, a4, a5);
      });
    }

    if (aborted) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
  } catch (...) {
    // Out of memory or a failing key hook: entities are missing from the buffer, so it
    // must not be saved as if it held them all.
    t_Mem.NoteFailure();
  }
}

}  // namespace kq73
