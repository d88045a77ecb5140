// Test support for the exchange model: a text dump of every field of a TJGdata, one field or
// record per line, so that two models compare with one EXPECT_EQ whose failure shows the
// differing lines.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/jgdata.hpp"
#include "util/text.hpp"

namespace kq73::test {

struct DumpOptions {
  bool rgb = true;       // include the RGB table
  bool mojiCode = true;  // include MojiCode (the one field that differs between encodings)
};

class ModelDumper {
 public:
  std::string out;

  void Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, " %.17g", v);
    out += b;
  }
  void Int(long long v) { out += ' ' + std::to_string(v); }
  void Txt(std::u16string_view s) { out += " \"" + U16ToUtf8(s) + '"'; }
  void Key(std::string_view k) { out.append(k); }
  void End() { out += '\n'; }
  void Att(const TJwwEntAttr& a) {
    out += " att(";
    for (int v : {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}) Int(v);
    out += " )";
  }
  void Line(const TJwwEntLine& e) {
    Att(e.att);
    Int(e.CrvNo);
    for (double v : {e.x1, e.y1, e.x2, e.y2}) Num(v);
  }
  void Text(const TJwwEntText& e) {
    Att(e.att);
    for (int v : {e.no, e.cc, e.cn}) Int(v);
    for (double v : {e.mw, e.mh, e.md, e.x1, e.y1, e.x2, e.y2}) Num(v);
    Txt(e.fo);
    Txt(e.st);
  }
  void SldC(const TJwwEntSldC& e) {
    Att(e.att);
    Int(e.Color);
    for (double v : {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da}) Num(v);
    Int(e.fl);
  }
  void SldD(const TJwwEntSldD& e) {
    Att(e.att);
    Int(e.Color);
    for (double v : {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri}) Num(v);
  }

  // One line per valid entry (count given by the model), after a line with count and length.
  template <class T, class F>
  void Array(std::string_view name, int count, const std::vector<T>& a, F each) {
    Key(name);
    Int(count);
    Int(static_cast<long long>(a.size()));
    End();
    for (int i = 0; i < count && i < static_cast<int>(a.size()); ++i) {
      Key(std::string(name) + '[' + std::to_string(i) + ']');
      each(a[static_cast<std::size_t>(i)]);
      End();
    }
  }
};

inline std::string ModelDump(const TJGdata& g, DumpOptions opt = {}) {
  ModelDumper d;
  d.Key("wflags");
  for (bool f : {g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol, g.w_FlgLtp, g.w_FlgWid, g.w_FlgMjs,
                 g.w_FlgMbs, g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol}) {
    d.Int(f);
  }
  d.End();
  d.Key("w");
  for (int v : {g.w_IPNo, g.w_LGrp, g.w_Lay, g.w_Col, g.w_Ltp, g.w_Wid, g.w_Mjs}) d.Int(v);
  for (double v : {g.w_MjsW, g.w_MjsH, g.w_MjsD}) d.Num(v);
  for (int v : {g.w_MjsC, g.w_Mbs}) d.Int(v);
  d.Txt(g.w_Font);
  for (int v : {g.w_Attr, g.w_CrvNo, int(g.w_CrvFl), int(g.w_DimFl), g.w_PtCol, g.w_SlCol}) {
    d.Int(v);
  }
  d.End();
  if (opt.mojiCode) {
    d.Key("MojiCode");
    d.Int(g.MojiCode);
    d.End();
  }
  d.Key("env");
  d.Num(g.Jikukaku);
  d.Txt(g.ZumenFile);
  d.Num(g.ZumenXsize);
  d.Num(g.ZumenYsize);
  d.Int(g.Zusun);
  for (double v : {g.AreaX1, g.AreaY1, g.AreaX2, g.AreaY2}) d.Num(v);
  d.End();
  d.Key("LGrpScale");
  for (double v : g.LGrpScale) d.Num(v);
  d.End();
  for (std::size_t t = 1; t < g.Mojisyu.size(); ++t) {
    d.Key("Mojisyu[" + std::to_string(t) + "]");
    d.Num(g.Mojisyu[t].mw);
    d.Num(g.Mojisyu[t].mh);
    d.Num(g.Mojisyu[t].md);
    d.Int(g.Mojisyu[t].mc);
    d.End();
  }
  if (opt.rgb) {
    d.Key("RGB");
    for (int v : g.RGB) d.Int(v);
    d.End();
  }
  d.Key("cur");
  for (int v : {g.CurLGrp, g.CurLay, g.CurCol, g.CurLtp, g.CurWid, g.CurMjs}) d.Int(v);
  for (double v : {g.CurMjsW, g.CurMjsH, g.CurMjsD}) d.Num(v);
  d.Int(g.CurMjsC);
  d.Txt(g.CurFont);
  d.End();
  d.Key("IPoints");
  d.Int(static_cast<long long>(g.IPoints.size()));
  d.Int(g.IPointN);
  d.End();
  for (std::size_t i = 0; i < g.IPoints.size(); ++i) {
    const TJwwIndPoint& p = g.IPoints[i];
    if (!p.flg && p.x == 0 && p.y == 0 && p.sta == 0) continue;  // absent entries are implied
    d.Key("IPoints[" + std::to_string(i) + "]");
    d.Int(p.flg);
    d.Num(p.x);
    d.Num(p.y);
    d.Int(p.sta);
    d.End();
  }
  d.Key("WidF");
  d.Int(g.WidF);
  d.End();
  d.Key("LGrpStat");
  for (int v : g.LGrpStat) d.Int(v);
  d.End();
  d.Key("LayStat");
  for (int v : g.LayStat) d.Int(v);
  d.End();
  d.Key("LGrpName");
  d.Int(static_cast<long long>(g.LGrpName.size()));
  for (const auto& s : g.LGrpName) d.Txt(s);
  d.End();
  d.Key("LayName");
  d.Int(static_cast<long long>(g.LayName.size()));
  for (const auto& s : g.LayName) {
    if (!s.empty()) d.Txt(s);
  }
  d.End();

  d.Array("EntNo", g.EntN, g.EntNo, [&](const TJwwEntNo& e) {
    d.Int(e.yn);
    d.Int(e.no);
  });
  d.Array("EntLine", g.EntLineN, g.EntLine, [&](const TJwwEntLine& e) { d.Line(e); });
  d.Key("EntSunLine");
  d.Line(g.EntSunLine);
  d.End();
  d.Array("EntCirc", g.EntCircN, g.EntCirc, [&](const TJwwEntCircle& e) {
    d.Att(e.att);
    for (double v : {e.cx, e.cy, e.cr}) d.Num(v);
  });
  d.Array("EntArc", g.EntArcN, g.EntArc, [&](const TJwwEntArc& e) {
    d.Att(e.att);
    for (double v : {e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka}) d.Num(v);
  });
  d.Array("EntText", g.EntTextN, g.EntText, [&](const TJwwEntText& e) { d.Text(e); });
  d.Array("EntPnt", g.EntPntN, g.EntPnt, [&](const TJwwEntPnt& e) {
    d.Att(e.att);
    d.Num(e.px);
    d.Num(e.py);
  });
  d.Array("EntMark", g.EntMarkN, g.EntMark, [&](const TJwwEntMark& e) {
    d.Att(e.att);
    for (double v : {e.px, e.py, e.bai, e.ang}) d.Num(v);
    d.Int(e.cod);
  });
  d.Array("EntDim", g.EntDimN, g.EntDim, [&](const TJwwEntDim& e) {
    d.Att(e.att);
    d.Key(" lin");
    d.Line(e.lin);
    d.Key(" txt");
    d.Text(e.txt);
  });
  d.Array("EntBlk", g.EntBlkN, g.EntBlk, [&](const TJwwEntBlk& e) {
    d.Att(e.att);
    d.Num(e.px);
    d.Num(e.py);
    d.Txt(e.nam);
  });
  d.Array("EntSld2", g.EntSld2N, g.EntSld2, [&](const TJwwEntSld2& e) {
    d.Att(e.att);
    d.Int(e.Color);
    for (double v : {e.x1, e.y1, e.x2, e.y2}) d.Num(v);
  });
  d.Array("EntSld3", g.EntSld3N, g.EntSld3, [&](const TJwwEntSld3& e) {
    d.Att(e.att);
    d.Int(e.Color);
    for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3}) d.Num(v);
  });
  d.Array("EntSld4", g.EntSld4N, g.EntSld4, [&](const TJwwEntSld4& e) {
    d.Att(e.att);
    d.Int(e.Color);
    for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4}) d.Num(v);
  });
  d.Array("EntSldC", g.EntSldCN, g.EntSldC, [&](const TJwwEntSldC& e) { d.SldC(e); });
  d.Array("EntSldE", g.EntSldEN, g.EntSldE, [&](const TJwwEntSldC& e) { d.SldC(e); });
  d.Array("EntSldO", g.EntSldON, g.EntSldO, [&](const TJwwEntSldD& e) { d.SldD(e); });
  d.Array("EntSldG", g.EntSldGN, g.EntSldG, [&](const TJwwEntSldD& e) { d.SldD(e); });

  d.Key("out");
  d.Int(g.t_MemN);
  d.Int(g.t_Mem.Count());
  d.Int(g.t_PLineN);
  d.Int(static_cast<long long>(g.t_PLine.size()));
  d.Int(g.aCol);
  d.Int(g.aSCol);
  d.End();
  return d.out;
}

// The entities of a model, one record per line, in index-list order; block references are
// left out (they are not written back) and so is the indicated-point number (no command
// writes it). With keepCurves false, curve numbers are left out too.
inline std::string EntityDump(const TJGdata& g, bool keepCurves) {
  ModelDumper d;
  auto att = [](TJwwEntAttr a) {
    a.IPNo = 0;
    return a;
  };
  for (int i = 0; i < g.EntN; ++i) {
    const int no = g.EntNo[i].no;
    switch (g.EntNo[i].yn) {
      case kEntLine: {
        TJwwEntLine e = g.EntLine[no];
        e.att = att(e.att);
        if (!keepCurves) e.CrvNo = 0;
        d.Key("line");
        d.Line(e);
        break;
      }
      case kEntCirc: {
        const auto& e = g.EntCirc[no];
        d.Key("circle");
        d.Att(att(e.att));
        for (double v : {e.cx, e.cy, e.cr}) d.Num(v);
        break;
      }
      case kEntArc: {
        const auto& e = g.EntArc[no];
        d.Key("arc");
        d.Att(att(e.att));
        for (double v : {e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka}) d.Num(v);
        break;
      }
      case kEntText: {
        TJwwEntText e = g.EntText[no];
        e.att = att(e.att);
        d.Key("text");
        d.Text(e);
        break;
      }
      case kEntPnt: {
        const auto& e = g.EntPnt[no];
        d.Key("point");
        d.Att(att(e.att));
        d.Num(e.px);
        d.Num(e.py);
        break;
      }
      case kEntMark: {
        const auto& e = g.EntMark[no];
        d.Key("mark");
        d.Att(att(e.att));
        for (double v : {e.px, e.py, e.bai, e.ang}) d.Num(v);
        d.Int(e.cod);
        break;
      }
      case kEntDim: {
        TJwwEntDim e = g.EntDim[no];
        e.lin.att = att(e.lin.att);
        e.txt.att = att(e.txt.att);
        d.Key("dim");
        d.Att(att(e.att));
        d.Line(e.lin);
        d.Text(e.txt);
        break;
      }
      case kEntBlk: continue;
      case kEntSld2: {
        const auto& e = g.EntSld2[no];
        d.Key("solid2");
        d.Att(att(e.att));
        d.Int(e.Color);
        for (double v : {e.x1, e.y1, e.x2, e.y2}) d.Num(v);
        break;
      }
      case kEntSld3: {
        const auto& e = g.EntSld3[no];
        d.Key("solid3");
        d.Att(att(e.att));
        d.Int(e.Color);
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3}) d.Num(v);
        break;
      }
      case kEntSld4: {
        const auto& e = g.EntSld4[no];
        d.Key("solid4");
        d.Att(att(e.att));
        d.Int(e.Color);
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4}) d.Num(v);
        break;
      }
      case kEntSldC:
      case kEntSldE: {
        TJwwEntSldC e = g.EntNo[i].yn == kEntSldC ? g.EntSldC[no] : g.EntSldE[no];
        e.att = att(e.att);
        d.Key(g.EntNo[i].yn == kEntSldC ? "sc" : "se");
        d.SldC(e);
        break;
      }
      case kEntSldO:
      case kEntSldG: {
        TJwwEntSldD e = g.EntNo[i].yn == kEntSldO ? g.EntSldO[no] : g.EntSldG[no];
        e.att = att(e.att);
        d.Key(g.EntNo[i].yn == kEntSldO ? "so" : "sg");
        d.SldD(e);
        break;
      }
      default: d.Key("?");
    }
    d.End();
  }
  return d.out;
}

}  // namespace kq73::test
