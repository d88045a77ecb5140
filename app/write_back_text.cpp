#include "app/write_back_text.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "util/text.hpp"

namespace kq73 {

namespace {

using P = TWriteBackProblem;

// One row per kind of entity: its name in both languages.
struct TKindName {
  int kind;
  std::u16string_view ja;
  std::string_view en;
};
constexpr TKindName kKindNames[] = {
    {kEntLine, u"線", "line"},         {kEntCirc, u"円", "circle"},
    {kEntArc, u"円弧", "arc"},         {kEntText, u"文字", "text"},
    {kEntPnt, u"点", "point"},         {kEntMark, u"点マーカ", "mark"},
    {kEntDim, u"寸法", "dimension"},   {kEntBlk, u"ブロック", "block"},
    {kEntSld2, u"ソリッド", "solid"},  {kEntSld3, u"ソリッド", "solid"},
    {kEntSld4, u"ソリッド", "solid"},  {kEntSldC, u"円ソリッド", "circle solid"},
    {kEntSldE, u"円周ソリッド", "circle rim solid"}, {kEntSldO, u"円環ソリッド", "ring solid"},
    {kEntSldG, u"円環ソリッド", "ring solid"},
};

// One row per problem: why the entity cannot come back, in both languages.
struct TProblemText {
  P problem;
  std::u16string_view ja;
  std::string_view en;
};
constexpr TProblemText kProblemTexts[] = {
    {P::NotFinite, u"数値が正しくないため書き戻せません", "a number of it is not finite"},
    {P::Left, u"長さ・大きさ・文字のどれかがないため書き戻せません", "it has no length, size, text or direction"},
    {P::Block, u"ブロックの中身は受け渡されないため書き戻せません",
     "the exchange file holds only a block's point and name, not its contents"},
    {P::Attributes, u"レイヤ・線色・線種・線幅などが変わってしまうため書き戻せません",
     "its layer, colour, line type, width or flags would change"},
    {P::Shape, u"形や位置が変わってしまうため書き戻せません", "its shape, place or code would change"},
    {P::Text, u"文字・書体・文字種が変わってしまうため書き戻せません",
     "its text, font, text type or text code would change"},
    {P::NoMemory, u"メモリが足りず確かめられないため書き戻せません", "there was not enough memory to check it"},
};

const TKindName* KindName(int kind) {
  for (const TKindName& k : kKindNames)
    if (k.kind == kind) return &k;
  return nullptr;
}

const TProblemText* ProblemText(P p) {
  for (const TProblemText& t : kProblemTexts)
    if (t.problem == p) return &t;
  return nullptr;
}

template <class T>
const T* At(const std::vector<T>& a, int count, int no) {
  if (no < 0 || no >= count || static_cast<std::size_t>(no) >= a.size()) return nullptr;
  return &a[static_cast<std::size_t>(no)];
}

// Where the entity lies: its first point, or its centre.
bool PlaceOf(const TJGdata& g, int entity, double& x, double& y) {
  if (entity < 0 || entity >= g.EntN || static_cast<std::size_t>(entity) >= g.EntNo.size()) return false;
  const TJwwEntNo en = g.EntNo[static_cast<std::size_t>(entity)];
  auto put = [&](const auto* e, double ex, double ey) {
    if (!e) return false;
    x = ex;
    y = ey;
    return true;
  };
  switch (en.yn) {
    case kEntLine: { const auto* e = At(g.EntLine, g.EntLineN, en.no); return e && put(e, e->x1, e->y1); }
    case kEntCirc: { const auto* e = At(g.EntCirc, g.EntCircN, en.no); return e && put(e, e->cx, e->cy); }
    case kEntArc: { const auto* e = At(g.EntArc, g.EntArcN, en.no); return e && put(e, e->cx, e->cy); }
    case kEntText: { const auto* e = At(g.EntText, g.EntTextN, en.no); return e && put(e, e->x1, e->y1); }
    case kEntPnt: { const auto* e = At(g.EntPnt, g.EntPntN, en.no); return e && put(e, e->px, e->py); }
    case kEntMark: { const auto* e = At(g.EntMark, g.EntMarkN, en.no); return e && put(e, e->px, e->py); }
    case kEntDim: { const auto* e = At(g.EntDim, g.EntDimN, en.no); return e && put(e, e->lin.x1, e->lin.y1); }
    case kEntBlk: { const auto* e = At(g.EntBlk, g.EntBlkN, en.no); return e && put(e, e->px, e->py); }
    case kEntSld2: { const auto* e = At(g.EntSld2, g.EntSld2N, en.no); return e && put(e, e->x1, e->y1); }
    case kEntSld3: { const auto* e = At(g.EntSld3, g.EntSld3N, en.no); return e && put(e, e->x1, e->y1); }
    case kEntSld4: { const auto* e = At(g.EntSld4, g.EntSld4N, en.no); return e && put(e, e->x1, e->y1); }
    case kEntSldC: { const auto* e = At(g.EntSldC, g.EntSldCN, en.no); return e && put(e, e->cx, e->cy); }
    case kEntSldE: { const auto* e = At(g.EntSldE, g.EntSldEN, en.no); return e && put(e, e->cx, e->cy); }
    case kEntSldO: { const auto* e = At(g.EntSldO, g.EntSldON, en.no); return e && put(e, e->cx, e->cy); }
    case kEntSldG: { const auto* e = At(g.EntSldG, g.EntSldGN, en.no); return e && put(e, e->cx, e->cy); }
    default: return false;
  }
}

// A coordinate as the user reads it off the drawing: six significant digits.
std::string Coord(double v) {
  if (!std::isfinite(v)) return "?";
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v == 0 ? 0.0 : v);  // no "-0"
  return b;
}

std::string Ordinal(int n) {
  const int t = n % 100;
  const char* suffix = (t >= 11 && t <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  std::string s = std::to_string(n);
  s.append(suffix);
  return s;
}

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

std::u16string WriteBackStatus(const TJGdata& JG, const TWriteBackCheck& c) {
  if (c.Ok()) return {};
  try {
    const TKindName* k = KindName(c.kind);
    const TProblemText* p = ProblemText(c.problem);
    std::u16string s = u"OK できません：選択した";
    s += k ? k->ja : u"図形";
    if (c.ordinal > 0) s.append(u"の ").append(Ascii(std::to_string(c.ordinal))).append(u" 個目");
    double x = 0, y = 0;
    if (PlaceOf(JG, c.entity, x, y)) s.append(u"（").append(Ascii(Coord(x))).append(u", ").append(Ascii(Coord(y))).append(u"）");
    s += u"は";
    s += p ? p->ja : u"書き戻せません";
    if (c.count > 1) s.append(u"（ほかに ").append(Ascii(std::to_string(c.count - 1))).append(u" 個）");
    s += u"。キャンセルすると図面は元のままです";
    return s;
  } catch (...) {
    return u"OK できません：書き戻せない図形があります";
  }
}

std::string WriteBackWarning(const TJGdata& JG, const TWriteBackCheck& c) {
  if (c.Ok()) return {};
  try {
    const TKindName* k = KindName(c.kind);
    const TProblemText* p = ProblemText(c.problem);
    std::string s = "the ";
    if (c.ordinal > 0) s.append(Ordinal(c.ordinal)).append(" ");
    s += k ? std::string(k->en) : std::string("entity");
    s += " of the selection";
    double x = 0, y = 0;
    if (PlaceOf(JG, c.entity, x, y)) s.append(" (at ").append(Coord(x)).append(", ").append(Coord(y)).append(")");
    s += " cannot be written back: ";
    s += p ? std::string(p->en) : std::string("it would not come back the same");
    if (c.count > 1) s.append(" (and ").append(std::to_string(c.count - 1)).append(" more)");
    s += "; OK writes nothing and the file stays as Jw_cad wrote it";
    return s;
  } catch (...) {
    return "a selected entity cannot be written back; OK writes nothing";
  }
}

}  // namespace kq73
