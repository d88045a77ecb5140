#include "exchange/text_record.hpp"

#include <cstddef>
#include <string>

#include "exchange/value_rules.hpp"

namespace kq73 {

TJwwMojisyu CurrentTextSize(const TJGdata& g) {
  if (g.w_Mjs >= 1 && g.w_Mjs <= kMaxTextType) return g.Mojisyu[static_cast<std::size_t>(g.w_Mjs)];
  return TJwwMojisyu{g.w_MjsW, g.w_MjsH, g.w_MjsD, g.w_MjsC};
}

void FillTextRecord(const TJGdata& g, TJwwEntText& t, int no, double x1, double y1, double x2,
                    double y2, std::u16string_view st) {
  t.no = no;
  t.cc = g.w_Mbs;
  t.cn = g.w_Mjs;
  const TJwwMojisyu size = CurrentTextSize(g);
  t.mw = size.mw;
  t.mh = size.mh;
  t.md = size.md;
  t.att.Col = size.mc;  // the text type's colour, not that of the last colour line
  t.x1 = x1;
  t.y1 = y1;
  t.x2 = x2;
  t.y2 = y2;
  t.fo = g.w_Font;
  t.st = st;
}

}  // namespace kq73
