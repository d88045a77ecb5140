// The exchange-file reader: loads JWC_TEMP.TXT (byte-order mark, else code page 932), splits
// it into lines and reads every line into the model: environment, layers, attributes, text
// types, indicated points and the selected entities with their grouping modes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/jgdata.hpp"
#include "platform/platform.hpp"
#include "util/text.hpp"
#include "util/text_file.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

using namespace std::string_view_literals;

namespace {


// ---- Tokens -----------------------------------------------------------------------------

// The reader keeps at most this many tokens of a line; the rest of a longer line is dropped.
constexpr int kMaxTokens = 400;

// The tokens of one line, stored one after another in one buffer.
class TTokens {
 public:
  explicit TTokens(std::u16string_view line) { Split(line); }
  TTokens(const TTokens&) = delete;
  TTokens& operator=(const TTokens&) = delete;

  int Count() const { return count_; }
  // Token k, or an empty text when the line has no token k.
  std::u16string_view operator[](int k) const {
    if (k < 0 || k >= count_) return {};
    return std::u16string_view(buf_ + start_[k], start_[k + 1] - start_[k]);
  }
  // Number k and integer k: the token read by the whole-text parsers (0 when absent).
  double Num(int k) const { return TxtToFlt((*this)[k]); }
  int Int(int k) const { return TxtToInt((*this)[k]); }

 private:
  // The tokens never hold more code units than the line, so one buffer of the line's length
  // suffices; short lines use the inline one.
  void Split(std::u16string_view line) {
    if (line.size() > local_.size()) {
      heap_ = std::make_unique_for_overwrite<char16_t[]>(line.size());
      buf_ = heap_.get();
    }
    std::size_t len = 0;
    int cur = 0;
    start_[0] = 0;
    bool splitting = true;
    for (const char16_t c : line) {
      if (splitting) {
        if (c == u'"') {  // the quote is dropped; the rest of the line is one token
          splitting = false;
          continue;
        }
        if (c == u'=') {  // kept; the rest of the line (a file name) joins this token
          buf_[len++] = c;
          splitting = false;
          continue;
        }
        if (c == u' ' || c == u'\t') {
          if (len > start_[cur]) {  // separators collapse
            if (cur + 1 == kMaxTokens) break;
            ++cur;
            start_[cur] = len;
          }
          continue;
        }
      }
      if (c < 0x20) continue;  // control characters, and tabs inside quoted text
      // Surrogate pairs arrive as two units in order and are kept as they come.
      buf_[len++] = c;
    }
    count_ = cur + 1;
    start_[cur + 1] = len;
  }

  std::array<char16_t, 256> local_;
  std::unique_ptr<char16_t[]> heap_;
  char16_t* buf_ = local_.data();
  // Start of each token in buf_; only the first count_ + 1 entries are ever set or read.
  std::array<std::size_t, kMaxTokens + 1> start_;
  int count_ = 0;
};

bool StartsWith(std::u16string_view s, std::u16string_view kw) {
  return s.size() >= kw.size() && s.substr(0, kw.size()) == kw;
}

// The one hexadecimal digit after a two-letter keyword ("lg", "ly"), 0..15; 0 when absent
// or not a digit.
int HexDigitAfterKeyword(std::u16string_view t0) {
  if (t0.size() < 3) return 0;
  const char16_t text[2] = {u'$', t0[2]};
  const int v = TxtToInt(std::u16string_view(text, 2));
  return (v >= 0 && v <= 15) ? v : 0;
}

// The colour and the seven numbers that "sc", "se", "so" and "sg" solids share, in the order
// of the line: centre, radius, flatness, tilt and the two angles.
template <class S>
void ReadArcSolid(S& e, int colour, const TTokens& tk) {
  e.Color = colour;
  e.cx = tk.Num(1);
  e.cy = tk.Num(2);
  e.cr = tk.Num(3);
  e.he = tk.Num(4);
  e.ka = tk.Num(5);
  e.sa = tk.Num(6);
  e.da = tk.Num(7);
}

// Two solid corners coincide when both coordinates differ by at most the corner tolerance.
struct TCorner {
  double x, y;
};
bool SameCorner(TCorner a, TCorner b) {
  return PointsWithinTol(a.x, a.y, b.x, b.y, kSolidCornerTol);
}

// The kind of a text keyword: "ch" 0, "cv" 1, "cs" 2, "cr" 3, "co" 4, "cp" 5, "ct" 6, "ck" 7,
// "cz" 8, "c2" 9; -1 for any other token.
int TextKind(std::u16string_view t0) {
  static constexpr std::u16string_view kTextKeys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                      u"cp", u"ct", u"ck", u"cz", u"c2"};
  for (int k = 0; k < 10; ++k) {
    if (t0 == kTextKeys[k]) return k;
  }
  return -1;
}

void Increment(int& n) {
  if (n < std::numeric_limits<int>::max()) ++n;
}

}  // namespace

// ---- Loading ----------------------------------------------------------------------------

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  MojiCode = false;
  ReadFailed = false;
  ReadStatus = platform::FileStatus::Ok;
  if (!FileExist(fn)) return false;  // no file, or a folder, FIFO or device: nothing to read
  std::string bytes;
  const platform::FileStatus status = platform::ReadWholeFile(fn, bytes);
  ReadStatus = status;
  if (status != platform::FileStatus::Ok) {
    // Gone between the test and the reading counts as missing; anything else is a failure.
    ReadFailed = status != platform::FileStatus::Missing && status != platform::FileStatus::NotRegular;
    return false;
  }
  LoadBytes(bytes);
  return !ReadFailed;
}

void TJGdata::LoadBytes(std::string_view bytes) {
  ReadFailed = false;
  MojiCode = HasUtf8Mark(bytes);
  std::u16string text;
  try {
    text = DecodeTextFile(bytes);
  } catch (...) {
    ReadFailed = true;  // out of memory: nothing is read
    return;
  }
  ForEachLine(text, [this](std::u16string_view line) {
    if (!ReadFailed) ParseLine(line);  // after a line that failed, the rest is not read
  });
}

// ---- One line ---------------------------------------------------------------------------

void TJGdata::ParseLine(std::u16string_view line) {
  try {
    const TTokens tk(line);
    const int n = tk.Count();
    const std::u16string_view t0 = tk[0];
    if (n == 1 && t0.empty()) return;

    // End of an entity other than a plain line: the pending attributes are used up and both
    // grouping modes end.
    auto endEntity = [this] {
      w_Attr = 0;
      w_IPNo = 0;
      w_CrvFl = false;
      w_DimFl = false;
    };
    // Type, sizes, colour, points, font and text of a text line (also the text of a dimension).
    auto fillText = [this, &tk](TJwwEntText& t) {
      t.cc = w_Mbs;
      t.cn = w_Mjs;
      if (t.cn >= 1 && t.cn <= 10) {
        const TJwwMojisyu& m = Mojisyu[static_cast<std::size_t>(t.cn)];
        t.mw = m.mw;
        t.mh = m.mh;
        t.md = m.md;
        t.att.Col = m.mc;
      } else {  // text type 0 (free size), or any other number
        t.mw = w_MjsW;
        t.mh = w_MjsH;
        t.md = w_MjsD;
        t.att.Col = w_MjsC;
      }
      t.x1 = tk.Num(1);
      t.y1 = tk.Num(2);
      t.x2 = tk.Num(3);
      t.y2 = tk.Num(4);
      t.fo = w_Font;
      t.st = tk[5];
    };
    // The layer-group name of "lgn" / layer name of "lyn": the rest of token 0, then every
    // further token after one space.
    auto joinedName = [&tk, n, t0] {
      std::u16string name(t0.substr(3));
      for (int k = 1; k < n; ++k) {
        name.push_back(u' ');
        name.append(tk[k]);
      }
      return name;
    };
    auto validGroup = [this] { return w_LGrp >= 0 && w_LGrp < 16; };
    auto layIndex = [this](int lay) { return static_cast<std::size_t>(w_LGrp * 16 + lay); };

    // The keyword tests are made in this order and the first that holds decides: "lgn" is
    // tested before "lg", "cn$" before "cn", and a line with too few tokens for its keyword
    // falls through to the later tests (with exactly four tokens it is a plain line).

    // ---- Environment ----
    if (StartsWith(t0, u"file="sv)) {
      ZumenFile = std::u16string(t0.substr(5));
    } else if (t0 == u"hk"sv && n >= 2) {
      Jikukaku = tk.Num(1);
    } else if (t0 == u"hs"sv && n >= 17) {
      for (int g = 0; g < 16; ++g) LGrpScale[static_cast<std::size_t>(g)] = tk.Num(g + 1);
    } else if (t0 == u"hzs"sv && n >= 3) {
      ZumenXsize = tk.Num(1);
      ZumenYsize = tk.Num(2);
    } else if (t0 == u"hcw"sv && n >= 11) {
      for (int t = 1; t <= 10; ++t) Mojisyu[static_cast<std::size_t>(t)].mw = tk.Num(t);
    } else if (t0 == u"hch"sv && n >= 11) {
      for (int t = 1; t <= 10; ++t) Mojisyu[static_cast<std::size_t>(t)].mh = tk.Num(t);
    } else if (t0 == u"hcd"sv && n >= 11) {
      for (int t = 1; t <= 10; ++t) Mojisyu[static_cast<std::size_t>(t)].md = tk.Num(t);
    } else if (t0 == u"hcc"sv && n >= 11) {
      for (int t = 1; t <= 10; ++t) Mojisyu[static_cast<std::size_t>(t)].mc = tk.Int(t);
    } else if (t0 == u"bz"sv) {
      Zusun = true;
    } else if (t0 == u"hn"sv && n >= 5) {
      AreaX1 = tk.Num(1);
      AreaY1 = tk.Num(2);
      AreaX2 = tk.Num(3);
      AreaY2 = tk.Num(4);
    } else if (t0 == u"hrgb"sv && n >= 9) {
      // RGB holds 356 values; further values on the line are not kept.
      const int last = std::min(n - 1, static_cast<int>(RGB.size()));
      for (int k = 1; k <= last; ++k) RGB[static_cast<std::size_t>(k - 1)] = tk.Int(k);

      // ---- Layers ----
    } else if (StartsWith(t0, u"lgn"sv)) {
      if (validGroup() && static_cast<std::size_t>(w_LGrp) < LGrpName.size()) {
        LGrpName[static_cast<std::size_t>(w_LGrp)] = joinedName();
      }
    } else if (StartsWith(t0, u"lyn"sv)) {
      if (validGroup() && w_Lay >= 0 && w_Lay < 16 && layIndex(w_Lay) < LayName.size()) {
        LayName[layIndex(w_Lay)] = joinedName();
      }
    } else if (StartsWith(t0, u"lg"sv)) {
      const int g = HexDigitAfterKeyword(t0);
      if (w_FlgLGrp) {
        CurLGrp = g;
        w_FlgLGrp = false;
      }
      w_LGrp = g;
      if (n >= 2 && static_cast<std::size_t>(g) < LGrpStat.size()) {
        LGrpStat[static_cast<std::size_t>(g)] = tk.Int(1);
      }
      w_CrvFl = false;
    } else if (StartsWith(t0, u"ly"sv)) {
      const int l = HexDigitAfterKeyword(t0);
      if (w_FlgLay) {
        CurLay = l;
        w_FlgLay = false;
      }
      w_Lay = l;
      if (n >= 2 && validGroup() && layIndex(l) < LayStat.size()) LayStat[layIndex(l)] = tk.Int(1);
      w_CrvFl = false;

      // ---- Attributes and text settings ----
    } else if (StartsWith(t0, u"lc"sv)) {
      const int c = TxtToInt(t0.substr(2));
      if (w_FlgCol) {
        CurCol = c;
        w_FlgCol = false;
      }
      w_Col = c;
      if (c == 10 && n >= 2) w_SlCol = tk.Int(1);
      w_CrvFl = false;
    } else if (StartsWith(t0, u"lt"sv)) {
      const int t = TxtToInt(t0.substr(2));
      if (w_FlgLtp) {
        CurLtp = t;
        w_FlgLtp = false;
      }
      w_Ltp = t;
      w_CrvFl = false;
    } else if (StartsWith(t0, u"lw"sv)) {
      const int w = TxtToInt(t0.substr(2));
      if (w_FlgWid) {
        CurWid = w;
        w_FlgWid = false;
      }
      w_Wid = w;
      w_CrvFl = false;
      WidF = true;
    } else if (StartsWith(t0, u"cn$"sv)) {
      const std::u16string_view f = t0.substr(3);
      if (CurFont.empty()) CurFont = f;
      w_Font = f;
      w_CrvFl = false;
    } else if (StartsWith(t0, u"cn"sv)) {
      const int m = TxtToInt(t0.substr(2));
      const bool freeSize = m == 0 && n >= 5;  // text type 0 with its sizes and colour
      if (w_FlgMjs) {
        CurMjs = m;
        if (freeSize) {
          CurMjsW = tk.Num(1);
          CurMjsH = tk.Num(2);
          CurMjsD = tk.Num(3);
          CurMjsC = tk.Int(4);
        }
        w_FlgMjs = false;
      }
      w_Mjs = m;
      if (freeSize) {
        w_MjsW = tk.Num(1);
        w_MjsH = tk.Num(2);
        w_MjsD = tk.Num(3);
        w_MjsC = tk.Int(4);
      }
      w_CrvFl = false;
    } else if (StartsWith(t0, u"cc"sv)) {
      const int v = TxtToInt(t0.substr(2, 1));
      w_Mbs = (v >= 0 && v <= 8) ? v : 0;
      w_CrvFl = false;
    } else if (t0.size() == 2 && t0[0] == u'z' && t0[1] >= u'1' && t0[1] <= u'5') {
      w_Attr |= 1 << (t0[1] - u'1');
    } else if (StartsWith(t0, u"pn"sv)) {
      w_PtCol = TxtToInt(t0.substr(2));
      w_CrvFl = false;

      // ---- Grouping ----
    } else if (t0 == u"pl"sv) {
      Increment(w_CrvNo);
      w_CrvFl = true;
      w_DimFl = false;
    } else if (t0 == u"msg"sv) {
      w_DimFl = true;
      w_CrvFl = false;
    } else if (t0 == u"#"sv) {
      w_CrvFl = false;
      w_DimFl = false;

      // ---- Indicated points ----
    } else if (StartsWith(t0, u"hp"sv) && n >= 3) {
      // The number runs from position 2 up to the first suffix found; a later suffix in
      // this list overrides an earlier one.
      struct TSuffix {
        std::u16string_view s;
        int sta;
      };
      static constexpr TSuffix kSuffixes[] = {{u"-", 1}, {u"ln", 2}, {u"ci", 3}, {u"ch", 4}};
      int sta = 0;
      std::u16string_view num = t0.substr(2);
      for (const TSuffix& s : kSuffixes) {
        const std::size_t p = t0.find(s.s);
        if (p != std::u16string_view::npos && p >= 2) {
          num = t0.substr(2, p - 2);
          sta = s.sta;
        }
      }
      const int pn = TxtToInt(num);
      if (pn >= 1 && pn <= 99 && static_cast<std::size_t>(pn) < IPoints.size()) {
        TJwwIndPoint& p = IPoints[static_cast<std::size_t>(pn)];
        p.flg = true;
        p.x = tk.Num(1);
        p.y = tk.Num(2);
        p.sta = sta;
        double unused = 0;
        p.xyRead = ReadFlt(tk[1], unused) && ReadFlt(tk[2], unused);
        Increment(IPointN);
      }
    } else if (StartsWith(t0, u"hhp"sv)) {
      std::size_t len = t0.size();
      for (const std::u16string_view s : {u"ln"sv, u"ci"sv, u"ch"sv}) {
        const std::size_t p = t0.find(s);
        if (p != std::u16string_view::npos && p >= 3) len = p - 3;
      }
      w_IPNo = TxtToInt(t0.substr(3, len));

      // ---- Entities ----
    } else if (t0 == u"ci"sv && n == 4) {
      TJwwEntCircle& e = AppendEntity(*this, kEntCirc, EntCirc, EntCircN);
      e.cx = tk.Num(1);
      e.cy = tk.Num(2);
      e.cr = tk.Num(3);
      endEntity();
    } else if (t0 == u"ci"sv && n >= 8) {
      TJwwEntArc& e = AppendEntity(*this, kEntArc, EntArc, EntArcN);
      e.cx = tk.Num(1);
      e.cy = tk.Num(2);
      e.cr = tk.Num(3);
      e.sa = tk.Num(4);
      e.ea = tk.Num(5);
      e.he = tk.Num(6);
      e.ka = tk.Num(7);
      endEntity();
    } else if (n >= 6 && TextKind(t0) >= 0) {
      if (t0 == u"cs"sv && w_DimFl) {
        // A dimension: the waiting dimension line and this text, as one entity.
        TJwwEntDim& d = AppendEntity(*this, kEntDim, EntDim, EntDimN);
        CopyEntAttr(d.lin.att, EntSunLine.att);
        d.lin.CrvNo = 0;
        d.lin.x1 = EntSunLine.x1;
        d.lin.y1 = EntSunLine.y1;
        d.lin.x2 = EntSunLine.x2;
        d.lin.y2 = EntSunLine.y2;
        SetEntAttr(d.txt.att);
        d.txt.no = 2;
        fillText(d.txt);
      } else {
        TJwwEntText& e = AppendEntity(*this, kEntText, EntText, EntTextN);
        e.no = TextKind(t0);
        fillText(e);
      }
      endEntity();
    } else if (t0 == u"pt"sv && n == 3) {
      TJwwEntPnt& e = AppendEntity(*this, kEntPnt, EntPnt, EntPntN);
      e.px = tk.Num(1);
      e.py = tk.Num(2);
      e.att.Col = w_PtCol;
      endEntity();
    } else if (t0 == u"pt"sv && n >= 6) {
      TJwwEntMark& e = AppendEntity(*this, kEntMark, EntMark, EntMarkN);
      e.px = tk.Num(1);
      e.py = tk.Num(2);
      e.att.Col = w_PtCol;
      e.bai = tk.Num(3);
      e.ang = tk.Num(4);
      e.cod = tk.Int(5);
      endEntity();
    } else if (t0 == u"BL"sv && n >= 4) {
      TJwwEntBlk& e = AppendEntity(*this, kEntBlk, EntBlk, EntBlkN);
      e.px = tk.Num(1);
      e.py = tk.Num(2);
      e.nam = tk[3];
      endEntity();
    } else if (t0 == u"sl"sv && (n == 5 || n == 7 || n >= 9)) {
      const TCorner p1{tk.Num(1), tk.Num(2)}, p2{tk.Num(3), tk.Num(4)};
      const TCorner p3{tk.Num(5), tk.Num(6)}, p4{tk.Num(7), tk.Num(8)};
      auto solid2 = [&](TCorner a, TCorner b) {
        TJwwEntSld2& e = AppendEntity(*this, kEntSld2, EntSld2, EntSld2N);
        e.Color = w_SlCol;
        e.x1 = a.x; e.y1 = a.y;
        e.x2 = b.x; e.y2 = b.y;
      };
      auto solid3 = [&](TCorner a, TCorner b, TCorner c) {
        TJwwEntSld3& e = AppendEntity(*this, kEntSld3, EntSld3, EntSld3N);
        e.Color = w_SlCol;
        e.x1 = a.x; e.y1 = a.y;
        e.x2 = b.x; e.y2 = b.y;
        e.x3 = c.x; e.y3 = c.y;
      };
      if (n == 5) {
        solid2(p1, p2);
      } else if (n == 7) {
        // Coinciding corners reduce the solid to fewer points.
        if (SameCorner(p1, p2)) {
          solid2(p1, p3);
        } else if (SameCorner(p2, p3)) {
          solid2(p1, p2);
        } else {
          solid3(p1, p2, p3);
        }
      } else {
        if (SameCorner(p1, p2) && SameCorner(p1, p3)) {
          solid2(p1, p4);
        } else if (SameCorner(p2, p3) && SameCorner(p2, p4)) {
          solid2(p1, p2);
        } else if (SameCorner(p1, p2) && SameCorner(p3, p4)) {
          solid2(p1, p3);
        } else if (SameCorner(p4, p1) || SameCorner(p4, p2) || SameCorner(p4, p3)) {
          solid3(p1, p2, p3);
        } else if (SameCorner(p3, p1) || SameCorner(p3, p2)) {
          solid3(p1, p2, p4);
        } else if (SameCorner(p2, p1)) {
          solid3(p1, p3, p4);
        } else {
          TJwwEntSld4& e = AppendEntity(*this, kEntSld4, EntSld4, EntSld4N);
          e.Color = w_SlCol;
          e.x1 = p1.x; e.y1 = p1.y;
          e.x2 = p2.x; e.y2 = p2.y;
          e.x3 = p3.x; e.y3 = p3.y;
          e.x4 = p4.x; e.y4 = p4.y;
        }
      }
      endEntity();
    } else if ((t0 == u"sc"sv || t0 == u"se"sv) && n >= 9) {
      TJwwEntSldC& e = t0 == u"sc"sv ? AppendEntity(*this, kEntSldC, EntSldC, EntSldCN)
                                   : AppendEntity(*this, kEntSldE, EntSldE, EntSldEN);
      ReadArcSolid(e, w_SlCol, tk);
      e.fl = tk.Int(8);
      endEntity();
    } else if ((t0 == u"so"sv || t0 == u"sg"sv) && n >= 9) {
      TJwwEntSldD& e = t0 == u"so"sv ? AppendEntity(*this, kEntSldO, EntSldO, EntSldON)
                                   : AppendEntity(*this, kEntSldG, EntSldG, EntSldGN);
      ReadArcSolid(e, w_SlCol, tk);
      e.ri = tk.Num(8);
      endEntity();
    } else if (n == 4) {
      // A plain line: four numbers, the first being token 0 itself. In dimension mode it is
      // the dimension line of the next "cs" text. Both modes stay on so that the following
      // plain lines continue the same curve group.
      TJwwEntLine* l = &EntSunLine;
      if (!w_DimFl) {
        l = &AppendEntity(*this, kEntLine, EntLine, EntLineN);
        l->CrvNo = w_CrvFl ? w_CrvNo : 0;
      } else {
        SetEntAttr(EntSunLine.att);
        EntSunLine.CrvNo = 0;
      }
      l->x1 = tk.Num(0);
      l->y1 = tk.Num(1);
      l->x2 = tk.Num(2);
      l->y2 = tk.Num(3);
      w_Attr = 0;
      w_IPNo = 0;
    }
    // Anything else is not a line the reader knows and is ignored.
  } catch (...) {
    // Out of memory: the rest of this line is skipped; every count still matches its array,
    // and the model is marked as read in part.
    ReadFailed = true;
  }
}

}  // namespace kq73
