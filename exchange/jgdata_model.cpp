// TJGdata's life: construction, the defaults of every field, release, and the small helpers
// that add an entry to the entity list and give an entity the current attributes.
#include "exchange/jgdata.hpp"

namespace kq73 {

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

// Every field back to its default, except RGB, which keeps the last "hrgb" values.
// NOLINTNEXTLINE(readability-function-size): one assignment per field of the model, in the order the model declares them
void TJGdata::DataInit() {
  try {
    S_Init();  // the force flags and last written values start as after a writer reset
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    MojiCode = false;
    Jikukaku = 0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189;
    ZumenYsize = 841;
    Mojisyu.fill(TJwwMojisyu{3.0, 3.0, 0, 2});
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0;

    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0;
    CurMjsC = 1;
    CurFont.clear();

    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());

    EntN = 0;
    EntNo.clear();
    EntLineN = 0;
    EntLine.clear();
    // The dimension line waiting for its text: a unit line on layer 0 with colour and
    // line type 1, until a plain line read in dimension mode replaces it.
    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;
    EntCircN = 0;  EntCirc.clear();
    EntArcN = 0;   EntArc.clear();
    EntTextN = 0;  EntText.clear();
    EntPntN = 0;   EntPnt.clear();
    EntMarkN = 0;  EntMark.clear();
    EntDimN = 0;   EntDim.clear();
    EntBlkN = 0;   EntBlk.clear();
    EntSld2N = 0;  EntSld2.clear();
    EntSld3N = 0;  EntSld3.clear();
    EntSld4N = 0;  EntSld4.clear();
    EntSldCN = 0;  EntSldC.clear();
    EntSldEN = 0;  EntSldE.clear();
    EntSldON = 0;  EntSldO.clear();
    EntSldGN = 0;  EntSldG.clear();

    t_Mem.Clear();
    t_MemN = 0;
    t_PLineN = 0;
    t_PLine.clear();

    aCol = 0;
    aSCol = 0;
  } catch (...) {
    // Out of memory while building the tables; the reader checks every index it uses.
  }
}

namespace {
template <class T>
void Release(std::vector<T>& a) {
  std::vector<T>().swap(a);
}
}  // namespace

// Releases the storage of every dynamic array; the counts stay as they were.
void TJGdata::DataFree() {
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  Release(EntNo);
  Release(EntLine);
  Release(EntCirc);
  Release(EntArc);
  Release(EntText);
  Release(EntPnt);
  Release(EntMark);
  Release(EntDim);
  Release(EntBlk);
  Release(EntSld2);
  Release(EntSld3);
  Release(EntSld4);
  Release(EntSldC);
  Release(EntSldE);
  Release(EntSldO);
  Release(EntSldG);
  t_Mem.Clear();
  Release(t_PLine);
}

void TJGdata::SetEntNo(int a_yn, int a_no) {
  TJwwEntNo& e = GrowAppend(EntNo, EntN);
  e.yn = a_yn;
  e.no = a_no;
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
  at.IPNo = w_IPNo;
  at.LGrp = w_LGrp;
  at.Lay = w_Lay;
  at.Col = w_Col;
  at.Ltp = w_Ltp;
  at.Wid = w_Wid;
  at.Attr = w_Attr;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

}  // namespace kq73
