// The reader's lines that create no entity: the drawing environment, layer groups and layers,
// the attributes the following entities take, the text settings, the grouping lines and the
// indicated points.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/line_tokens.hpp"
#include "exchange/reader_lines.hpp"
#include "exchange/value_rules.hpp"
#include "util/text.hpp"

namespace kq73::reader {

namespace {

using std::size_t;

void Increment(int& n) {
  if (n < std::numeric_limits<int>::max()) ++n;
}

// The one hexadecimal digit after the keyword ("lg", "ly"), 0..count - 1; 0 when absent, not a
// digit or out of range.
int HexDigitAfter(std::u16string_view t0, std::u16string_view key, int count) {
  if (t0.size() <= key.size()) return 0;
  const char16_t text[2] = {u'$', t0[key.size()]};
  const int v = TxtToInt(std::u16string_view(text, 2));
  return (v >= 0 && v < count) ? v : 0;
}

// The decimal number written directly after the keyword ("lc3", "cn0", "pn5").
int NumberAfter(std::u16string_view t0, std::u16string_view key) {
  return TxtToInt(t0.substr(key.size()));
}

// The name of "lgn" / "lyn": the rest of token 0, then every further token after one space.
std::u16string JoinedName(const TTokens& tk, std::u16string_view key) {
  std::u16string name(tk[0].substr(key.size()));
  for (int k = 1; k < tk.Count(); ++k) {
    name.push_back(u' ');
    name.append(tk[k]);
  }
  return name;
}

bool ValidGroup(const TJGdata& g) { return g.w_LGrp >= 0 && g.w_LGrp < kLayerGroups; }

size_t LayerIndex(const TJGdata& g, int lay) {
  return static_cast<size_t>(g.w_LGrp * kLayersPerGroup + lay);
}

// Text types 1..kMaxTextType: one value per type from numbers 1..kMaxTextType.
template <class F>
void ForEachTextType(TJGdata& g, F&& set) {
  for (int t = 1; t <= kMaxTextType; ++t) set(g.Mojisyu[static_cast<size_t>(t)], t);
}

// The first attribute line of a kind also sets the drawing's current attribute.
void TakeFirst(bool& unseen, int& current, int value) {
  if (!unseen) return;
  current = value;
  unseen = false;
}

}  // namespace

// ---- Environment ----

// The name is the whole rest of the line: the equals sign stopped the splitting.
void ReadFileName(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  g.ZumenFile = std::u16string(tk[0].substr(key.size()));
}

void ReadAxisAngle(TJGdata& g, const TTokens& tk, std::u16string_view) { g.Jikukaku = tk.Num(1); }

void ReadGroupScales(TJGdata& g, const TTokens& tk, std::u16string_view) {
  for (int k = 0; k < kLayerGroups; ++k) g.LGrpScale[static_cast<size_t>(k)] = tk.Num(k + 1);
}

void ReadSheetSize(TJGdata& g, const TTokens& tk, std::u16string_view) {
  g.ZumenXsize = tk.Num(1);
  g.ZumenYsize = tk.Num(2);
}

void ReadTypeWidths(TJGdata& g, const TTokens& tk, std::u16string_view) {
  ForEachTextType(g, [&](TJwwMojisyu& m, int t) { m.mw = tk.Num(t); });
}

void ReadTypeHeights(TJGdata& g, const TTokens& tk, std::u16string_view) {
  ForEachTextType(g, [&](TJwwMojisyu& m, int t) { m.mh = tk.Num(t); });
}

void ReadTypeSpacings(TJGdata& g, const TTokens& tk, std::u16string_view) {
  ForEachTextType(g, [&](TJwwMojisyu& m, int t) { m.md = tk.Num(t); });
}

void ReadTypeColours(TJGdata& g, const TTokens& tk, std::u16string_view) {
  ForEachTextType(g, [&](TJwwMojisyu& m, int t) { m.mc = tk.Int(t); });
}

// Nothing else on the line is read.
void ReadZusun(TJGdata& g, const TTokens&, std::u16string_view) { g.Zusun = true; }

void ReadArea(TJGdata& g, const TTokens& tk, std::u16string_view) {
  g.AreaX1 = tk.Num(1);
  g.AreaY1 = tk.Num(2);
  g.AreaX2 = tk.Num(3);
  g.AreaY2 = tk.Num(4);
}

// RGB holds 356 values; further values on the line are not kept.
void ReadRgb(TJGdata& g, const TTokens& tk, std::u16string_view) {
  const int last = std::min(tk.Count() - 1, static_cast<int>(g.RGB.size()));
  for (int k = 1; k <= last; ++k) g.RGB[static_cast<size_t>(k - 1)] = tk.Int(k);
}

// ---- Layers ----

void ReadGroupName(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  if (ValidGroup(g) && static_cast<size_t>(g.w_LGrp) < g.LGrpName.size())
    g.LGrpName[static_cast<size_t>(g.w_LGrp)] = JoinedName(tk, key);
}

void ReadLayerName(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  if (ValidGroup(g) && g.w_Lay >= 0 && g.w_Lay < kLayersPerGroup && LayerIndex(g, g.w_Lay) < g.LayName.size())
    g.LayName[LayerIndex(g, g.w_Lay)] = JoinedName(tk, key);
}

// Only one character after the keyword is read: lg10 selects layer group 1.
void ReadLayerGroup(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int lg = HexDigitAfter(tk[0], key, kLayerGroups);
  TakeFirst(g.w_FlgLGrp, g.CurLGrp, lg);
  g.w_LGrp = lg;
  if (tk.Count() >= 2 && static_cast<size_t>(lg) < g.LGrpStat.size())
    g.LGrpStat[static_cast<size_t>(lg)] = tk.Int(1);
  g.w_CrvFl = false;
}

void ReadLayer(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int ly = HexDigitAfter(tk[0], key, kLayersPerGroup);
  TakeFirst(g.w_FlgLay, g.CurLay, ly);
  g.w_Lay = ly;
  if (tk.Count() >= 2 && ValidGroup(g) && LayerIndex(g, ly) < g.LayStat.size())
    g.LayStat[LayerIndex(g, ly)] = tk.Int(1);
  g.w_CrvFl = false;
}

// ---- Attributes and text settings ----

// Colour kSolidColour with a number after it also gives the colour that solids take.
void ReadColour(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int c = NumberAfter(tk[0], key);
  TakeFirst(g.w_FlgCol, g.CurCol, c);
  g.w_Col = c;
  if (c == kSolidColour && tk.Count() >= 2) g.w_SlCol = tk.Int(1);
  g.w_CrvFl = false;
}

void ReadLineType(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int t = NumberAfter(tk[0], key);
  TakeFirst(g.w_FlgLtp, g.CurLtp, t);
  g.w_Ltp = t;
  g.w_CrvFl = false;
}

void ReadLineWidth(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int w = NumberAfter(tk[0], key);
  TakeFirst(g.w_FlgWid, g.CurWid, w);
  g.w_Wid = w;
  g.w_CrvFl = false;
  g.WidF = true;
}

// A font name with a space keeps only its part before the space, unless it was quoted.
void ReadFont(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const std::u16string_view f = tk[0].substr(key.size());
  if (g.CurFont.empty()) g.CurFont = f;
  g.w_Font = f;
  g.w_CrvFl = false;
}

// Text type 0 with four numbers after it is the free size: width, height, spacing, colour.
void ReadTextType(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const int m = NumberAfter(tk[0], key);
  const bool freeSize = m == 0 && tk.Count() >= 5;
  if (g.w_FlgMjs) {
    g.CurMjs = m;
    if (freeSize) {
      g.CurMjsW = tk.Num(1);
      g.CurMjsH = tk.Num(2);
      g.CurMjsD = tk.Num(3);
      g.CurMjsC = tk.Int(4);
    }
    g.w_FlgMjs = false;
  }
  g.w_Mjs = m;
  if (freeSize) {
    g.w_MjsW = tk.Num(1);
    g.w_MjsH = tk.Num(2);
    g.w_MjsD = tk.Num(3);
    g.w_MjsC = tk.Int(4);
  }
  g.w_CrvFl = false;
}

// Only the one character after the keyword is read.
void ReadTextCode(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  g.w_Mbs = TextCodeOrZero(TxtToInt(tk[0].substr(key.size(), 1)));
  g.w_CrvFl = false;
}

// "z1".."z5" set the bits 1, 2, 4, 8, 16 of the next entity's attribute flags.
void ReadAttrBit(TJGdata& g, const TTokens& tk, std::u16string_view) {
  g.w_Attr |= 1 << (tk[0][1] - u'1');
}

void ReadPointColour(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  g.w_PtCol = NumberAfter(tk[0], key);
  g.w_CrvFl = false;
}

// ---- Grouping ----

void StartCurveGroup(TJGdata& g, const TTokens&, std::u16string_view) {
  Increment(g.w_CrvNo);
  g.w_CrvFl = true;
  g.w_DimFl = false;
}

void StartDimension(TJGdata& g, const TTokens&, std::u16string_view) {
  g.w_DimFl = true;
  g.w_CrvFl = false;
}

void EndGroups(TJGdata& g, const TTokens&, std::u16string_view) {
  g.w_CrvFl = false;
  g.w_DimFl = false;
}

// ---- Indicated points ----

// The number runs from the end of the keyword up to the first suffix found; a later suffix in
// the list overrides an earlier one, and the last one found gives the point's status.
void ReadIndicatedPoint(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  struct TSuffix {
    std::u16string_view s;
    int sta;
  };
  static constexpr TSuffix kSuffixes[] = {{u"-", 1}, {u"ln", 2}, {u"ci", 3}, {u"ch", 4}};
  const std::u16string_view t0 = tk[0];
  int sta = 0;
  std::u16string_view num = t0.substr(key.size());
  for (const TSuffix& s : kSuffixes) {
    const size_t p = t0.find(s.s);
    if (p != std::u16string_view::npos && p >= key.size()) {
      num = t0.substr(key.size(), p - key.size());
      sta = s.sta;
    }
  }
  const int pn = TxtToInt(num);
  if (pn < 1 || pn > kMaxPointNo || static_cast<size_t>(pn) >= g.IPoints.size()) return;
  TJwwIndPoint& p = g.IPoints[static_cast<size_t>(pn)];
  p.flg = true;
  p.x = tk.Num(1);
  p.y = tk.Num(2);
  p.sta = sta;
  double unused = 0;
  p.xyRead = ReadFlt(tk[1], unused) && ReadFlt(tk[2], unused);
  Increment(g.IPointN);
}

// The point number that the next entity takes: the number up to the first suffix.
void ReadPointNumber(TJGdata& g, const TTokens& tk, std::u16string_view key) {
  const std::u16string_view t0 = tk[0];
  size_t len = t0.size();
  for (const std::u16string_view s : {u"ln", u"ci", u"ch"}) {
    const size_t p = t0.find(s);
    if (p != std::u16string_view::npos && p >= key.size()) len = p - key.size();
  }
  g.w_IPNo = TxtToInt(t0.substr(key.size(), len));
}

}  // namespace kq73::reader
