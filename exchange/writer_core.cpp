// The command writer's core: writer state reset, the buffer, the output file, the layer and
// line attribute commands, straight lines and arcs.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/save_stream.hpp"
#include "exchange/value_rules.hpp"
#include "exchange/writer_line.hpp"
#include "platform/platform.hpp"
#include "util/text.hpp"
#include "util/tolerances.hpp"

namespace kq73 {

using writer::AllFinite;
using writer::AsciiLine;
using writer::Send;

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  try {
    w_Font.assign(kDefaultFont);
  } catch (...) {
    w_Font.clear();  // cannot happen in practice; the force flag still makes S_Font write
  }
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::SendMem(std::u16string_view s) {
  t_Mem.Append(s);
  t_MemN = t_Mem.Count();
}

std::string TJGdata::OutputBytes() const {
  // A buffer that lost lines, or whose first lines already went to a save, cannot say.
  if (t_Mem.Failed() || t_Mem.First() > 0) return {};
  try {
    std::string storage;
    const std::string_view body =
        t_Mem.Count() == 0 ? kNothingFile : EncodeLines(t_Mem.Bytes(), t_Mem.IsAscii(), MojiCode, storage);
    std::string out;
    out.reserve((MojiCode ? kUtf8Mark.size() : 0) + body.size());
    if (MojiCode) out.append(kUtf8Mark);
    out.append(body);
    return out;
  } catch (...) {
    return {};
  }
}

bool TJGdata::BeginSave(const std::u16string& fn) {
  t_Mem.StreamTo(nullptr);
  t_Stream.reset();
  SaveStatus = platform::FileStatus::OutOfMemory;
  if (t_Mem.Failed() || t_Mem.First() > 0) return false;
  try {
    auto stream = std::make_shared<TSaveStream>(fn, MojiCode);
    SaveStatus = stream->Status();
    if (SaveStatus != platform::FileStatus::Ok) return false;
    t_Stream = std::move(stream);
    t_Mem.StreamTo(t_Stream.get());
    return true;
  } catch (...) {
    return false;
  }
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  // A streamed save ends here whatever happens: dropped unfinished, its temporary file goes.
  const std::shared_ptr<TSaveStream> stream = std::move(t_Stream);
  t_Stream.reset();
  t_Mem.StreamTo(nullptr);
  // A buffer that lost lines (out of memory) would write a drawing that is silently incomplete.
  SaveStatus = platform::FileStatus::OutOfMemory;
  if (t_Mem.Failed()) return false;
  if (stream && stream->Path() == fn) {
    SaveStatus = stream->Finish(t_Mem);
    return SaveStatus == platform::FileStatus::Ok;
  }
  // The buffer's first lines went into the temporary file of a save of another file.
  if (t_Mem.First() > 0) return false;
  try {
    std::string storage;
    const std::string_view body =
        t_Mem.Count() == 0 ? kNothingFile : EncodeLines(t_Mem.Bytes(), t_Mem.IsAscii(), MojiCode, storage);
    SaveStatus = platform::WriteFileAtomic(fn, {MojiCode ? kUtf8Mark : std::string_view(), body});
  } catch (...) {
    SaveStatus = platform::FileStatus::OutOfMemory;  // the code page 932 copy could not be made
  }
  // A failed save leaves fn as it was: Jw_cad then finds its own file, as after Cancel.
  return SaveStatus == platform::FileStatus::Ok;
}

int TJGdata::ColCode(int col) const {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  return col + 91;
}

int TJGdata::LtpCode(int ltp) const {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;
  return ltp + 12;
}

void TJGdata::S_LGrp(int lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  Send(*this, AsciiLine().Put("lg").Hex(lgrp));
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  w_FlgLay = true;  // a new layer group needs its layer line again
}

void TJGdata::S_Lay(int lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  Send(*this, AsciiLine().Put("ly").Hex(lay));
  w_Lay = lay;
  w_FlgLay = false;
}

void TJGdata::S_Col(int col, int mode) {
  const int v = mode == 1 ? ColCode(col) : col;
  if (!w_FlgCol && v == w_Col) return;
  Send(*this, AsciiLine().Put("lc").Int(v));
  w_Col = v;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TJGdata::S_Ltp(int ltp, int mode) {
  const int v = mode == 1 ? LtpCode(ltp) : ltp;
  if (!w_FlgLtp && v == w_Ltp) return;
  Send(*this, AsciiLine().Put("lt").Int(v));
  w_Ltp = v;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(int wid) {
  if (!WidF) return;  // the drawing has no line widths: never write one
  wid = WidthOrZero(wid, CurWid);
  if (!w_FlgWid && wid == w_Wid) return;
  Send(*this, AsciiLine().Put("lw").Int(wid));
  w_Wid = wid;
  w_FlgWid = false;
}

namespace {

// The segment line as text, when the file does not stream. Out of line, so that the streamed
// path (a million calls for a heavy curve) needs neither this one's buffer nor its registers.
[[gnu::noinline]] void SendLineText(TJGdata& JG, double x1, double y1, double x2, double y2) {
  // A line that starts where the last one ended copies the texts of that point.
  Send(JG, AsciiLine().Flt(x1, JG.w_LineX).SpFlt(y1, JG.w_LineY).SpFlt(x2, JG.w_LineX).SpFlt(y2, JG.w_LineY));
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (!IsWritableLine(x1, y1, x2, y2)) return;  // not finite, or no length
  // While the file streams, the line goes as numbers and is formatted beside the drawing.
  if (t_Mem.AppendSegment(x1, y1, x2, y2)) {
    t_MemN = t_Mem.Count();
    return;
  }
  SendLineText(*this, x1, y1, x2, y2);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (!IsWritableArc(x, y, r, sa, ea, h, ka)) return;  // not finite, no radius or a flat ellipse
  Send(*this, AsciiLine().Put("ci").SpFlt(x).SpFlt(y).SpFlt(r).SpFlt(sa).SpFlt(ea).SpFlt(h).SpFlt(ka));
}

}  // namespace kq73
