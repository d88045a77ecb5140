// The exchange model's life: defaults of a new object, reset by DataInit, release by
// DataFree, the entity list's growth in blocks of 1000, and the attribute helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "model_dump.hpp"

namespace kq73 {
namespace {

TEST(Model, NewObjectHoldsTheDefaults) {
  const TJGdata g;
  ASSERT_EQ(g.IPoints.size(), 100u);
  for (const TJwwIndPoint& p : g.IPoints) {
    EXPECT_FALSE(p.flg);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.sta, 0);
  }
  for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
  for (int t = 1; t <= 10; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(g.Mojisyu[t].mw, 3.0);
    EXPECT_EQ(g.Mojisyu[t].mh, 3.0);
    EXPECT_EQ(g.Mojisyu[t].md, 0.0);
    EXPECT_EQ(g.Mojisyu[t].mc, 2);
  }
  EXPECT_EQ(g.ZumenXsize, 1189);
  EXPECT_EQ(g.ZumenYsize, 841);
  EXPECT_EQ(g.w_Font, u"<ＭＳ ゴシック>");
  EXPECT_TRUE(g.CurFont.empty());
  EXPECT_EQ(g.LGrpStat.size(), 16u);
  EXPECT_EQ(g.LGrpName.size(), 16u);
  EXPECT_EQ(g.LayStat.size(), 256u);
  EXPECT_EQ(g.LayName.size(), 256u);
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_EQ(g.CurLtp, 1);
  EXPECT_EQ(g.w_Col, 1);
  EXPECT_EQ(g.w_Mjs, 1);
  EXPECT_EQ(g.w_MjsW, 2.0);
  EXPECT_EQ(g.w_PtCol, 1);
  EXPECT_TRUE(g.w_FlgLGrp && g.w_FlgMjs && g.w_FlgSCol);
  EXPECT_EQ(g.EntN, 0);
  EXPECT_TRUE(g.EntNo.empty());
  // The dimension line a dimension takes when no plain line preceded its text.
  const TJwwEntAttr& a = g.EntSunLine.att;
  EXPECT_EQ((std::vector<int>{a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}),
            (std::vector<int>{0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(g.EntSunLine.x1, 0);
  EXPECT_EQ(g.EntSunLine.y1, 0);
  EXPECT_EQ(g.EntSunLine.x2, 1.0);
  EXPECT_EQ(g.EntSunLine.y2, 0);
}

// Reads one line of every kind the reader knows, and fills the writer's buffers.
void Load(TJGdata& g) {
  for (const char16_t* line :
       {u"file=a b.jww", u"hk 30", u"hzs 420 297", u"hcw 1 2 3 4 5 6 7 8 9 10", u"bz",
        u"hn 1 2 3 4", u"hrgb 1 2 3 4 5 6 7 8", u"lgnA", u"lg3 2", u"ly4 1", u"lynB", u"lc10 7",
        u"lt2", u"lw3", u"cn$F", u"cn0 1 1 1 5", u"cc2", u"z3", u"pn4", u"hp1 5 6",
        u"hp99ch 7 8", u"hhp2", u"pl", u"0 0 1 1", u"ci 1 1 1", u"ci 1 1 1 0 90 1 0",
        u"ch 0 0 1 0 t", u"pt 1 1", u"pt 1 1 1 0 3", u"BL 0 0 b", u"msg", u"0 0 5 0",
        u"cs 0 0 1 0 5", u"sl 0 0 1 0", u"sl 0 0 1 0 1 1", u"sl 0 0 1 0 1 1 0 1",
        u"sc 0 0 1 1 0 0 360 1", u"se 0 0 1 1 0 0 360 1", u"so 0 0 1 1 0 0 360 1",
        u"sg 0 0 1 1 0 0 360 1", u"pl", u"msg"}) {
    g.ParseLine(line);
  }
  g.MojiCode = true;
  g.t_Mem.Append(u"hd");
  g.t_MemN = g.t_Mem.Count();
  g.t_PLine.push_back(TJwwPLine{1, 2, 3, 4});
  g.t_PLineN = 1;
  g.aCol = 5;
  g.aSCol = 6;
}

TEST(Model, DataInitResetsALoadedObjectButKeepsRgb) {
  TJGdata g;
  Load(g);
  ASSERT_EQ(g.EntN, 15);  // every entity kind was read
  g.DataInit();
  const TJGdata fresh;
  EXPECT_EQ(test::ModelDump(g, {.rgb = false}), test::ModelDump(fresh, {.rgb = false}));
  EXPECT_EQ(g.t_Mem.Count(), 0);
  for (int k = 0; k < 356; ++k) EXPECT_EQ(g.RGB[k], k < 8 ? k + 1 : 0) << k;
}

TEST(Model, DataFreeReleasesEveryArrayAndDataInitRestoresThem) {
  TJGdata g;
  Load(g);
  g.DataFree();
  EXPECT_EQ(g.IPoints.capacity(), 0u);
  EXPECT_EQ(g.LGrpStat.capacity() + g.LGrpName.capacity() + g.LayStat.capacity() +
                g.LayName.capacity(),
            0u);
  EXPECT_EQ(g.EntNo.capacity(), 0u);
  EXPECT_EQ(g.EntLine.capacity() + g.EntCirc.capacity() + g.EntArc.capacity() +
                g.EntText.capacity() + g.EntPnt.capacity() + g.EntMark.capacity() +
                g.EntDim.capacity() + g.EntBlk.capacity() + g.EntSld2.capacity() +
                g.EntSld3.capacity() + g.EntSld4.capacity() + g.EntSldC.capacity() +
                g.EntSldE.capacity() + g.EntSldO.capacity() + g.EntSldG.capacity(),
            0u);
  EXPECT_EQ(g.t_PLine.capacity(), 0u);
  EXPECT_EQ(g.t_Mem.Count(), 0);
  EXPECT_EQ(g.EntN, 15);  // counts are not reset by DataFree
  g.DataInit();
  const TJGdata fresh;
  EXPECT_EQ(test::ModelDump(g, {.rgb = false}), test::ModelDump(fresh, {.rgb = false}));
}

TEST(Model, EntityListGrowsInBlocksOfAThousand) {
  struct Case {
    int entries;
    std::size_t length;
  };
  for (const Case c : {Case{1, 1000}, Case{999, 1000}, Case{1000, 1000}, Case{1001, 2000},
                       Case{2000, 2000}, Case{2001, 3000}}) {
    SCOPED_TRACE(c.entries);
    TJGdata g;
    for (int i = 0; i < c.entries; ++i) g.SetEntNo(1 + i % 15, i);
    EXPECT_EQ(g.EntN, c.entries);
    EXPECT_EQ(g.EntNo.size(), c.length);
    // Every entry sits at its position, none moved by the growth.
    bool inPlace = true;
    for (int i = 0; i < c.entries; ++i) {
      inPlace = inPlace && g.EntNo[i].yn == 1 + i % 15 && g.EntNo[i].no == i;
    }
    EXPECT_TRUE(inPlace);
  }
}

TEST(Model, SetEntAttrCopiesTheSevenCurrentAttributesInOrder) {
  TJGdata g;
  g.w_IPNo = 11;
  g.w_LGrp = 12;
  g.w_Lay = 13;
  g.w_Col = 14;
  g.w_Ltp = 15;
  g.w_Wid = 16;
  g.w_Attr = 17;
  TJwwEntAttr at{-1, -1, -1, -1, -1, -1, -1};
  g.SetEntAttr(at);
  EXPECT_EQ((std::vector<int>{at.IPNo, at.LGrp, at.Lay, at.Col, at.Ltp, at.Wid, at.Attr}),
            (std::vector<int>{11, 12, 13, 14, 15, 16, 17}));

  TJwwEntAttr copy{-1, -1, -1, -1, -1, -1, -1};
  TJGdata::CopyEntAttr(copy, at);
  EXPECT_EQ(
      (std::vector<int>{copy.IPNo, copy.LGrp, copy.Lay, copy.Col, copy.Ltp, copy.Wid, copy.Attr}),
      (std::vector<int>{11, 12, 13, 14, 15, 16, 17}));
}

}  // namespace
}  // namespace kq73
