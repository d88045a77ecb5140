// Whether each selected entity can be written back as Jw_cad drew it: the entity is written
// alone into a scratch model's buffer, exactly as the write-back writes it, the lines are read
// back as Jw_cad would read them, and the entity read back is compared with the original.
// Numbers count as the same when they read the same as the file writes them (fifteen
// significant digits), which is all the precision the exchange file carries either way.
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "exchange/selection.hpp"
#include "exchange/value_rules.hpp"
#include "util/numfmt.hpp"

namespace kq73 {

namespace {

using P = TWriteBackProblem;

// Two numbers read the same once written as the file writes them.
bool SameNum(double a, double b) {
  if (a == b) return true;
  char x[kMaxNumberChars + 1], y[kMaxNumberChars + 1];
  const char* ex = FltToChars(a, x);
  const char* ey = FltToChars(b, y);
  return std::string_view(x, static_cast<std::size_t>(ex - x)) == std::string_view(y, static_cast<std::size_t>(ey - y));
}

bool SameNums(std::initializer_list<double> a, std::initializer_list<double> b) {
  auto j = b.begin();
  for (double v : a) {
    if (!SameNum(v, *j)) return false;
    ++j;
  }
  return true;
}

// Which attributes an entity is drawn with: the emitter of its kind writes only these, so only
// these can be compared (a text's line type, for one, is whatever the file said last).
enum TAttrMask : unsigned {
  kLayer = 1, kColour = 2, kLineType = 4, kWidth = 8, kFlags = 16,
  kLineAttrs = kLayer | kColour | kLineType | kWidth | kFlags,
};

unsigned AttrMaskOf(int yn) {
  switch (yn) {
    case kEntLine:
    case kEntCirc:
    case kEntArc: return kLineAttrs;
    case kEntText: return kLayer | kColour | kFlags;
    case kEntPnt:
    case kEntMark:
    case kEntSld2:
    case kEntSldE: return kLayer | kColour | kWidth | kFlags;
    default: return kLayer | kColour | kFlags;  // the other solids
  }
}

// The attributes of mask are the same; the indicated-point number is information for the
// transformation only and is never written.
bool SameAttr(const TJwwEntAttr& a, const TJwwEntAttr& b, unsigned mask) {
  return (!(mask & kLayer) || (a.LGrp == b.LGrp && a.Lay == b.Lay)) && (!(mask & kColour) || a.Col == b.Col) &&
         (!(mask & kLineType) || a.Ltp == b.Ltp) && (!(mask & kWidth) || a.Wid == b.Wid) &&
         (!(mask & kFlags) || a.Attr == b.Attr);
}

// The font a text is drawn with: an empty name or "<>" stands for the drawing's current font.
std::u16string_view FontOf(const TJGdata& g, const std::u16string& fo) {
  return fo.empty() || fo == u"<>" ? std::u16string_view(g.CurFont) : std::u16string_view(fo);
}

bool SameText(const TJGdata& ga, const TJwwEntText& a, const TJGdata& gb, const TJwwEntText& b) {
  return a.no == b.no && a.cc == b.cc && a.cn == b.cn && a.st == b.st && FontOf(ga, a.fo) == FontOf(gb, b.fo) &&
         SameNums({a.mw, a.mh, a.md}, {b.mw, b.mh, b.md});
}

bool TextPlace(const TJwwEntText& a, const TJwwEntText& b) {
  return SameNums({a.x1, a.y1, a.x2, a.y2}, {b.x1, b.y1, b.x2, b.y2});
}

// A solid's own colour counts only when its line colour says the colour is its own.
bool SameSolidColour(const TJwwEntAttr& a, int ca, int cb) { return a.Col != kSolidColour || ca == cb; }

template <class T>
const T& Rec(const std::vector<T>& a, int no) {
  return a[static_cast<std::size_t>(no)];
}

// The shapes of two records of one kind are the same (a line's curve mark included; a solid's
// own colour where its line colour says it has one).
bool SameShape(const TJwwEntLine& a, const TJwwEntLine& b) {
  return (a.CrvNo > 0) == (b.CrvNo > 0) && SameNums({a.x1, a.y1, a.x2, a.y2}, {b.x1, b.y1, b.x2, b.y2});
}
bool SameShape(const TJwwEntCircle& a, const TJwwEntCircle& b) { return SameNums({a.cx, a.cy, a.cr}, {b.cx, b.cy, b.cr}); }
bool SameShape(const TJwwEntArc& a, const TJwwEntArc& b) {
  return SameNums({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}, {b.cx, b.cy, b.cr, b.sa, b.ea, b.he, b.ka});
}
bool SameShape(const TJwwEntPnt& a, const TJwwEntPnt& b) { return SameNums({a.px, a.py}, {b.px, b.py}); }
bool SameShape(const TJwwEntMark& a, const TJwwEntMark& b) {
  return a.cod == b.cod && SameNums({a.px, a.py, a.bai, a.ang}, {b.px, b.py, b.bai, b.ang});
}
bool SameShape(const TJwwEntSld2& a, const TJwwEntSld2& b) {
  return SameSolidColour(a.att, a.Color, b.Color) && SameNums({a.x1, a.y1, a.x2, a.y2}, {b.x1, b.y1, b.x2, b.y2});
}
bool SameShape(const TJwwEntSld3& a, const TJwwEntSld3& b) {
  return SameSolidColour(a.att, a.Color, b.Color) &&
         SameNums({a.x1, a.y1, a.x2, a.y2, a.x3, a.y3}, {b.x1, b.y1, b.x2, b.y2, b.x3, b.y3});
}
bool SameShape(const TJwwEntSld4& a, const TJwwEntSld4& b) {
  return SameSolidColour(a.att, a.Color, b.Color) &&
         SameNums({a.x1, a.y1, a.x2, a.y2, a.x3, a.y3, a.x4, a.y4}, {b.x1, b.y1, b.x2, b.y2, b.x3, b.y3, b.x4, b.y4});
}
bool SameShape(const TJwwEntSldC& a, const TJwwEntSldC& b) {
  return SameSolidColour(a.att, a.Color, b.Color) && a.fl == b.fl &&
         SameNums({a.cx, a.cy, a.cr, a.he, a.ka, a.sa, a.da}, {b.cx, b.cy, b.cr, b.he, b.ka, b.sa, b.da});
}
bool SameShape(const TJwwEntSldD& a, const TJwwEntSldD& b) {
  return SameSolidColour(a.att, a.Color, b.Color) &&
         SameNums({a.cx, a.cy, a.cr, a.he, a.ka, a.sa, a.da, a.ri}, {b.cx, b.cy, b.cr, b.he, b.ka, b.sa, b.da, b.ri});
}

// Attributes (of mask), then shape, of record na of ga's array and record nb of gb's.
template <class T>
bool CompareRecords(const std::vector<T>& ra, int na, const std::vector<T>& rb, int nb, unsigned mask, P& problem) {
  const T &a = Rec(ra, na), &b = Rec(rb, nb);
  if (!SameAttr(a.att, b.att, mask)) {
    problem = P::Attributes;
    return false;
  }
  if (!SameShape(a, b)) {
    problem = P::Shape;
    return false;
  }
  return true;
}

// A text: attributes, then the text, then its place.
bool CompareTexts(const TJGdata& ga, int na, const TJGdata& gb, int nb, unsigned mask, P& problem) {
  const auto &a = Rec(ga.EntText, na), &b = Rec(gb.EntText, nb);
  if (!SameAttr(a.att, b.att, mask)) {
    problem = P::Attributes;
    return false;
  }
  if (!SameText(ga, a, gb, b)) {
    problem = P::Text;
    return false;
  }
  if (!TextPlace(a, b)) {
    problem = P::Shape;
    return false;
  }
  return true;
}

// A dimension: its own layer and flags, its line's colour, type and width, its text's colour;
// then its text; then the text's place and the line.
bool CompareDims(const TJGdata& ga, int na, const TJGdata& gb, int nb, P& problem) {
  const auto &a = Rec(ga.EntDim, na), &b = Rec(gb.EntDim, nb);
  if (!SameAttr(a.att, b.att, kLayer | kFlags) || !SameAttr(a.lin.att, b.lin.att, kColour | kLineType | kWidth) ||
      !SameAttr(a.txt.att, b.txt.att, kColour)) {
    problem = P::Attributes;
    return false;
  }
  if (!SameText(ga, a.txt, gb, b.txt)) {
    problem = P::Text;
    return false;
  }
  const bool same = TextPlace(a.txt, b.txt) &&
                    SameNums({a.lin.x1, a.lin.y1, a.lin.x2, a.lin.y2}, {b.lin.x1, b.lin.y1, b.lin.x2, b.lin.y2});
  if (!same) problem = P::Shape;
  return same;
}

// The first problem between an entity (kind yn, record a of model ga) and the one read back
// (record b of gb); Attributes before Text before Shape. True when there is none.
bool Compare(int yn, const TJGdata& ga, int na, const TJGdata& gb, int nb, P& problem) {
  const unsigned mask = AttrMaskOf(yn);
  switch (yn) {
    case kEntLine: return CompareRecords(ga.EntLine, na, gb.EntLine, nb, mask, problem);
    case kEntCirc: return CompareRecords(ga.EntCirc, na, gb.EntCirc, nb, mask, problem);
    case kEntArc: return CompareRecords(ga.EntArc, na, gb.EntArc, nb, mask, problem);
    case kEntText: return CompareTexts(ga, na, gb, nb, mask, problem);
    case kEntPnt: return CompareRecords(ga.EntPnt, na, gb.EntPnt, nb, mask, problem);
    case kEntMark: return CompareRecords(ga.EntMark, na, gb.EntMark, nb, mask, problem);
    case kEntDim: return CompareDims(ga, na, gb, nb, problem);
    case kEntSld2: return CompareRecords(ga.EntSld2, na, gb.EntSld2, nb, mask, problem);
    case kEntSld3: return CompareRecords(ga.EntSld3, na, gb.EntSld3, nb, mask, problem);
    case kEntSld4: return CompareRecords(ga.EntSld4, na, gb.EntSld4, nb, mask, problem);
    case kEntSldC: return CompareRecords(ga.EntSldC, na, gb.EntSldC, nb, mask, problem);
    case kEntSldE: return CompareRecords(ga.EntSldE, na, gb.EntSldE, nb, mask, problem);
    case kEntSldO: return CompareRecords(ga.EntSldO, na, gb.EntSldO, nb, mask, problem);
    case kEntSldG: return CompareRecords(ga.EntSldG, na, gb.EntSldG, nb, mask, problem);
    default: problem = P::Shape; return false;
  }
}

// Appends a copy of record no of array `from` to the same array of `to`, as entity list entry.
template <class T>
void CopyRecord(TJGdata& to, int kind, std::vector<T>& arr, int& count, const std::vector<T>& from, int no) {
  T& e = AppendEntity(to, kind, arr, count);
  e = from[static_cast<std::size_t>(no)];
}

// Puts a copy of entity i of g into the empty model s. False for a kind that has no array.
bool CopyEntity(const TJGdata& g, int yn, int no, TJGdata& s) {
  switch (yn) {
    case kEntLine: CopyRecord(s, yn, s.EntLine, s.EntLineN, g.EntLine, no); return true;
    case kEntCirc: CopyRecord(s, yn, s.EntCirc, s.EntCircN, g.EntCirc, no); return true;
    case kEntArc: CopyRecord(s, yn, s.EntArc, s.EntArcN, g.EntArc, no); return true;
    case kEntText: CopyRecord(s, yn, s.EntText, s.EntTextN, g.EntText, no); return true;
    case kEntPnt: CopyRecord(s, yn, s.EntPnt, s.EntPntN, g.EntPnt, no); return true;
    case kEntMark: CopyRecord(s, yn, s.EntMark, s.EntMarkN, g.EntMark, no); return true;
    case kEntDim: CopyRecord(s, yn, s.EntDim, s.EntDimN, g.EntDim, no); return true;
    case kEntBlk: CopyRecord(s, yn, s.EntBlk, s.EntBlkN, g.EntBlk, no); return true;
    case kEntSld2: CopyRecord(s, yn, s.EntSld2, s.EntSld2N, g.EntSld2, no); return true;
    case kEntSld3: CopyRecord(s, yn, s.EntSld3, s.EntSld3N, g.EntSld3, no); return true;
    case kEntSld4: CopyRecord(s, yn, s.EntSld4, s.EntSld4N, g.EntSld4, no); return true;
    case kEntSldC: CopyRecord(s, yn, s.EntSldC, s.EntSldCN, g.EntSldC, no); return true;
    case kEntSldE: CopyRecord(s, yn, s.EntSldE, s.EntSldEN, g.EntSldE, no); return true;
    case kEntSldO: CopyRecord(s, yn, s.EntSldO, s.EntSldON, g.EntSldO, no); return true;
    case kEntSldG: CopyRecord(s, yn, s.EntSldG, s.EntSldGN, g.EntSldG, no); return true;
    default: return false;
  }
}

// The position of entity `no` of kind yn is inside its array.
bool InArray(const TJGdata& g, int yn, int no) {
  auto in = [no](int count, std::size_t size) {
    return no >= 0 && no < count && static_cast<std::size_t>(no) < size;
  };
  switch (yn) {
    case kEntLine: return in(g.EntLineN, g.EntLine.size());
    case kEntCirc: return in(g.EntCircN, g.EntCirc.size());
    case kEntArc: return in(g.EntArcN, g.EntArc.size());
    case kEntText: return in(g.EntTextN, g.EntText.size());
    case kEntPnt: return in(g.EntPntN, g.EntPnt.size());
    case kEntMark: return in(g.EntMarkN, g.EntMark.size());
    case kEntDim: return in(g.EntDimN, g.EntDim.size());
    case kEntBlk: return in(g.EntBlkN, g.EntBlk.size());
    case kEntSld2: return in(g.EntSld2N, g.EntSld2.size());
    case kEntSld3: return in(g.EntSld3N, g.EntSld3.size());
    case kEntSld4: return in(g.EntSld4N, g.EntSld4.size());
    case kEntSldC: return in(g.EntSldCN, g.EntSldC.size());
    case kEntSldE: return in(g.EntSldEN, g.EntSldE.size());
    case kEntSldO: return in(g.EntSldON, g.EntSldO.size());
    case kEntSldG: return in(g.EntSldGN, g.EntSldG.size());
    default: return false;
  }
}

// The drawing's settings that decide what the writer writes, and those the reading side knows
// (the text types' sizes and colours).
void CopySettings(const TJGdata& g, TJGdata& s) {
  s.WidF = g.WidF;
  s.CurLGrp = g.CurLGrp;
  s.CurLay = g.CurLay;
  s.CurCol = g.CurCol;
  s.CurLtp = g.CurLtp;
  s.CurWid = g.CurWid;
  s.CurMjs = g.CurMjs;
  s.CurMjsW = g.CurMjsW;
  s.CurMjsH = g.CurMjsH;
  s.CurMjsD = g.CurMjsD;
  s.CurMjsC = g.CurMjsC;
  s.CurFont = g.CurFont;
  s.Mojisyu = g.Mojisyu;
}

// Writes entity i of g alone (written: the scratch writer) and reads it back (back); problem
// says what differs, and stays None when it comes back the same.
void CheckOne(const TJGdata& g, int i, TJGdata& written, TJGdata& back, P& problem) {
  const TJwwEntNo en = g.EntNo[static_cast<std::size_t>(i)];
  if (en.yn == kEntBlk) {
    problem = P::Block;
    return;
  }
  if (!InArray(g, en.yn, en.no)) return;  // nothing there: nothing is lost
  written.DataFree();
  written.DataInit();
  CopySettings(g, written);
  if (!CopyEntity(g, en.yn, en.no, written)) return;
  written.S_Init();
  written.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  back.DataFree();
  back.DataInit();
  CopySettings(g, back);
  for (int k = 0; k < written.t_Mem.Count(); ++k) back.ParseLine(written.t_Mem[k]);
  if (written.t_Mem.Failed() || back.ReadFailed) {
    problem = P::NoMemory;  // not checked, so not promised back
  } else if (back.EntN == 0) {
    problem = P::Left;
  } else if (back.EntN != 1 || back.EntNo[0].yn != en.yn) {
    problem = P::Shape;
  } else {
    Compare(en.yn, g, en.no, back, back.EntNo[0].no, problem);
  }
}

// A non-finite number anywhere in the entity: the writer would leave the entity out.
bool HasNonFinite(const TJGdata& g, int yn, int no) {
  auto f = [](std::initializer_list<double> v) { return !AllFinite(v); };
  switch (yn) {
    case kEntLine: { const auto& e = Rec(g.EntLine, no); return f({e.x1, e.y1, e.x2, e.y2}); }
    case kEntCirc: { const auto& e = Rec(g.EntCirc, no); return f({e.cx, e.cy, e.cr}); }
    case kEntArc: { const auto& e = Rec(g.EntArc, no); return f({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka}); }
    case kEntText: { const auto& e = Rec(g.EntText, no); return f({e.mw, e.mh, e.md, e.x1, e.y1, e.x2, e.y2}); }
    case kEntPnt: { const auto& e = Rec(g.EntPnt, no); return f({e.px, e.py}); }
    case kEntMark: { const auto& e = Rec(g.EntMark, no); return f({e.px, e.py, e.bai, e.ang}); }
    case kEntDim: {
      const auto& e = Rec(g.EntDim, no);
      return f({e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.mw, e.txt.mh, e.txt.md, e.txt.x1, e.txt.y1, e.txt.x2,
                e.txt.y2});
    }
    case kEntBlk: { const auto& e = Rec(g.EntBlk, no); return f({e.px, e.py}); }
    case kEntSld2: { const auto& e = Rec(g.EntSld2, no); return f({e.x1, e.y1, e.x2, e.y2}); }
    case kEntSld3: { const auto& e = Rec(g.EntSld3, no); return f({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3}); }
    case kEntSld4: {
      const auto& e = Rec(g.EntSld4, no);
      return f({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4});
    }
    case kEntSldC:
    case kEntSldE: {
      const auto& e = yn == kEntSldC ? Rec(g.EntSldC, no) : Rec(g.EntSldE, no);
      return f({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da});
    }
    case kEntSldO:
    case kEntSldG: {
      const auto& e = yn == kEntSldO ? Rec(g.EntSldO, no) : Rec(g.EntSldG, no);
      return f({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri});
    }
    default: return false;
  }
}

}  // namespace

TWriteBackCheck CheckWriteBack(const TJGdata& JG, const TSelectionUse& use) {
  TWriteBackCheck c;
  const int n = std::clamp(JG.EntN, 0, static_cast<int>(JG.EntNo.size()));
  int i = 0;
  try {
    std::array<int, kEntSldG + 1> ordinal{};
    TJGdata written, back;
    for (; i < n; ++i) {
      const TJwwEntNo en = JG.EntNo[static_cast<std::size_t>(i)];
      const bool known = en.yn >= 0 && en.yn <= kEntSldG;
      if (known) ++ordinal[static_cast<std::size_t>(en.yn)];
      if (use.InCurve(i) || !IsDrawnEntity(JG, i)) continue;
      P problem = P::None;
      if (InArray(JG, en.yn, en.no) && HasNonFinite(JG, en.yn, en.no))
        problem = P::NotFinite;
      else
        CheckOne(JG, i, written, back, problem);
      if (problem == P::None) continue;
      if (c.count++ == 0) {
        c.problem = problem;
        c.entity = i;
        c.kind = en.yn;
        c.ordinal = known ? ordinal[static_cast<std::size_t>(en.yn)] : 0;
      }
    }
  } catch (...) {
    // Out of memory: the entities not checked cannot be promised back, so OK is refused.
    if (c.count++ == 0) {
      c.problem = P::NoMemory;
      c.entity = i;
      c.kind = i < n ? JG.EntNo[static_cast<std::size_t>(i)].yn : 0;
    }
  }
  return c;
}

}  // namespace kq73
