// The command writer's further attribute commands: text type and size, text code, font,
// point colour, solid colour, entity attribute flags, comment and area lines, and the
// display colour of a colour number.
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/value_rules.hpp"
#include "exchange/writer_line.hpp"
#include "util/text.hpp"

namespace kq73 {

using writer::AllFinite;
using writer::AsciiLine;
using writer::Send;
using writer::SendText;

namespace {


// Attribute flag bits and the lines that set them.
constexpr int kAttrBit1 = 1, kAttrBit2 = 2, kAttrBit3 = 4, kAttrBit4 = 8, kAttrBit5 = 16;

// The solid colour line, shared by S_SCol and S_SColRGB once the value is known.
void SendSolidColour(TJGdata& g, int value) {
  if (!g.w_FlgCol && g.w_Col == kSolidColour && !g.w_FlgSCol && value == g.w_SlCol) return;
  Send(g, AsciiLine().Put("lc10").SpInt(value));
  g.w_SlCol = value;
  g.w_FlgSCol = false;
  g.w_Col = kSolidColour;
  g.w_FlgCol = false;
}

void SendAttrFlags(TJGdata& g, bool at1, bool at2, bool at3, bool at4, bool at5) {
  if (at1) Send(g, AsciiLine().Put("z1"));
  if (at2) Send(g, AsciiLine().Put("z2"));
  if (at3) Send(g, AsciiLine().Put("z3"));
  if (at4 && !at5) Send(g, AsciiLine().Put("z4"));  // "z5" includes what "z4" says
  if (at5) Send(g, AsciiLine().Put("z5"));
}

}  // namespace

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  ReplaceTextType(*this, mjs, mw, mh, md, col, mode);
  // A free size with NAN or INF would put those words into the file: keep the last size.
  if (mjs == 0 && !AllFinite(mw, mh, md)) return;
  const bool sizeChanged = mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
  if (mjs != 0) {
    Send(*this, AsciiLine().Put("cn").Int(mjs));
  } else {
    Send(*this, AsciiLine().Put("cn0").SpFlt(mw).SpFlt(mh).SpFlt(md).SpFlt(static_cast<double>(col)));
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
  mbs = TextCodeOrZero(mbs);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  Send(*this, AsciiLine().Put("cc").Int(mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  const std::u16string_view t = (fnt.empty() || fnt == u"<>") ? std::u16string_view(CurFont) : fnt;
  if (!w_FlgFont && t == w_Font) return;
  try {
    const std::u16string name(t);  // t may view CurFont; keep a copy for w_Font
    // The quote makes the reader take the whole rest of the line, spaces included.
    SendText(*this, "cn\"$", name);
    w_Font = name;
    w_FlgFont = false;
  } catch (...) {
    t_Mem.NoteFailure();
  }
}

void TJGdata::S_PCol(int col, int mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  Send(*this, AsciiLine().Put("pn").Int(col));
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(int col) {
  SendSolidColour(*this, PackedRgbOrZero(col));
}

void TJGdata::S_SColRGB(int r, int g, int b) {
  SendSolidColour(*this, PackRgbComponents(r, g, b));
}

void TJGdata::S_Attr(int att) {
  SendAttrFlags(*this, (att & kAttrBit1) != 0, (att & kAttrBit2) != 0, (att & kAttrBit3) != 0,
                (att & kAttrBit4) != 0, (att & kAttrBit5) != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  SendAttrFlags(*this, at1, at2, at3, at4, at5);
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
  SendAttrFlags(*this, at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Comment(std::u16string_view s) { SendText(*this, "h#", s); }

void TJGdata::S_Area() {
  if (!AllFinite(AreaX1, AreaY1, AreaX2, AreaY2)) return;  // never NAN or INF in the file
  Send(*this, AsciiLine().Put("hn").SpFlt(AreaX1).SpFlt(AreaY1).SpFlt(AreaX2).SpFlt(AreaY2));
}

int TJGdata::GetColorDisp(int col) const {
  struct Rgb {
    int r, g, b;
  };
  // Colours 1 to 9: the screen colours of the line colours.
  static constexpr Rgb kLow[] = {
      {0, 192, 192}, {0, 0, 0},   {0, 192, 0},   {192, 192, 0}, {192, 0, 192},
      {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255}};
  // Colours 101 to 116: the extended line colours.
  static constexpr Rgb kHigh[] = {
      {0, 0, 0},       {255, 0, 0},    {0, 255, 0},     {0, 0, 255},
      {255, 255, 0},   {255, 0, 255},  {0, 255, 255},   {0, 0, 0},
      {192, 0, 128},   {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
      {0, 128, 255},   {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
  const Rgb* e = nullptr;
  if (col >= 1 && col <= 9) e = &kLow[col - 1];
  if (col >= 101 && col <= 116) e = &kHigh[col - 101];
  return e == nullptr ? 0 : MakeRGB(e->r, e->g, e->b);
}

}  // namespace kq73
