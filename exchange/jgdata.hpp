// TJGdata: the in-memory model of one exchange file (JWC_TEMP.TXT) and of the answer written
// into it: records, environment, current attributes, layer tables, indicated points, entities,
// the reader (OpenTempFile), the command writer (S_...), re-emission (S_EntAll...) and
// appending (A_...). No operation throws; failures are silent.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/command_buffer.hpp"
#include "platform/platform.hpp"
#include "util/numfmt.hpp"

namespace kq73 {

class TSaveStream;  // a save that streams into its temporary file (exchange/save_stream.hpp)

// ---- Records ----------------------------------------------------------------------------

struct TJwwIndPoint {
  bool flg = false;  // the point is present
  double x = 0, y = 0;
  int sta = 0;       // how the keyword ended: 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
  // Both coordinates read as numbers; one that did not reads as 0 (front-ends warn of it).
  bool xyRead = true;
};

struct TJwwEntNo {
  int yn = 0;  // entity kind code 1..15
  int no = 0;  // index into the array of that kind
};

struct TJwwEntAttr {
  int IPNo = 0, LGrp = 0, Lay = 0, Col = 0, Ltp = 0, Wid = 0, Attr = 0;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int CrvNo = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // All four tokens read as numbers. A line of four words that are not all numbers is read as
  // a line (its words as 0) but is no line Jw_cad wrote: a selection's answer leaves it out.
  bool xyRead = true;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0, cy = 0, cr = 0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0, cy = 0, cr = 0, sa = 0, ea = 0, he = 0, ka = 0;
};

struct TJwwEntText {
  TJwwEntAttr att;
  int no = 0, cc = 0, cn = 0;
  double mw = 0, mh = 0, md = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::u16string fo, st;
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0, py = 0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0, py = 0, bai = 0, ang = 0;
  int cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0, py = 0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

struct TJwwEntSldC {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  int fl = 0;
};

struct TJwwEntSldD {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  double ri = 0;
};

struct TJwwPLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwMojisyu {
  double mw = 3.0, mh = 3.0, md = 0;
  int mc = 2;
};

// Entity kind codes (TJwwEntNo::yn).
enum : int {
  kEntLine = 1, kEntCirc = 2, kEntArc = 3, kEntText = 4, kEntPnt = 5, kEntMark = 6,
  kEntDim = 7, kEntBlk = 8, kEntSld2 = 9, kEntSld3 = 10, kEntSld4 = 11,
  kEntSldC = 12, kEntSldE = 13, kEntSldO = 14, kEntSldG = 15
};

// The entity arrays and the entity list grow in blocks of this many entries.
inline constexpr int kEntityBlock = 1000;

// Appends one default record to an array that grows in blocks of kEntityBlock entries
// (length := count + 999 when the count becomes 1, 1001, ...) and returns it. An array shorter
// than its count (released, never re-initialised) is grown to a whole block instead of overrun.
template <class T>
T& GrowAppend(std::vector<T>& a, int& count) {
  ++count;
  const auto n = static_cast<std::size_t>(count);
  constexpr auto block = static_cast<std::size_t>(kEntityBlock);
  if (count % kEntityBlock == 1)
    a.resize(n + block - 1);
  else if (a.size() < n)
    a.resize((n + block - 1) / block * block);
  a[n - 1] = T{};
  return a[n - 1];
}

// Makes room for the next block before an array grows by one; the capacity at least doubles
// so that n appended records cost O(n) copies.
template <class T>
void ReserveBlock(std::vector<T>& a, int count) {
  const std::size_t need = static_cast<std::size_t>(count) + static_cast<std::size_t>(kEntityBlock);
  if (a.capacity() < need) a.reserve(need > 2 * a.capacity() ? need : 2 * a.capacity());
}

// ---- The model ---------------------------------------------------------------------------

class TJGdata {
 public:
  TJGdata();    // every field to its default (DataInit)
  ~TJGdata();   // DataFree
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  void DataInit();
  void DataFree();
  void SetEntNo(int a_yn, int a_no);
  void SetEntAttr(TJwwEntAttr& at) const;
  static void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

  // ---- Reader ----
  // Loads and parses the file, streaming it from disk; true when it was read. False when there
  // is no regular file at fn, and also when there is one that could not be read to its end
  // (ReadFailed tells, ReadStatus names the cause; the model then keeps its defaults).
  bool OpenTempFile(const std::u16string& fn);
  // Decodes the bytes of a whole exchange file (byte-order mark, else code page 932),
  // sets MojiCode and passes every line to ParseLine. OpenTempFile's work after reading.
  void LoadBytes(std::string_view bytes);
  void ParseLine(std::u16string_view line);
  // OpenTempFile's reading: the status of the file's reading (ReadFailed set when out of memory
  // while parsing).
  platform::FileStatus LoadFile(const std::u16string& fn);

  // ---- Writer core ----
  void S_Init();
  void SendMem(std::u16string_view s);
  // Starts the save of fn early: from now on the buffer's finished lines go into the save's
  // temporary file beside fn in chunks of about 1 MiB (encoded as MojiCode says now), so
  // memory no longer grows with the output, and SaveTempFile(fn) adds the rest and replaces
  // fn. The lines that went are no longer held (t_Mem.First()). Until SaveTempFile(fn) fn stays
  // as it was; a save that is dropped (another BeginSave, the object destroyed) removes its
  // temporary file. false when the temporary file cannot be made (SaveStatus says why): the
  // buffer then keeps every line.
  bool BeginSave(const std::u16string& fn);
  // Replaces fn by the buffer ("hq" when empty), atomically: true only when the whole file was
  // written; on failure fn is left exactly as it was and SaveStatus says why. After BeginSave
  // only fn can be saved, once.
  bool SaveTempFile(const std::u16string& fn);
  // The exact bytes SaveTempFile writes (empty once lines went to a streamed save).
  std::string OutputBytes() const;
  int ColCode(int col) const;
  int LtpCode(int ltp) const;
  void S_LGrp(int lgrp);
  void S_Lay(int lay);
  void S_Col(int col, int mode);
  void S_Ltp(int ltp, int mode);
  void S_Wid(int wid);
  void S_Line(double x1, double y1, double x2, double y2);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);

  // ---- Further attribute commands ----
  void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  void S_Mbs(int mbs);
  void S_Font(std::u16string_view fnt);
  void S_PCol(int col, int mode);
  void S_SCol(int col);
  void S_SColRGB(int r, int g, int b);
  void S_Attr(int att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int at1, int at2, int at3, int at4, int at5);
  void S_Comment(std::u16string_view s);
  void S_Area();
  int GetColorDisp(int col) const;

  // ---- Further shape commands ----
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_PLine();
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, int cod);
  void S_Circle(double x, double y, double r);
  void S_Text(int no, double x1, double y1, double x2, double y2, std::u16string_view m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2,
             double tx1, double ty1, double tx2, double ty2, std::u16string_view m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                double x4, double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // ---- Re-emission ----
  void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
  void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
  // S_EntAllp(-1, ..., -1) without the "bz" line, leaving out every entity i (position in
  // EntNo) with skip[i] set: what the answer to a selection writes back after its head.
  void S_EntAllpExcept(const std::vector<bool>& skip);
  void StopJwwGaibu();

  // ---- Appending ----
  void A_LGrp(int lgrp);
  void A_Lay(int lay);
  void A_Col(int col, int mode);
  void A_Ltp(int ltp, int mode);
  void A_Wid(int wid);
  void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  void A_Mbs(int mbs);
  void A_Font(std::u16string_view fnt);
  void A_PCol(int col, int mode);
  void A_SCol(int col);
  void A_SColRGB(int r, int g, int b);
  void A_Attr(int att);

  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Ten(const TJwwEntAttr& at, double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, int acod);
  void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea,
             double ah, double aka);
  void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Text(const TJwwEntAttr& at, int ano, double ax1, double ay1, double ax2, double ay2,
              std::u16string_view am);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
             double tx2, double ty2, std::u16string_view m);
  void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2,
             double tx1, double ty1, double tx2, double ty2, std::u16string_view m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                double ax3, double ay3);
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                double ax4, double ay4);
  void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                double ax3, double ay3, double ax4, double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int acod);
  void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int acod);
  void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);

  // ---- Writer and reader state (the reader's running attributes while reading,
  //      the writer's force flags and last written values after S_Init) ----
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
       w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  int w_IPNo = 0;
  int w_LGrp = 0;
  int w_Lay = 0;
  int w_Col = 1;
  int w_Ltp = 1;
  int w_Wid = 0;
  int w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0;
  int w_MjsC = 1;
  int w_Mbs = 0;
  std::u16string w_Font;
  int w_Attr = 0;
  int w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int w_PtCol = 1;
  int w_SlCol = 0;
  TNumberMemo w_LineX, w_LineY;  // texts of the last line's end, which the next line may start on

  // ---- Environment ----
  bool MojiCode = false;
  double Jikukaku = 0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189, ZumenYsize = 841;
  std::array<TJwwMojisyu, 11> Mojisyu{};  // text types 1..10; entry 0 unused
  std::array<int, 356> RGB{};             // set by "hrgb"; DataInit leaves it unchanged
  bool Zusun = false;
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;

  // ---- Current attributes (first attribute line of each kind) ----
  int CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0;
  int CurMjsC = 1;
  std::u16string CurFont;

  // ---- Points, layers, entities, output ----
  std::vector<TJwwIndPoint> IPoints;  // 100 entries, indexed by point number 1..99
  int IPointN = 0;
  bool WidF = false;
  std::vector<int> LGrpStat;               // 16
  std::vector<std::u16string> LGrpName;    // 16
  std::vector<int> LayStat;                // 256, index group * 16 + layer
  std::vector<std::u16string> LayName;     // 256

  int EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int EntLineN = 0;  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;
  int EntCircN = 0;  std::vector<TJwwEntCircle> EntCirc;
  int EntArcN = 0;   std::vector<TJwwEntArc> EntArc;
  int EntTextN = 0;  std::vector<TJwwEntText> EntText;
  int EntPntN = 0;   std::vector<TJwwEntPnt> EntPnt;
  int EntMarkN = 0;  std::vector<TJwwEntMark> EntMark;
  int EntDimN = 0;   std::vector<TJwwEntDim> EntDim;
  int EntBlkN = 0;   std::vector<TJwwEntBlk> EntBlk;
  int EntSld2N = 0;  std::vector<TJwwEntSld2> EntSld2;
  int EntSld3N = 0;  std::vector<TJwwEntSld3> EntSld3;
  int EntSld4N = 0;  std::vector<TJwwEntSld4> EntSld4;
  int EntSldCN = 0;  std::vector<TJwwEntSldC> EntSldC;
  int EntSldEN = 0;  std::vector<TJwwEntSldC> EntSldE;
  int EntSldON = 0;  std::vector<TJwwEntSldD> EntSldO;
  int EntSldGN = 0;  std::vector<TJwwEntSldD> EntSldG;

  int t_MemN = 0;     // kept equal to t_Mem.Count()
  TMemLines t_Mem;    // the command buffer
  std::shared_ptr<TSaveStream> t_Stream;  // the save begun by BeginSave, until SaveTempFile

  // How the last reading and saving went (beside the model, for the front-ends).
  // Reading stopped short, out of memory or on an I/O error: the model lacks part of the file
  // and must not be written back as if it were whole.
  bool ReadFailed = false;
  // What reading the file's bytes came to (Ok also when the reading stopped later, out of
  // memory while parsing).
  platform::FileStatus ReadStatus = platform::FileStatus::Ok;
  // Why the last SaveTempFile failed (Ok after a save that worked).
  platform::FileStatus SaveStatus = platform::FileStatus::Ok;
  int t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;

  int aCol = 0, aSCol = 0;

 private:
  // Re-emitters: one per entity kind (defined with the re-emission). `no` is the entity's
  // position in its array; the a-arguments are the replacement values the kind uses.
  void E_Line(int no, int a1, int a2, int a3, int a4, int a5);
  // A line of a curve group: "pl" after its attribute lines when it opens the block, "#"
  // after it when it closes the block; with neither it writes what E_Line writes.
  void E_LineP(int no, bool opens, bool closes, int a1, int a2, int a3, int a4, int a5);
  void E_Circle(int no, int a1, int a2, int a3, int a4, int a5);
  void E_Arc(int no, int a1, int a2, int a3, int a4, int a5);
  void E_Ten(int no, int a1, int a2, int a3, int a5);
  void E_Mark(int no, int a1, int a2, int a3, int a5);
  void E_Text(int no, int a1, int a2, int a6, int a7);
  void E_Dim(int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7);
  void E_Solid2(int no, int a1, int a2, int a3, int a5, int a8);
  void E_Solid3(int no, int a1, int a2, int a3, int a8);
  void E_Solid4(int no, int a1, int a2, int a3, int a8);
  void E_SolidC(int no, int a1, int a2, int a3, int a8);
  void E_SolidD(int no, int a1, int a2, int a3, int a5, int a8);
  void E_SolidO(int no, int a1, int a2, int a3, int a8);
  void E_SolidG(int no, int a1, int a2, int a3, int a8);
  // S_EntAllp's work: with bz, and without the entities that skip (when given) marks.
  void EntAllp(bool bz, const std::vector<bool>* skip, int a1, int a2, int a3, int a4, int a5,
               int a6, int a7, int a8);
  // Calls the emitter of kind yn (kinds 0, 8 and above 15 write nothing).
  void E_Kind(int yn, int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
};

// Appends a record of kind `kind` to its array and to the entity list, with the current
// attributes, as the reader and the appending operations add every entity. Room for both is
// made first, so running out of memory leaves both counts unchanged.
template <class T>
T& AppendEntity(TJGdata& g, int kind, std::vector<T>& arr, int& count) {
  ReserveBlock(g.EntNo, g.EntN);
  ReserveBlock(arr, count);
  g.SetEntNo(kind, count);
  T& e = GrowAppend(arr, count);
  g.SetEntAttr(e.att);
  return e;
}

// The default font name: "<", full-width "ＭＳ", a space, "ゴシック", ">".
inline constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

}  // namespace kq73
