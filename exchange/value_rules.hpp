// The replacements the command writer and the appending operations make for attribute
// values outside their ranges, shared so that both always agree.
#pragma once

#include <cmath>
#include <initializer_list>

#include "exchange/jgdata.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

inline constexpr int kMaxWid = 30000;            // line widths 0..30000
inline constexpr int kMaxTextType = 10;          // text types 0 (free size) and 1..10
inline constexpr int kMaxTextCode = 8;           // text codes ("cc") 0..8
inline constexpr int kMaxPackedRgb = 16777215;   // r + 256 g + 65536 b
inline constexpr int kMaxRgbComponent = 255;
inline constexpr int kMinMarkCode = -7, kMaxMarkCode = 11;
inline constexpr int kDefaultMarkCode = -3;      // what an unknown mark code becomes
inline constexpr int kSolidColour = 10;          // the line colour meaning "solid colour follows"

// True when every value is a finite number: a shape with NAN or INF is never written or added.
inline bool AllFinite(std::initializer_list<double> v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

// A segment the writer writes: finite ends that do not coincide.
inline bool IsWritableLine(double x1, double y1, double x2, double y2) {
  return AllFinite({x1, y1, x2, y2}) && !SamePoint(x1, y1, x2, y2);
}

// An arc the writer writes: every number finite, a radius and a flatness ratio above zero.
inline bool IsWritableArc(double x, double y, double r, double sa, double ea, double h, double ka) {
  return AllFinite({x, y, r, sa, ea, h, ka}) && AboveTol(r) && BeyondTol(h, 0);
}

// -1 stands for the drawing's current width; anything outside 0..kMaxWid becomes 0.
inline int WidthOrZero(int wid, int curWid) {
  if (wid == -1) wid = curWid;
  return wid < 0 || wid > kMaxWid ? 0 : wid;
}

inline int TextCodeOrZero(int mbs) { return mbs < 0 || mbs > kMaxTextCode ? 0 : mbs; }

inline int PackedRgbOrZero(int col) { return col < 0 || col > kMaxPackedRgb ? 0 : col; }

// Packs r, g, b into one value; a component outside 0..255 counts as 0.
inline int PackRgbComponents(int r, int g, int b) {
  auto component = [](int v) { return v < 0 || v > kMaxRgbComponent ? 0 : v; };
  return component(r) + 256 * component(g) + 65536 * component(b);
}

inline int MarkCodeOrDefault(int cod) {
  return cod < kMinMarkCode || cod > kMaxMarkCode ? kDefaultMarkCode : cod;
}

// Text type and size as S_Mjs and A_Mjs take them: a mode-1 colour is translated; a text type
// outside 0..10 is replaced by the drawing's current one, with its free size when that is 0.
inline void ReplaceTextType(const TJGdata& g, int& mjs, double& mw, double& mh, double& md,
                            int& col, int mode) {
  if (mode == 1) col = g.ColCode(col);
  if (mjs < 0 || mjs > kMaxTextType) {
    mjs = g.CurMjs;
    if (mjs == 0) {
      mw = g.CurMjsW;
      mh = g.CurMjsH;
      md = g.CurMjsD;
      col = g.CurMjsC;
    }
  }
}

}  // namespace kq73
