// Round trip on arbitrary bytes: read them as an exchange file, write every entity back with
// S_EntAll(-1, ...), save, and read the saved file into a new model. Checks that every number
// of the saved file is a finite number text and that the second model holds the entities of
// the first, as far as the written commands carry them:
// - block references are not written back, and shapes the writer rejects (no length, no
//   radius, no direction, no visible text, unknown solid codes) are left out;
// - the indicated-point number and the curve group number are not written;
// - numbers keep fifteen significant digits, and solids are reduced again by their corners;
// - text types 1..10 take their sizes and colour from the text-type table (the second model
//   gets the first one's table); a type outside 0..10 is written as the current type;
// - only the attributes each kind writes are compared (for instance, no line type for a
//   text, no width for a three-point solid), with the writer's own corrections (widths
//   outside 0..30000, mark codes and sizes, packed colours, "z5" standing for "z4" too);
// - a dimension's "z" lines stand before its line, so its attribute flags come back on it;
// - a file without byte-order mark is saved in code page 932, so its texts come back as
//   that code page holds them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/jgdata.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/platform.hpp"
#include "util/geometry.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace {

using namespace kq73;

// Writer limits and codes the comparison has to know.
constexpr int kWidthLimit = 30000;
constexpr int kColourOfSolid = 10;
constexpr int kPackedRgbLimit = 16777215;
constexpr int kMarkCodeLow = -7, kMarkCodeHigh = 11, kMarkCodeOfUnknown = -3;
constexpr int kFlag4 = 8, kFlag5 = 16, kFlagBits = 31;

// One entity as compared: named integer, number and text fields.
struct Rec {
  explicit Rec(std::string k = {}) : kind(std::move(k)) {}

  std::string kind;
  std::vector<std::pair<std::string, long long>> ints;
  std::vector<std::pair<std::string, double>> nums;
  std::vector<std::pair<std::string, std::u16string>> texts;
  double measured = -1;  // >= 0: the text "st" must read as this length

  Rec& I(const char* n, long long v) { ints.emplace_back(n, v); return *this; }
  Rec& N(const char* n, double v) { nums.emplace_back(n, v); return *this; }
  Rec& T(const char* n, std::u16string v) { texts.emplace_back(n, std::move(v)); return *this; }
};

std::string Show(const Rec& r) {
  std::string s = r.kind;
  char b[64];
  for (const auto& [n, v] : r.ints) s += ' ' + n + '=' + std::to_string(v);
  for (const auto& [n, v] : r.nums) {
    std::snprintf(b, sizeof b, "%.17g", v);
    s += ' ' + n + '=' + b;
  }
  for (const auto& [n, v] : r.texts) s += ' ' + n + "=\"" + U16ToUtf8(v) + '"';
  if (r.measured >= 0) {
    std::snprintf(b, sizeof b, "%.17g", r.measured);
    s += std::string(" measured=") + b;
  }
  return s;
}

template <class V>
const V* Find(const std::vector<std::pair<std::string, V>>& fields, const std::string& name) {
  for (const auto& f : fields)
    if (f.first == name) return &f.second;
  return nullptr;
}

// Every field the expected record names has the same value in the record read back.
bool Matches(const Rec& want, const Rec& got) {
  if (want.kind != got.kind) return false;
  for (const auto& [n, v] : want.ints) {
    const long long* g = Find(got.ints, n);
    if (!g || *g != v) return false;
  }
  for (const auto& [n, v] : want.nums) {
    const double* g = Find(got.nums, n);
    if (!g || !fuzz::SameNumber(*g, v)) return false;
  }
  for (const auto& [n, v] : want.texts) {
    const std::u16string* g = Find(got.texts, n);
    if (!g || *g != v) return false;
  }
  if (want.measured >= 0) {
    const std::u16string* st = Find(got.texts, "st");
    if (!st) return false;
    const double len = TxtToFlt(*st);
    if (!WithinTol(len, want.measured, kDimTextStep + kRoundTripRelTol * want.measured)) return false;
  }
  return true;
}

struct Pt {
  double x, y;
};

// ---- The model read back: every field ----------------------------------------------------

void GotTextFields(Rec& r, const TJwwEntText& t) {
  r.I("no", t.no).I("cc", t.cc).I("cn", t.cn).I("tcol", t.att.Col);
  r.N("mw", t.mw).N("mh", t.mh).N("md", t.md);
  r.N("tx1", t.x1).N("ty1", t.y1).N("tx2", t.x2).N("ty2", t.y2);
  r.T("fo", t.fo).T("st", t.st);
}

void GotAtt(Rec& r, const TJwwEntAttr& a) {
  r.I("LGrp", a.LGrp).I("Lay", a.Lay).I("Col", a.Col).I("Ltp", a.Ltp).I("Wid", a.Wid).I("Attr", a.Attr);
}

// The corners of a solid, as x1, y1, x2, y2, ...
void GotPoints(Rec& r, std::initializer_list<double> v) {
  static const char* const kNames[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
  std::size_t k = 0;
  for (double x : v) r.N(kNames[k++], x);
}

template <class S>
void GotRound(Rec& r, const S& s) {
  r.N("cx", s.cx).N("cy", s.cy).N("cr", s.cr).N("he", s.he).N("ka", s.ka).N("sa", s.sa).N("da", s.da);
}

Rec Got(const TJGdata& g, int yn, int no) {
  Rec r;
  switch (yn) {
    case kEntLine: {
      const auto& e = g.EntLine[no];
      r.kind = "line";
      GotAtt(r, e.att);
      r.N("x1", e.x1).N("y1", e.y1).N("x2", e.x2).N("y2", e.y2);
      break;
    }
    case kEntCirc: {
      const auto& e = g.EntCirc[no];
      r.kind = "circle";
      GotAtt(r, e.att);
      r.N("cx", e.cx).N("cy", e.cy).N("cr", e.cr);
      break;
    }
    case kEntArc: {
      const auto& e = g.EntArc[no];
      r.kind = "arc";
      GotAtt(r, e.att);
      r.N("cx", e.cx).N("cy", e.cy).N("cr", e.cr).N("sa", e.sa).N("ea", e.ea).N("he", e.he).N("ka", e.ka);
      break;
    }
    case kEntText: {
      const auto& e = g.EntText[no];
      r.kind = "text";
      GotAtt(r, e.att);
      GotTextFields(r, e);
      break;
    }
    case kEntPnt: {
      const auto& e = g.EntPnt[no];
      r.kind = "point";
      GotAtt(r, e.att);
      r.N("px", e.px).N("py", e.py);
      break;
    }
    case kEntMark: {
      const auto& e = g.EntMark[no];
      r.kind = "mark";
      GotAtt(r, e.att);
      r.N("px", e.px).N("py", e.py).N("bai", e.bai).N("ang", e.ang).I("cod", e.cod);
      break;
    }
    case kEntDim: {
      const auto& e = g.EntDim[no];
      r.kind = "dim";
      // The layer from the dimension; colour, type, width and attribute flags from its line.
      r.I("LGrp", e.att.LGrp).I("Lay", e.att.Lay);
      r.I("Col", e.lin.att.Col).I("Ltp", e.lin.att.Ltp).I("Wid", e.lin.att.Wid).I("Attr", e.lin.att.Attr);
      r.N("x1", e.lin.x1).N("y1", e.lin.y1).N("x2", e.lin.x2).N("y2", e.lin.y2);
      GotTextFields(r, e.txt);
      break;
    }
    case kEntBlk: r.kind = "block"; break;
    case kEntSld2: {
      const auto& e = g.EntSld2[no];
      r.kind = "solid2";
      GotAtt(r, e.att);
      r.I("Color", e.Color);
      GotPoints(r, {e.x1, e.y1, e.x2, e.y2});
      break;
    }
    case kEntSld3: {
      const auto& e = g.EntSld3[no];
      r.kind = "solid3";
      GotAtt(r, e.att);
      r.I("Color", e.Color);
      GotPoints(r, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3});
      break;
    }
    case kEntSld4: {
      const auto& e = g.EntSld4[no];
      r.kind = "solid4";
      GotAtt(r, e.att);
      r.I("Color", e.Color);
      GotPoints(r, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4});
      break;
    }
    case kEntSldC:
    case kEntSldE: {
      const auto& e = yn == kEntSldC ? g.EntSldC[no] : g.EntSldE[no];
      r.kind = yn == kEntSldC ? "sc" : "se";
      GotAtt(r, e.att);
      r.I("Color", e.Color).I("fl", e.fl);
      GotRound(r, e);
      break;
    }
    case kEntSldO:
    case kEntSldG: {
      const auto& e = yn == kEntSldO ? g.EntSldO[no] : g.EntSldG[no];
      r.kind = yn == kEntSldO ? "so" : "sg";
      GotAtt(r, e.att);
      r.I("Color", e.Color);
      GotRound(r, e);
      r.N("ri", e.ri);
      break;
    }
    default: r.kind = "kind " + std::to_string(yn);
  }
  return r;
}

// ---- The model first read: what its written commands carry --------------------------------

class Expect {
 public:
  explicit Expect(const TJGdata& g) : g_(g) {}

  // Appends the records that entity (yn, no) of the first model comes back as.
  void Add(int yn, int no, std::vector<Rec>& out) const {
    switch (yn) {
      case kEntLine: {
        const auto& e = g_.EntLine[no];
        if (SamePoint(e.x1, e.y1, e.x2, e.y2)) return;
        Rec r("line");
        LineAtt(r, e.att);
        r.N("x1", e.x1).N("y1", e.y1).N("x2", e.x2).N("y2", e.y2);
        out.push_back(r);
        return;
      }
      case kEntCirc: {
        const auto& e = g_.EntCirc[no];
        if (!AboveTol(e.cr)) return;
        Rec r("circle");
        LineAtt(r, e.att);
        r.N("cx", e.cx).N("cy", e.cy).N("cr", e.cr);
        out.push_back(r);
        return;
      }
      case kEntArc: {
        const auto& e = g_.EntArc[no];
        if (!AboveTol(e.cr) || IsZero(e.he)) return;
        Rec r("arc");
        LineAtt(r, e.att);
        r.N("cx", e.cx).N("cy", e.cy).N("cr", e.cr).N("sa", e.sa).N("ea", e.ea).N("he", e.he).N("ka", e.ka);
        out.push_back(r);
        return;
      }
      case kEntText: {
        const auto& e = g_.EntText[no];
        if (NoDirection(e.x2, e.y2) || TxtStrip(e.st).empty()) return;
        Rec r("text");
        r.I("LGrp", e.att.LGrp).I("Lay", e.att.Lay).I("Attr", Attr(e.att.Attr));
        TextFields(r, e, e.no);
        r.T("st", Ansi(e.st));
        out.push_back(r);
        return;
      }
      case kEntPnt: {
        const auto& e = g_.EntPnt[no];
        Rec r("point");
        PointAtt(r, e.att);
        r.N("px", e.px).N("py", e.py);
        out.push_back(r);
        return;
      }
      case kEntMark: {
        const auto& e = g_.EntMark[no];
        Rec r("mark");
        PointAtt(r, e.att);
        const int cod = e.cod < kMarkCodeLow || e.cod > kMarkCodeHigh ? kMarkCodeOfUnknown : e.cod;
        r.N("px", e.px).N("py", e.py).N("bai", IsZero(e.bai) ? 1.0 : e.bai).N("ang", e.ang).I("cod", cod);
        out.push_back(r);
        return;
      }
      case kEntDim: {
        const auto& e = g_.EntDim[no];
        const TJwwEntLine& l = e.lin;
        const TJwwEntText& t = e.txt;
        if (SamePoint(l.x1, l.y1, l.x2, l.y2)) return;
        if (NoDirection(t.x2, t.y2)) return;
        const bool measured = TxtStrip(t.st).empty();
        const double len = Dist2P(l.x1, l.y1, l.x2, l.y2);
        if (measured && !std::isfinite(len)) return;
        Rec r("dim");
        r.I("LGrp", e.att.LGrp).I("Lay", e.att.Lay).I("Attr", Attr(e.att.Attr));
        r.I("Col", l.att.Col).I("Ltp", l.att.Ltp).I("Wid", Wid(l.att.Wid));
        r.N("x1", l.x1).N("y1", l.y1).N("x2", l.x2).N("y2", l.y2);
        TextFields(r, t, 2);
        if (measured)
          r.measured = len;
        else
          r.T("st", Ansi(t.st));
        out.push_back(r);
        return;
      }
      case kEntSld2: {
        const auto& e = g_.EntSld2[no];
        const Pt a{e.x1, e.y1}, b{e.x2, e.y2};
        if (Same(a, b)) return;
        out.push_back(Solid({a, b}, e.att, e.Color, true));
        return;
      }
      case kEntSld3: {
        const auto& e = g_.EntSld3[no];
        WrittenSolid3({e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, e.att, e.Color, out);
        return;
      }
      case kEntSld4: {
        const auto& e = g_.EntSld4[no];
        const Pt p1{e.x1, e.y1}, p2{e.x2, e.y2}, p3{e.x3, e.y3}, p4{e.x4, e.y4};
        // A quadrilateral with coinciding corners is written as a triangle, or not at all.
        if (Same(p1, p2)) return WrittenSolid3(p1, p3, p4, e.att, e.Color, out);
        if (Same(p3, p1)) return;
        if (Same(p4, p1)) return WrittenSolid3(p1, p2, p3, e.att, e.Color, out);
        if (Same(p3, p2)) return WrittenSolid3(p1, p2, p4, e.att, e.Color, out);
        if (Same(p4, p2)) return;
        if (Same(p4, p3)) return WrittenSolid3(p1, p2, p3, e.att, e.Color, out);
        ReadBackSolid4(p1, p2, p3, p4, e.att, e.Color, out);
        return;
      }
      case kEntSldC:
      case kEntSldE: {
        const bool c = yn == kEntSldC;
        const auto& e = c ? g_.EntSldC[no] : g_.EntSldE[no];
        if (!AboveTol(e.cr) || IsZero(e.he)) return;
        const bool codeOk = c ? (e.fl == 0 || e.fl == 5 || e.fl == 100 || e.fl == -1) : (e.fl == 0 || e.fl == 100);
        if (!codeOk) return;
        Rec r(c ? "sc" : "se");
        SolidAtt(r, e.att, e.Color, !c);
        r.I("fl", e.fl);
        GotRound(r, e);
        out.push_back(r);
        return;
      }
      case kEntSldO:
      case kEntSldG: {
        const bool o = yn == kEntSldO;
        const auto& e = o ? g_.EntSldO[no] : g_.EntSldG[no];
        if (!AboveTol(e.cr) || IsZero(e.he) || !AboveTol(e.ri) || !ClearlyBelow(e.ri, e.cr)) return;
        Rec r(o ? "so" : "sg");
        SolidAtt(r, e.att, e.Color, false);
        GotRound(r, e);
        r.N("ri", e.ri);
        out.push_back(r);
        return;
      }
      default: return;  // block references are not written back
    }
  }

 private:
  static bool NoDirection(double x, double y) { return IsZero(x) && IsZero(y); }
  // Two written corners are the same point for the writer.
  static bool Same(Pt a, Pt b) { return SamePoint(a.x, a.y, b.x, b.y); }
  // Two corners read from the file coincide for the reader.
  static bool Coincide(Pt a, Pt b) {
    return PointsWithinTol(a.x, a.y, b.x, b.y, kSolidCornerTol);
  }
  // The number as the file holds it.
  static double Written(double v) { return TxtToFlt(FltToTxt(v)); }
  static Pt Written(Pt p) { return {Written(p.x), Written(p.y)}; }

  // "z5" stands for "z4" as well, so the fourth flag is not written beside the fifth.
  static long long Attr(int a) {
    a &= kFlagBits;
    if (a & kFlag5) a &= ~kFlag4;
    return a;
  }
  long long Wid(int w) const {
    if (!g_.WidF) return 0;  // no width is written: the second model keeps its initial one
    if (w == -1) w = g_.CurWid;
    return (w < 0 || w > kWidthLimit) ? 0 : w;
  }
  // A file without byte-order mark is saved in code page 932.
  std::u16string Ansi(const std::u16string& s) const {
    if (g_.MojiCode) return s;
    bool ascii = true;
    for (char16_t c : s) ascii = ascii && c < 0x80;
    return ascii ? s : platform::DecodeAnsi(platform::EncodeAnsi(s));
  }

  void LineAtt(Rec& r, const TJwwEntAttr& a) const {
    r.I("LGrp", a.LGrp).I("Lay", a.Lay).I("Col", a.Col).I("Ltp", a.Ltp).I("Wid", Wid(a.Wid)).I("Attr", Attr(a.Attr));
  }
  void PointAtt(Rec& r, const TJwwEntAttr& a) const {
    r.I("LGrp", a.LGrp).I("Lay", a.Lay).I("Col", a.Col).I("Wid", Wid(a.Wid)).I("Attr", Attr(a.Attr));
  }
  // The solid's colour: a packed colour when its colour number is 10 (kept only there).
  void SolidAtt(Rec& r, const TJwwEntAttr& a, int color, bool width) const {
    r.I("LGrp", a.LGrp).I("Lay", a.Lay).I("Col", a.Col).I("Attr", Attr(a.Attr));
    if (a.Col == kColourOfSolid) r.I("Color", color < 0 || color > kPackedRgbLimit ? 0 : color);
    if (width) r.I("Wid", Wid(a.Wid));
  }

  // Text kind, code, type, sizes and colour, position and font of a text or a dimension.
  // A type outside 0..10 is written as the current type; a type 1..10 reads its sizes and
  // colour from the table; a type still outside the range carries no size.
  void TextFields(Rec& r, const TJwwEntText& t, int no) const {
    r.I("no", no).I("cc", t.cc);
    const bool inRange = t.cn >= 0 && t.cn <= 10;
    const int m = inRange ? t.cn : g_.CurMjs;
    r.I("cn", m);
    if (m >= 1 && m <= 10) {
      const TJwwMojisyu& s = g_.Mojisyu[static_cast<std::size_t>(m)];
      r.I("tcol", s.mc).N("mw", s.mw).N("mh", s.mh).N("md", s.md);
    } else if (m == 0 && inRange) {
      r.I("tcol", t.att.Col).N("mw", t.mw).N("mh", t.mh).N("md", t.md);
    } else if (m == 0) {
      r.I("tcol", g_.CurMjsC).N("mw", g_.CurMjsW).N("mh", g_.CurMjsH).N("md", g_.CurMjsD);
    }
    r.N("tx1", t.x1).N("ty1", t.y1).N("tx2", t.x2).N("ty2", t.y2);
    const std::u16string& fo = (t.fo.empty() || t.fo == u"<>") ? g_.CurFont : t.fo;
    r.T("fo", Ansi(fo));
  }

  Rec Solid(std::vector<Pt> pts, const TJwwEntAttr& a, int color, bool width) const {
    Rec r(pts.size() == 2 ? "solid2" : pts.size() == 3 ? "solid3" : "solid4");
    SolidAtt(r, a, color, width);
    static const char* const kNames[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    for (std::size_t k = 0; k < pts.size(); ++k) r.N(kNames[2 * k], pts[k].x).N(kNames[2 * k + 1], pts[k].y);
    return r;
  }

  // A triangle as the writer writes it and the reader reads its six numbers back.
  void WrittenSolid3(Pt a, Pt b, Pt c, const TJwwEntAttr& att, int color,
                     std::vector<Rec>& out) const {
    if (Same(a, b) || Same(b, c) || Same(c, a)) return;
    const Pt wa = Written(a), wb = Written(b), wc = Written(c);
    if (Coincide(wa, wb))
      out.push_back(Solid({a, c}, att, color, false));
    else if (Coincide(wb, wc))
      out.push_back(Solid({a, b}, att, color, false));
    else
      out.push_back(Solid({a, b, c}, att, color, false));
  }

  // A quadrilateral's eight numbers as the reader reads them back.
  void ReadBackSolid4(Pt p1, Pt p2, Pt p3, Pt p4, const TJwwEntAttr& att, int color,
                      std::vector<Rec>& out) const {
    const Pt w1 = Written(p1), w2 = Written(p2), w3 = Written(p3), w4 = Written(p4);
    std::vector<Pt> pts;
    if (Coincide(w1, w2) && Coincide(w1, w3))
      pts = {p1, p4};
    else if (Coincide(w2, w3) && Coincide(w2, w4))
      pts = {p1, p2};
    else if (Coincide(w1, w2) && Coincide(w3, w4))
      pts = {p1, p3};
    else if (Coincide(w4, w1) || Coincide(w4, w2) || Coincide(w4, w3))
      pts = {p1, p2, p3};
    else if (Coincide(w3, w1) || Coincide(w3, w2))
      pts = {p1, p2, p4};
    else if (Coincide(w2, w1))
      pts = {p1, p3, p4};
    else
      pts = {p1, p2, p3, p4};
    out.push_back(Solid(pts, att, color, false));
  }

  const TJGdata& g_;
};

// The entities of a model in index-list order (entries outside their arrays are skipped).
template <class F>
void ForEachEntity(const TJGdata& g, F f) {
  const auto count = [&](int yn) -> int {
    switch (yn) {
      case kEntLine: return g.EntLineN;
      case kEntCirc: return g.EntCircN;
      case kEntArc: return g.EntArcN;
      case kEntText: return g.EntTextN;
      case kEntPnt: return g.EntPntN;
      case kEntMark: return g.EntMarkN;
      case kEntDim: return g.EntDimN;
      case kEntBlk: return g.EntBlkN;
      case kEntSld2: return g.EntSld2N;
      case kEntSld3: return g.EntSld3N;
      case kEntSld4: return g.EntSld4N;
      case kEntSldC: return g.EntSldCN;
      case kEntSldE: return g.EntSldEN;
      case kEntSldO: return g.EntSldON;
      case kEntSldG: return g.EntSldGN;
      default: return 0;
    }
  };
  for (int i = 0; i < g.EntN; ++i) {
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
    if (e.no < 0 || e.no >= count(e.yn)) fuzz::Fail("index list entry outside its array");
    f(e.yn, e.no);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetEscPressedHook([] { return false; });  // nobody holds Escape during fuzzing
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TJGdata& first = fuzz::NewModel(0);
  first.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  first.S_Init();
  first.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  if (first.t_Mem.Failed()) return 0;  // out of memory: nothing is saved
  const std::string saved = first.OutputBytes();
  fuzz::CheckSavedNumbers(saved);

  TJGdata& second = fuzz::NewModel(1);
  second.Mojisyu = first.Mojisyu;  // the drawing's text types are known to the side reading back
  second.LoadBytes(saved);
  if (second.Zusun != first.Zusun) fuzz::Fail("\"bz\" was not carried over");

  std::vector<Rec> want, got;
  const Expect expect(first);
  ForEachEntity(first, [&](int yn, int no) { expect.Add(yn, no, want); });
  ForEachEntity(second, [&](int yn, int no) { got.push_back(Got(second, yn, no)); });

  std::size_t bad = 0;
  while (bad < want.size() && bad < got.size() && Matches(want[bad], got[bad])) ++bad;
  if (bad == want.size() && bad == got.size()) return 0;
  std::fprintf(stderr, "saved file:\n%s\n", saved.c_str());
  std::fprintf(stderr, "entity %zu of %zu expected, %zu read back\n", bad, want.size(), got.size());
  if (bad < want.size()) std::fprintf(stderr, "expected: %s\n", Show(want[bad]).c_str());
  if (bad < got.size()) std::fprintf(stderr, "read:     %s\n", Show(got[bad]).c_str());
  fuzz::Fail("the saved file reads back different entities");
}
