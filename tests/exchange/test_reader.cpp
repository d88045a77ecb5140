// The exchange-file reader: lines and their effect on the model (tokens, dispatch order,
// environment, layers, attributes, indicated points, entities, grouping modes, solids),
// loading bytes in each encoding, the fixture files, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "platform/platform.hpp"
#include "platform/utf8.hpp"
#include "model_dump.hpp"
#include "support/test_tolerances.hpp"

namespace kq73 {
namespace {

using namespace std::string_literals;

TJGdata& ReadLines(TJGdata& g, const std::vector<std::u16string>& lines) {
  for (const auto& l : lines) g.ParseLine(l);
  return g;
}

std::vector<int> AttrOf(const TJwwEntAttr& a) {
  return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr};
}

std::vector<int> Kinds(const TJGdata& g) {
  std::vector<int> k;
  for (int i = 0; i < g.EntN; ++i) k.push_back(g.EntNo[i].yn);
  return k;
}

// ---- Lines and their effect ---------------------------------------------------------------

struct LineCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::function<void(const TJGdata&)> expect;
};

// Reads each case's lines into a fresh model and checks the effect.
template <std::size_t N>
void ExpectLineEffects(const LineCase (&cases)[N]) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    ReadLines(g, c.lines);
    c.expect(g);
  }
}

// The model a fresh object holds, for lines that must change nothing.
void Unchanged(const TJGdata& g) {
  const TJGdata fresh;
  EXPECT_EQ(test::ModelDump(g), test::ModelDump(fresh));
}

const LineCase kTokenCases[] = {
    {"EqualsSignKeepsTheRestOfTheLine", {u"file=C:\\jww\\住宅  平面図.jww"},
     [](const TJGdata& g) { EXPECT_EQ(g.ZumenFile, u"C:\\jww\\住宅  平面図.jww"); }},
    {"QuotedTextIsOneTokenAndAClosingQuoteStays", {u"ch 0 0 1 0 \"ab  \"c\" d"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntTextN, 1);
       EXPECT_EQ(g.EntText[0].st, u"ab  \"c\" d");
     }},
    {"UnquotedTextKeepsOnlyItsFirstWord", {u"ch 0 0 1 0 ab cd"},
     [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].st, u"ab"); }},
    {"QuoteInsideATokenContinuesIt", {u"BL 1 2 wi\"n do"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntBlkN, 1);
       EXPECT_EQ(g.EntBlk[0].nam, u"win do");
     }},
    {"TabsAndRepeatedSpacesSeparate", {u" \t ci\t\t1  2 \t3"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntCircN, 1);
       EXPECT_EQ(g.EntCirc[0].cr, 3);
     }},
    {"ControlCharactersAreDropped", {u"c\x01i 1 2\x1f 3", u"ch 0 0 1 0 \"a\tb\x02" u"c"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntCircN, 1);
       EXPECT_EQ(g.EntCirc[0].cy, 2);
       EXPECT_EQ(g.EntText[0].st, u"abc");
     }},
    {"SurrogatePairsStayInText", {u"ch 0 0 1 0 \"𠀋野家"},
     [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].st, u"𠀋野家"); }},
    {"TrailingSeparatorCountsAnEmptyToken", {u"0 0 10 10 ", u"ci 1 2 3\t"},
     [](const TJGdata& g) { EXPECT_EQ(g.EntN, 0); }},
    {"EmptyAndBlankLinesAreIgnored", {u"", u"   ", u"\t \t", u"\"", u"\x01"}, Unchanged},
    {"UnknownKeywordIsIgnored", {u"xyz", u"xyz 1 2", u"HK 5", u"pts 1 2"}, Unchanged},
    {"AnyFourTokensAreAPlainLine", {u"xyz 1 2 3"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntLineN, 1);
       EXPECT_EQ(g.EntLine[0].x1, 0);
       EXPECT_EQ(g.EntLine[0].y2, 3);
     }},
    {"HkAloneFallsThrough", {u"hk"}, Unchanged},
    {"HsWithThreeNumbersIsAPlainLine", {u"hs 1 2 3"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.LGrpScale[0], 1.0);
       ASSERT_EQ(g.EntLineN, 1);
       EXPECT_EQ(g.EntLine[0].x1, 0);
       EXPECT_EQ(g.EntLine[0].y1, 1);
       EXPECT_EQ(g.EntLine[0].x2, 2);
       EXPECT_EQ(g.EntLine[0].y2, 3);
     }},
    {"LgnIsTestedBeforeLg", {u"lgnA"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.LGrpName[0], u"A");
       EXPECT_TRUE(g.w_FlgLGrp);
     }},
    {"CnDollarIsTestedBeforeCn", {u"cn$Arial"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.w_Font, u"Arial");
       EXPECT_TRUE(g.w_FlgMjs);
       EXPECT_EQ(g.w_Mjs, 1);
     }},
    {"HpWithTwoTokensFallsThrough", {u"hp1 100"}, Unchanged},
    {"HpWithFourTokensIsAPointNotALine", {u"hp1 100 200 300"},
     [](const TJGdata& g) {
       EXPECT_TRUE(g.IPoints[1].flg);
       EXPECT_EQ(g.EntN, 0);
     }},
    {"KeywordsAreCaseSensitive", {u"CI 1 2 3", u"bl 1 2 3 4"},
     [](const TJGdata& g) { EXPECT_EQ(Kinds(g), (std::vector<int>{kEntLine})); }},
};
TEST(Reader, TokensAndDispatchOrder) { ExpectLineEffects(kTokenCases); }

const LineCase kEnvironmentCases[] = {
    {"HkSetsTheAxisAngle", {u"hk 12.5"},
     [](const TJGdata& g) { EXPECT_EQ(g.Jikukaku, 12.5); }},
    {"HsSetsSixteenScales",
     {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"},
     [](const TJGdata& g) {
       for (int k = 0; k < 16; ++k) EXPECT_EQ(g.LGrpScale[k], k + 1) << k;
     }},
    {"HsWithFifteenScalesIsIgnored", {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}, Unchanged},
    {"HzsSetsTheSheet", {u"hzs 420 297"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.ZumenXsize, 420);
       EXPECT_EQ(g.ZumenYsize, 297);
     }},
    {"TextTypeLinesSetTheTenTypes",
     {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
      u"hcd .1 .2 .3 .4 .5 .6 .7 .8 .9 1", u"hcc 1 2 3 4 5 6 7 8 9 1x"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.Mojisyu[1].mw, 1);
       EXPECT_EQ(g.Mojisyu[10].mw, 10);
       EXPECT_EQ(g.Mojisyu[3].mh, 13);
       EXPECT_EQ(g.Mojisyu[9].md, 0.9);
       EXPECT_EQ(g.Mojisyu[8].mc, 8);
       EXPECT_EQ(g.Mojisyu[10].mc, 0);  // not a number
     }},
    {"BzSetsZusun", {u"bz"}, [](const TJGdata& g) { EXPECT_TRUE(g.Zusun); }},
    {"HnSetsTheArea", {u"hn -1 -2 3 4"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.AreaX1, -1);
       EXPECT_EQ(g.AreaY1, -2);
       EXPECT_EQ(g.AreaX2, 3);
       EXPECT_EQ(g.AreaY2, 4);
     }},
    {"HrgbStoresItsValuesInOrder", {u"hrgb 1 2 3 4 5 6 7 8 255"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.RGB[0], 1);
       EXPECT_EQ(g.RGB[8], 255);
       EXPECT_EQ(g.RGB[9], 0);
     }},
    {"HrgbWithSevenValuesIsIgnored", {u"hrgb 1 2 3 4 5 6 7"}, Unchanged},
};
TEST(Reader, EnvironmentLines) { ExpectLineEffects(kEnvironmentCases); }

const LineCase kLayerCases[] = {
    {"FirstLgSetsTheCurrentGroupLaterOnesOnlyTheRunningOne", {u"lgA", u"lg3 7"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurLGrp, 10);
       EXPECT_EQ(g.w_LGrp, 3);
       EXPECT_EQ(g.LGrpStat[3], 7);
       EXPECT_EQ(g.LGrpStat[10], 0);
     }},
    {"LgReadsOneHexDigitOnly", {u"lg10"}, [](const TJGdata& g) { EXPECT_EQ(g.w_LGrp, 1); }},
    {"LgDigitIsHexOfEitherCaseElseZero", {u"lgf", u"lgZ 4"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurLGrp, 15);
       EXPECT_EQ(g.w_LGrp, 0);
       EXPECT_EQ(g.LGrpStat[0], 4);
     }},
    {"BareLgSelectsZero", {u"lg5", u"lg"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurLGrp, 5);
       EXPECT_EQ(g.w_LGrp, 0);
     }},
    {"LyIndexesItsStateByGroupAndLayer", {u"lg2", u"ly5 9", u"lyF"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurLay, 5);
       EXPECT_EQ(g.w_Lay, 15);
       EXPECT_EQ(g.LayStat[2 * 16 + 5], 9);
     }},
    {"LgnJoinsItsWordsWithSingleSpaces", {u"lg4", u"lgnA  B\t\tC   D"},
     [](const TJGdata& g) { EXPECT_EQ(g.LGrpName[4], u"A B C D"); }},
    {"LgnNameStartsWithTheSeparatorWhenTheKeywordStandsAlone", {u"lgn 1 階"},
     [](const TJGdata& g) { EXPECT_EQ(g.LGrpName[0], u" 1 階"); }},
    {"LynNamesTheCurrentLayerOfTheCurrentGroup", {u"lg2", u"ly3", u"lyn通り 芯"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.LayName[2 * 16 + 3], u"通り 芯");
       EXPECT_EQ(g.CurLay, 3);
     }},
};
TEST(Reader, LayerLines) { ExpectLineEffects(kLayerCases); }

const LineCase kAttributeCases[] = {
    {"FirstLcSetsTheCurrentColourLaterOnesOnlyTheRunningOne", {u"lc3", u"lc5"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurCol, 3);
       EXPECT_EQ(g.w_Col, 5);
     }},
    {"Lc10WithANumberSetsTheSolidColour", {u"lc10 3"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.w_Col, 10);
       EXPECT_EQ(g.w_SlCol, 3);
     }},
    {"SolidColourNeedsColour10AndASecondToken", {u"lc10 3", u"lc10", u"lc5 7"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.w_SlCol, 3);
       EXPECT_EQ(g.w_Col, 5);
     }},
    {"LtAndLwSetTypeAndWidth", {u"lt2", u"lw4", u"lt5", u"lw6"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurLtp, 2);
       EXPECT_EQ(g.CurWid, 4);
       EXPECT_EQ(g.w_Ltp, 5);
       EXPECT_EQ(g.w_Wid, 6);
       EXPECT_TRUE(g.WidF);
     }},
    {"AttributeNumberWithStrayCharactersReadsZero", {u"lc3x", u"lt1.0"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurCol, 0);
       EXPECT_EQ(g.CurLtp, 0);
       EXPECT_FALSE(g.WidF);
     }},
    {"PnSetsThePointColour", {u"pn5"}, [](const TJGdata& g) { EXPECT_EQ(g.w_PtCol, 5); }},
    {"FirstCn0WithSizesSetsTheCurrentFreeSize", {u"cn0 2.5 2.5 0.5 3"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurMjs, 0);
       EXPECT_EQ(g.CurMjsW, 2.5);
       EXPECT_EQ(g.CurMjsH, 2.5);
       EXPECT_EQ(g.CurMjsD, 0.5);
       EXPECT_EQ(g.CurMjsC, 3);
       EXPECT_EQ(g.w_MjsD, 0.5);
       EXPECT_EQ(g.w_MjsC, 3);
     }},
    {"Cn0WithoutAllSizesKeepsTheSizes", {u"cn0 2.5"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurMjs, 0);
       EXPECT_EQ(g.w_Mjs, 0);
       EXPECT_EQ(g.CurMjsW, 2.0);
       EXPECT_EQ(g.w_MjsW, 2.0);
       EXPECT_EQ(g.w_MjsC, 1);
     }},
    {"LaterCnChangesOnlyTheRunningType", {u"cn3", u"cn0 1 1 1 5"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurMjs, 3);
       EXPECT_EQ(g.CurMjsW, 2.0);
       EXPECT_EQ(g.w_Mjs, 0);
       EXPECT_EQ(g.w_MjsW, 1);
       EXPECT_EQ(g.w_MjsC, 5);
     }},
    {"QuotedFontNameKeepsItsSpace", {u"cn\"$ＭＳ 明朝", u"cn$Arial Bold"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.CurFont, u"ＭＳ 明朝");
       EXPECT_EQ(g.w_Font, u"Arial");
     }},
    {"CcReadsOneDigitFrom0To8", {u"cc12"}, [](const TJGdata& g) { EXPECT_EQ(g.w_Mbs, 1); }},
    {"CcOutOfRangeReadsZero", {u"cc5", u"cc9"},
     [](const TJGdata& g) { EXPECT_EQ(g.w_Mbs, 0); }},
    {"AttributeBitsAddOnce", {u"z1", u"z1", u"z4", u"z6"},
     [](const TJGdata& g) { EXPECT_EQ(g.w_Attr, 9); }},
    {"HhpNumberEndsAtItsSuffix", {u"hhp3ln"}, [](const TJGdata& g) { EXPECT_EQ(g.w_IPNo, 3); }},
    {"HhpNumberWithoutSuffix", {u"hhp12"}, [](const TJGdata& g) { EXPECT_EQ(g.w_IPNo, 12); }},
    {"HhpLaterSuffixWins", {u"hhp7chln"}, [](const TJGdata& g) { EXPECT_EQ(g.w_IPNo, 7); }},
    {"HhpWithoutANumberReadsZero", {u"hhp4", u"hhpx"},
     [](const TJGdata& g) { EXPECT_EQ(g.w_IPNo, 0); }},
};
TEST(Reader, AttributeLines) { ExpectLineEffects(kAttributeCases); }

const LineCase kEntityCases[] = {
    {"CurveGroupsNumberTheirLines",
     {u"0 0 1 0", u"pl", u"1 0 2 0", u"2 0 3 0", u"3 0 4 0", u"pl", u"4 0 5 0", u"5 0 6 0",
      u"#", u"6 0 7 0"},
     [](const TJGdata& g) {
       std::vector<int> crv;
       for (int i = 0; i < g.EntLineN; ++i) crv.push_back(g.EntLine[i].CrvNo);
       EXPECT_EQ(crv, (std::vector<int>{0, 1, 1, 1, 2, 2, 0}));
     }},
    {"AttributeLinesEndACurveGroup",
     {u"pl", u"0 0 1 0", u"lc2", u"1 0 2 0", u"pl", u"0 0 1 0", u"z1", u"hp1 0 0",
      u"1 0 2 0"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntLineN, 4);
       EXPECT_EQ(g.EntLine[0].CrvNo, 1);
       EXPECT_EQ(g.EntLine[1].CrvNo, 0);
       EXPECT_EQ(g.EntLine[3].CrvNo, 2);  // "z1" and "hp" leave the group open
     }},
    {"OtherEntitiesEndACurveGroup", {u"pl", u"0 0 1 0", u"ci 0 0 1", u"1 0 2 0"},
     [](const TJGdata& g) { EXPECT_EQ(g.EntLine[1].CrvNo, 0); }},
    {"PendingAttributesGoToTheNextEntityOnly",
     {u"z1", u"z4", u"hhp3ln", u"lg2", u"ly7", u"lc4", u"lt3", u"lw2", u"ci 0 0 5",
      u"ci 0 0 6"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntCircN, 2);
       EXPECT_EQ(AttrOf(g.EntCirc[0].att), (std::vector<int>{3, 2, 7, 4, 3, 2, 9}));
       EXPECT_EQ(AttrOf(g.EntCirc[1].att), (std::vector<int>{0, 2, 7, 4, 3, 2, 0}));
     }},
    {"PlainLineUsesPendingAttributesToo", {u"z2", u"hhp5", u"0 0 1 1", u"1 1 2 2"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.EntLine[0].att.Attr, 2);
       EXPECT_EQ(g.EntLine[0].att.IPNo, 5);
       EXPECT_EQ(g.EntLine[1].att.Attr, 0);
       EXPECT_EQ(g.EntLine[1].att.IPNo, 0);
     }},
    {"CircleAndArc", {u"ci 1 2 3", u"ci 1 2 3 10 20 0.5 30"},
     [](const TJGdata& g) {
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntCirc, kEntArc}));
       EXPECT_EQ(g.EntArc[0].sa, 10);
       EXPECT_EQ(g.EntArc[0].ea, 20);
       EXPECT_EQ(g.EntArc[0].he, 0.5);
       EXPECT_EQ(g.EntArc[0].ka, 30);
     }},
    {"CiWithFiveToSevenTokensIsIgnored", {u"ci 1 2 3 4", u"ci 1 2 3 4 5 6"}, Unchanged},
    {"TextTakesItsTypesSizesAndColourNotTheLineColour",
     {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hcc 1 2 7 4 5 6 7 8 9 10", u"cn3", u"lc5", u"cc4",
      u"cn$Mincho", u"ct 1 2 3 4 abc"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntTextN, 1);
       const TJwwEntText& t = g.EntText[0];
       EXPECT_EQ(t.no, 6);
       EXPECT_EQ(t.cn, 3);
       EXPECT_EQ(t.cc, 4);
       EXPECT_EQ(t.mw, 3);
       EXPECT_EQ(t.mh, 3);
       EXPECT_EQ(t.att.Col, 7);
       EXPECT_EQ(t.att.Lay, 0);
       EXPECT_EQ(t.x2, 3);
       EXPECT_EQ(t.y2, 4);
       EXPECT_EQ(t.fo, u"Mincho");
       EXPECT_EQ(t.st, u"abc");
     }},
    {"TextOfTypeZeroTakesTheFreeSize", {u"cn0 2.5 3.5 0.5 4", u"c2 0 0 1 0 x"},
     [](const TJGdata& g) {
       const TJwwEntText& t = g.EntText[0];
       EXPECT_EQ(t.no, 9);
       EXPECT_EQ(t.mw, 2.5);
       EXPECT_EQ(t.mh, 3.5);
       EXPECT_EQ(t.md, 0.5);
       EXPECT_EQ(t.att.Col, 4);
       EXPECT_EQ(t.fo, u"<ＭＳ ゴシック>");
     }},
    {"TextTypeOutsideOneToTenTakesTheFreeSize", {u"cn11", u"ch 0 0 1 0 x"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.EntText[0].cn, 11);
       EXPECT_EQ(g.EntText[0].mw, 2.0);
       EXPECT_EQ(g.EntText[0].att.Col, 1);
     }},
    {"EveryTextKeywordHasItsKind",
     {u"ch 0 0 1 0 a", u"cv 0 0 1 0 a", u"cs 0 0 1 0 a", u"cr 0 0 1 0 a", u"co 0 0 1 0 a",
      u"cp 0 0 1 0 a", u"ct 0 0 1 0 a", u"ck 0 0 1 0 a", u"cz 0 0 1 0 a", u"c2 0 0 1 0 a",
      u"cx 0 0 1 0 a", u"ch 0 0 1 0"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntTextN, 10);
       for (int k = 0; k < 10; ++k) EXPECT_EQ(g.EntText[k].no, k);
     }},
    {"DimensionJoinsTheLineAfterMsgAndTheCsText",
     {u"lc3", u"msg", u"0 0 100 0", u"lc6", u"cs 50 5 1 0 \"100 mm"},
     [](const TJGdata& g) {
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntDim}));
       EXPECT_EQ(g.EntLineN + g.EntTextN, 0);
       const TJwwEntDim& d = g.EntDim[0];
       EXPECT_EQ(d.lin.x2, 100);
       EXPECT_EQ(d.lin.att.Col, 3);  // the line keeps the attributes it was read with
       EXPECT_EQ(d.att.Col, 6);
       EXPECT_EQ(d.txt.no, 2);
       EXPECT_EQ(d.txt.x1, 50);
       EXPECT_EQ(d.txt.st, u"100 mm");
       EXPECT_EQ(d.txt.att.Col, 2);  // text type 1's colour
       EXPECT_FALSE(g.w_DimFl);
     }},
    {"DimensionWithoutItsLineTakesTheDefaultLine", {u"msg", u"cs 0 0 1 0 t"},
     [](const TJGdata& g) {
       const TJwwEntDim& d = g.EntDim[0];
       EXPECT_EQ(AttrOf(d.lin.att), (std::vector<int>{0, 0, 0, 1, 1, 0, 0}));
       EXPECT_EQ(d.lin.x2, 1.0);
     }},
    {"DimensionWithoutItsLineTakesThePreviousOne",
     {u"msg", u"5 5 9 9", u"cs 0 0 1 0 t", u"msg", u"cs 0 0 1 0 u"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntDimN, 2);
       EXPECT_EQ(g.EntDim[1].lin.x1, 5);
       EXPECT_EQ(g.EntDim[1].lin.y2, 9);
     }},
    {"OtherTextEndsDimensionMode", {u"msg", u"ch 0 0 1 0 t", u"0 0 1 0"},
     [](const TJGdata& g) {
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntText, kEntLine}));
     }},
    {"PlEndsDimensionMode", {u"msg", u"pl", u"0 0 1 0"},
     [](const TJGdata& g) { EXPECT_EQ(g.EntLine[0].CrvNo, 1); }},
    {"AttributeLinesKeepDimensionMode", {u"msg", u"lc2", u"0 0 1 0", u"cs 0 0 1 0 t"},
     [](const TJGdata& g) { EXPECT_EQ(Kinds(g), (std::vector<int>{kEntDim})); }},
    {"PointAndMarkTakeThePointColour", {u"lc3", u"pn5", u"pt 1 2", u"pt 3 4 2 45 7"},
     [](const TJGdata& g) {
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntPnt, kEntMark}));
       EXPECT_EQ(g.EntPnt[0].att.Col, 5);
       EXPECT_EQ(g.EntPnt[0].py, 2);
       const TJwwEntMark& m = g.EntMark[0];
       EXPECT_EQ(m.att.Col, 5);
       EXPECT_EQ(m.bai, 2);
       EXPECT_EQ(m.ang, 45);
       EXPECT_EQ(m.cod, 7);
     }},
    {"PtWithFiveTokensIsIgnoredWithFourAPlainLine", {u"pt 1 2 3 4", u"pt 1 2 3"},
     [](const TJGdata& g) {
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntLine}));
       EXPECT_EQ(g.EntLine[0].x1, 0);
       EXPECT_EQ(g.EntLine[0].y1, 1);
     }},
    {"BlockKeepsItsName", {u"BL 1 2 \"窓 W1"},
     [](const TJGdata& g) {
       EXPECT_EQ(g.EntBlk[0].px, 1);
       EXPECT_EQ(g.EntBlk[0].nam, u"窓 W1");
     }},
    {"CircularSolidsTakeTheSolidColour",
     {u"lc10 4", u"sc 1 2 3 4 5 6 7 8.5", u"se 1 2 3 4 5 6 7 8", u"so 1 2 3 4 5 6 7 8.5",
      u"sg 1 2 3 4 5 6 7 8", u"sc 1 2 3 4 5 6 7"},
     [](const TJGdata& g) {
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntSldC, kEntSldE, kEntSldO, kEntSldG}));
       EXPECT_EQ(g.EntSldC[0].Color, 4);
       EXPECT_EQ(g.EntSldC[0].cx, 1);
       EXPECT_EQ(g.EntSldC[0].he, 4);
       EXPECT_EQ(g.EntSldC[0].da, 7);
       EXPECT_EQ(g.EntSldC[0].fl, 0);  // 8.5 is no integer
       EXPECT_EQ(g.EntSldE[0].fl, 8);
       EXPECT_EQ(g.EntSldO[0].ri, 8.5);
       EXPECT_EQ(g.EntSldG[0].Color, 4);
       EXPECT_EQ(g.EntSldG[0].att.Col, 10);
     }},
    {"NumbersThatDoNotReadGiveZeroAndTheEntityStays", {u"ci 1x 2 3"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntCircN, 1);
       EXPECT_EQ(g.EntCirc[0].cx, 0);
     }},
    {"EntityListRecordsKindAndIndex",
     {u"0 0 1 0", u"ci 0 0 1", u"0 0 2 0", u"ci 0 0 2", u"pt 0 0"},
     [](const TJGdata& g) {
       ASSERT_EQ(g.EntN, 5);
       std::vector<int> no;
       for (int i = 0; i < g.EntN; ++i) no.push_back(g.EntNo[i].no);
       EXPECT_EQ(Kinds(g), (std::vector<int>{kEntLine, kEntCirc, kEntLine, kEntCirc, kEntPnt}));
       EXPECT_EQ(no, (std::vector<int>{0, 0, 1, 1, 0}));
     }},
};
TEST(Reader, EntityLinesAndGroupingModes) { ExpectLineEffects(kEntityCases); }

// ---- Indicated points -------------------------------------------------------------------

struct PointCase {
  const char* name;
  const char16_t* line;
  int number;  // 0: the line stores no point
  double x, y;
  int sta;
};

const PointCase kPointCases[] = {
    {"Plain", u"hp1 100 200", 1, 100, 200, 0},
    {"Dash", u"hp2- 0 50", 2, 0, 50, 1},
    {"Ln", u"hp3ln 10 10", 3, 10, 10, 2},
    {"CiWithTwoDigits", u"hp12ci 5 5", 12, 5, 5, 3},
    {"Ch", u"hp4ch 1 2", 4, 1, 2, 4},
    {"LastNumber", u"hp99 -1.5 2e3", 99, -1.5, 2000, 0},
    {"LaterSuffixOverrides", u"hp5ch- 1 2", 5, 1, 2, 4},
    {"ZeroIgnored", u"hp0 1 1", 0, 0, 0, 0},
    {"HundredIgnored", u"hp100 1 1", 0, 0, 0, 0},
    {"NoNumberIgnored", u"hp 1 1", 0, 0, 0, 0},
    {"StrayCharacterIgnored", u"hp3x 1 1", 0, 0, 0, 0},
    {"NegativeIgnored", u"hp-3 1 1", 0, 0, 0, 0},
};
TEST(Reader, IndicatedPointIsStoredUnderItsNumber) {
  for (const PointCase& c : kPointCases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.ParseLine(c.line);
    if (c.number == 0) {
      EXPECT_EQ(g.IPointN, 0);
      for (const TJwwIndPoint& p : g.IPoints) EXPECT_FALSE(p.flg);
      continue;
    }
    EXPECT_EQ(g.IPointN, 1);
    const TJwwIndPoint& p = g.IPoints[c.number];
    EXPECT_TRUE(p.flg);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.sta, c.sta);
    EXPECT_EQ(g.EntN, 0);
  }
}

TEST(Reader, RepeatedPointReplacesItAndCountsAgain) {
  TJGdata g;
  ReadLines(g, {u"hp1 1 1", u"hp1- 2 3", u"hp2 4 4"});
  EXPECT_EQ(g.IPointN, 3);
  EXPECT_EQ(g.IPoints[1].x, 2);
  EXPECT_EQ(g.IPoints[1].sta, 1);
}

// ---- Solids -----------------------------------------------------------------------------

struct SolidCase {
  const char* name;
  const char16_t* line;
  int kind;
  std::vector<double> corners;  // x1, y1, x2, y2, ...
};

std::vector<double> SolidCorners(const TJGdata& g) {
  if (g.EntSld2N == 1) {
    const auto& e = g.EntSld2[0];
    return {e.x1, e.y1, e.x2, e.y2};
  }
  if (g.EntSld3N == 1) {
    const auto& e = g.EntSld3[0];
    return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
  }
  if (g.EntSld4N == 1) {
    const auto& e = g.EntSld4[0];
    return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4};
  }
  return {};
}

const SolidCase kSolidCases[] = {
    {"TwoPoints", u"sl 0 0 10 0", kEntSld2, {0, 0, 10, 0}},
    {"ThreeWithFirstTwoEqual", u"sl 1 1 1 1 5 5", kEntSld2, {1, 1, 5, 5}},
    {"ThreeWithLastTwoEqual", u"sl 1 1 5 5 5 5", kEntSld2, {1, 1, 5, 5}},
    {"ThreeDistinct", u"sl 0 0 10 0 5 8", kEntSld3, {0, 0, 10, 0, 5, 8}},
    {"FourWithFirstThreeEqual", u"sl 2 2 2 2 2 2 9 9", kEntSld2, {2, 2, 9, 9}},
    {"FourWithLastThreeEqual", u"sl 0 0 3 3 3 3 3 3", kEntSld2, {0, 0, 3, 3}},
    {"FourAsTwoPairs", u"sl 0 0 0 0 7 7 7 7", kEntSld2, {0, 0, 7, 7}},
    {"FourthEqualsThird", u"sl 0 0 10 0 10 10 10 10", kEntSld3, {0, 0, 10, 0, 10, 10}},
    {"FourthEqualsFirst", u"sl 0 0 10 0 10 10 0 0", kEntSld3, {0, 0, 10, 0, 10, 10}},
    {"ThirdEqualsFirst", u"sl 0 0 10 0 0 0 0 10", kEntSld3, {0, 0, 10, 0, 0, 10}},
    {"ThirdEqualsSecond", u"sl 0 0 10 0 10 0 5 9", kEntSld3, {0, 0, 10, 0, 5, 9}},
    {"FirstTwoEqualOnly", u"sl 0 0 0 0 10 10 0 10", kEntSld3, {0, 0, 10, 10, 0, 10}},
    {"FourDistinct", u"sl 0 0 10 0 10 10 0 10", kEntSld4, {0, 0, 10, 0, 10, 10, 0, 10}},
    {"ExtraTokensAreNotRead", u"sl 0 0 10 0 10 10 0 10 99", kEntSld4,
     {0, 0, 10, 0, 10, 10, 0, 10}},
    // The corner tolerance (kSolidCornerTol, 1e-12) counts its boundary as coinciding.
    {"CornersWithinTheToleranceCoincide", u"sl 0 0 1e-13 -1e-13 5 5", kEntSld2, {0, 0, 5, 5}},
    {"CornersExactlyTheToleranceApartCoincide", u"sl 0 0 1e-12 0 5 5", kEntSld2, {0, 0, 5, 5}},
    {"CornersJustBeyondTheToleranceDiffer", u"sl 0 0 0 1.0000000000000002e-12 5 5", kEntSld3,
     {0, 0, 0, std::nextafter(kSolidCornerTol, 1.0), 5, 5}},
    {"CornersBeyondTheToleranceDiffer", u"sl 0 0 1e-11 0 5 5", kEntSld3,
     {0, 0, 1e-11, 0, 5, 5}},  // the value the line holds
};
TEST(Reader, SolidKeepsOnlyDistinctCorners) {
  for (const SolidCase& c : kSolidCases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    ReadLines(g, {u"lc10 6", u"z2", c.line});
    ASSERT_EQ(Kinds(g), (std::vector<int>{c.kind}));
    EXPECT_EQ(SolidCorners(g), c.corners);
    const int color = c.kind == kEntSld2   ? g.EntSld2[0].Color
                      : c.kind == kEntSld3 ? g.EntSld3[0].Color
                                           : g.EntSld4[0].Color;
    EXPECT_EQ(color, 6);
    EXPECT_EQ(g.w_Attr, 0);
  }
}

TEST(Reader, SolidWithSixOrEightTokensIsIgnored) {
  TJGdata g;
  ReadLines(g, {u"sl 0 0 1 1 2", u"sl 0 0 1 1 2 2 3"});
  EXPECT_EQ(g.EntN, 0);
}

TEST(Reader, ThousandAndFirstLineGrowsTheArraysByABlock) {
  TJGdata g;
  for (int i = 0; i < 1000; ++i) g.ParseLine(u"0 0 1 1");
  EXPECT_EQ(g.EntLine.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  g.ParseLine(u"5 6 7 8");
  EXPECT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine.size(), 2000u);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntLine[1000].x1, 5);
  EXPECT_EQ(g.EntNo[1000].no, 1000);
}

// ---- Loading bytes ----------------------------------------------------------------------

std::string Utf16Bytes(std::u16string_view s, bool bigEndian, bool bom = true) {
  std::string b;
  if (bom) b += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : s) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    b += bigEndian ? hi : lo;
    b += bigEndian ? lo : hi;
  }
  return b;
}

struct BytesCase {
  const char* name;
  std::string bytes;
  bool mojiCode;
  std::function<void(const TJGdata&)> expect;
};

// The name of the one block read.
std::u16string BlockName(const TJGdata& g) { return g.EntBlkN == 1 ? g.EntBlk[0].nam : u"?"; }

void FourPoints(const TJGdata& g) {
  EXPECT_EQ(g.IPointN, 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(g.IPoints[n].x, n) << n;
}

const BytesCase kBytesCases[] = {
    {"Utf8WithMark", "\xEF\xBB\xBF" "BL 0 0 \xE6\x97\xA5\xF0\xA0\x80\x8B", true,
     [](const TJGdata& g) { EXPECT_EQ(BlockName(g), u"日𠀋"); }},
    {"SameBytesWithoutMarkAreCodePage932", "BL 0 0 \xE6\x97\xA5", false,
     [](const TJGdata& g) { EXPECT_NE(BlockName(g), u"日"); }},
    {"CodePage932", "BL 0 0 \x93\xFA\x96\x7B", false,
     [](const TJGdata& g) { EXPECT_EQ(BlockName(g), u"日本"); }},
    {"Utf16LittleEndian", Utf16Bytes(u"BL 0 0 日𠀋\r\n", false), false,
     [](const TJGdata& g) { EXPECT_EQ(BlockName(g), u"日𠀋"); }},
    {"Utf16BigEndian", Utf16Bytes(u"BL 0 0 日𠀋\r\n", true), false,
     [](const TJGdata& g) { EXPECT_EQ(BlockName(g), u"日𠀋"); }},
    {"LinesEndAtCrLfOrCrLf", "hp1 1 0\rhp2 2 0\nhp3 3 0\r\nhp4 4 0", false, FourPoints},
    {"EmptyLinesBetween", "\r\n\r\rhp1 1 0\n\nhp2 2 0\r\n\r\nhp3 3 0\n\rhp4 4 0\r\n", false,
     FourPoints},
    {"Utf16LinesEndAtCrLfOrCrLf",
     Utf16Bytes(u"hp1 1 0\rhp2 2 0\nhp3 3 0\r\nhp4 4 0", true), false, FourPoints},
    {"InvalidUtf8BecomesReplacement",
     "\xEF\xBB\xBF" "BL 0 0 a\xFF" "b\xC0\xAF" "c\xED\xA0\x80" "d\xE6\x97", true,
     [](const TJGdata& g) {
       EXPECT_EQ(BlockName(g), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD");
     }},
    {"TruncatedUtf8BeforeALineBreak", "\xEF\xBB\xBF" "BL 0 0 a\xE6\r\nhp1 1 0", true,
     [](const TJGdata& g) {
       EXPECT_EQ(BlockName(g), u"a\uFFFD");
       EXPECT_TRUE(g.IPoints[1].flg);
     }},
    {"UnpairedSurrogatesBecomeReplacement",
     Utf16Bytes(u"BL 0 0 a", false) + "\x00\xD8" "b\x00\x00\xDC" "c\x00"s, false,
     [](const TJGdata& g) { EXPECT_EQ(BlockName(g), u"a\uFFFDb\uFFFDc"); }},
    {"OddUtf16DropsItsLastByte", Utf16Bytes(u"hp1 1 5", true) + "\x00"s, false,
     [](const TJGdata& g) { EXPECT_EQ(g.IPoints[1].y, 5); }},
    {"NulEndsTheText", "hp1 1 0\r\n\0hp2 2 0\r\n"s, false,
     [](const TJGdata& g) { EXPECT_EQ(g.IPointN, 1); }},
    {"NulEndsUtf8Text", "\xEF\xBB\xBFhp1 1 0\0hp2 2 0"s, true,
     [](const TJGdata& g) { EXPECT_EQ(g.IPointN, 1); }},
    {"NulEndsUtf16Text", Utf16Bytes(u"hp1 1 0\0hp2 2 0"s, false), false,
     [](const TJGdata& g) { EXPECT_EQ(g.IPointN, 1); }},
    {"MarkAloneReadsNothing", "\xFF\xFE", false, Unchanged},
    {"NoBytesReadNothing", "", false, Unchanged},
};
TEST(Reader, BytesDecodeByTheirMarkIntoLines) {
  for (const BytesCase& c : kBytesCases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.LoadBytes(c.bytes);
    EXPECT_EQ(g.MojiCode, c.mojiCode);
    c.expect(g);
  }
}

// ---- Bad input --------------------------------------------------------------------------

TEST(Reader, LongLineKeepsItsFirst400Tokens) {
  std::u16string rgb = u"hrgb";
  for (int k = 1; k <= 1000; ++k) {
    rgb += u' ';
    rgb += static_cast<char16_t>(u'0' + k % 10);
  }
  TJGdata g;
  g.ParseLine(rgb);
  for (int k = 0; k < 356; ++k) EXPECT_EQ(g.RGB[k], (k + 1) % 10) << k;

  // Tokens past the 400th are dropped; the line itself is still read.
  std::u16string text = u"ch 0 0 1 0 keep";
  for (int k = 0; k < 500; ++k) text += u" x";
  g.ParseLine(text);
  EXPECT_EQ(Kinds(g), (std::vector<int>{kEntText}));
  EXPECT_EQ(g.EntText[0].st, u"keep");
}

TEST(Reader, RgbLineBeyond356ValuesKeepsTheFirst356) {
  std::u16string rgb = u"hrgb";
  for (int k = 1; k <= 360; ++k) rgb += k <= 356 ? u" 7" : u" 9";
  TJGdata g;
  g.ParseLine(rgb);
  for (int v : g.RGB) EXPECT_EQ(v, 7);
}

// Invariants every model keeps, whatever it read.
void ExpectConsistent(const TJGdata& g) {
  ASSERT_EQ(g.IPoints.size(), 100u);
  EXPECT_FALSE(g.IPoints[0].flg);
  EXPECT_EQ(g.LGrpStat.size(), 16u);
  EXPECT_EQ(g.LayName.size(), 256u);
  EXPECT_TRUE(g.w_LGrp >= 0 && g.w_LGrp < 16 && g.w_Lay >= 0 && g.w_Lay < 16);
  EXPECT_TRUE(g.w_Mbs >= 0 && g.w_Mbs <= 8);
  const int counts[16] = {0,          g.EntLineN, g.EntCircN, g.EntArcN, g.EntTextN, g.EntPntN,
                          g.EntMarkN, g.EntDimN,  g.EntBlkN,  g.EntSld2N, g.EntSld3N,
                          g.EntSld4N, g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
  int total = 0;
  for (int k = 1; k <= 15; ++k) total += counts[k];
  EXPECT_EQ(g.EntN, total);
  ASSERT_LE(static_cast<std::size_t>(g.EntN), g.EntNo.size());
  for (int i = 0; i < g.EntN; ++i) {
    const TJwwEntNo& e = g.EntNo[i];
    ASSERT_TRUE(e.yn >= 1 && e.yn <= 15) << i;
    ASSERT_TRUE(e.no >= 0 && e.no < counts[e.yn]) << i;
  }
}

TEST(Reader, ArbitraryLinesKeepTheModelConsistent) {
  // Lines assembled from keywords, numbers, quotes, separators and odd code units.
  const std::u16string pieces[] = {
      u"lg",  u"ly", u"lc", u"cn", u"cn$", u"cc", u"hp", u"hhp", u"ci", u"ch", u"cs", u"pt",
      u"sl",  u"sc", u"so", u"BL", u"msg", u"pl", u"#",  u"hrgb", u"hs", u"lgn", u"lyn", u"z3",
      u"1",   u"-2", u"0x1F", u"$F", u"1e400", u".", u"ln", u"-", u"\"", u"=", u" ", u"\t",
      u"  ",  u"\x01", std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)),
      u"𠀋", u"9", u"A", u"Z", u"10"};
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> len(0, 24);
  TJGdata g;
  for (int line = 0; line < 20000; ++line) {
    std::u16string s;
    for (int k = len(rng); k > 0; --k) s += pieces[pick(rng)];
    g.ParseLine(s);
  }
  ExpectConsistent(g);
  EXPECT_GT(g.EntN, 0);
}

TEST(Reader, ArbitraryBytesKeepTheModelConsistent) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  for (const std::string& mark : marks) {
    SCOPED_TRACE(mark.size());
    TJGdata g;
    for (int file = 0; file < 50; ++file) {
      std::string b = mark;
      for (int k = 0; k < 2000; ++k) {
        // Mostly printable bytes and line breaks, so that some lines reach the dispatch.
        const int v = byte(rng);
        b += static_cast<char>(v < 200 ? "0123456789 .-\r\nlcsiphz\"BL"[v % 25] : v);
      }
      g.LoadBytes(b);
    }
    ExpectConsistent(g);
  }
}

// ---- Files ------------------------------------------------------------------------------

std::u16string FixturePath(const std::string& name) {
  const std::string p = std::string(KQ73_FIXTURES) + "/" + name;
  return std::u16string(p.begin(), p.end());
}

TEST(Reader, MissingFileLeavesEveryDefault) {
  TJGdata g;
  g.MojiCode = true;
  EXPECT_FALSE(g.OpenTempFile(FixturePath("no-such-file.txt")));
  EXPECT_FALSE(g.OpenTempFile(FixturePath("")));  // the folder itself
  EXPECT_FALSE(g.OpenTempFile(u""));
  Unchanged(g);
}

TEST(Reader, PointsFixtureReadsTheEnvironmentAttributesAndPoints) {
  TJGdata g;
  ASSERT_TRUE(g.OpenTempFile(FixturePath("points-cp932.txt")));
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.ZumenFile, u"C:\\jww\\住宅 平面図.jww");
  for (double s : g.LGrpScale) EXPECT_EQ(s, 50);
  EXPECT_EQ(g.ZumenXsize, 420);
  EXPECT_EQ(g.ZumenYsize, 297);
  EXPECT_EQ(g.Mojisyu[2].mw, 2.5);
  EXPECT_EQ(g.Mojisyu[10].mh, 10);
  EXPECT_EQ(g.Mojisyu[8].mc, 5);
  EXPECT_EQ(g.LGrpName[0], u" 1 階 平面");
  EXPECT_EQ(g.LayName[0], u" 通り芯");
  EXPECT_EQ((std::vector<int>{g.CurLGrp, g.CurLay, g.CurCol, g.CurLtp, g.CurWid, g.CurMjs}),
            (std::vector<int>{0, 2, 2, 1, 3, 1}));
  EXPECT_TRUE(g.WidF);
  EXPECT_EQ(g.CurFont, u"ＭＳ ゴシック");
  EXPECT_EQ(g.IPointN, 5);
  const double xs[] = {-1500, -750, 0, 750, 1500}, ys[] = {0, 1200, 0, -1200, 0};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(g.IPoints[n].flg);
    EXPECT_EQ(g.IPoints[n].x, xs[n - 1]);
    EXPECT_EQ(g.IPoints[n].y, ys[n - 1]);
    EXPECT_EQ(g.IPoints[n].sta, n == 1 ? 0 : 1);
  }
  EXPECT_FALSE(g.IPoints[6].flg);
  EXPECT_EQ(g.EntN, 0);
}

TEST(Reader, EntitiesFixtureReadsEveryKind) {
  TJGdata g;
  ASSERT_TRUE(g.OpenTempFile(FixturePath("entities-utf8bom.txt")));
  EXPECT_TRUE(g.MojiCode);
  EXPECT_EQ(Kinds(g), (std::vector<int>{kEntLine, kEntCirc, kEntArc, kEntLine, kEntLine,
                                        kEntText, kEntText, kEntDim, kEntPnt, kEntMark,
                                        kEntBlk, kEntSld2, kEntSld3, kEntSld4, kEntSldC,
                                        kEntSldE, kEntSldO, kEntSldG}));
  // The first line, on the layer of "lg1" / "ly0" with colour 3.
  EXPECT_EQ(AttrOf(g.EntLine[0].att), (std::vector<int>{0, 1, 0, 3, 1, 0, 0}));
  EXPECT_EQ(g.EntLine[0].x2, 1000);
  EXPECT_EQ(g.EntLine[0].CrvNo, 0);
  // "z1" and "hhp3ln" go to the circle only.
  EXPECT_EQ(g.EntCirc[0].att.Attr, 1);
  EXPECT_EQ(g.EntCirc[0].att.IPNo, 3);
  EXPECT_EQ(g.EntCirc[0].cr, 250);
  EXPECT_EQ(g.EntArc[0].att.Attr, 0);
  EXPECT_EQ(g.EntArc[0].ea, 90);
  EXPECT_EQ(g.EntLine[1].CrvNo, 1);
  EXPECT_EQ(g.EntLine[2].CrvNo, 1);
  EXPECT_EQ(g.EntLine[2].x1, 100);
  // Text of type 3 after "cc1", then a vertical text with the free size and the quoted font.
  const TJwwEntText& t0 = g.EntText[0];
  EXPECT_EQ(t0.no, 0);
  EXPECT_EQ(t0.cn, 3);
  EXPECT_EQ(t0.cc, 1);
  EXPECT_EQ(t0.mw, 3);
  EXPECT_EQ(t0.att.Col, 1);
  EXPECT_EQ(t0.y1, -100);
  EXPECT_EQ(t0.st, u"文字 列 1");
  EXPECT_EQ(t0.fo, u"<ＭＳ ゴシック>");
  const TJwwEntText& t1 = g.EntText[1];
  EXPECT_EQ(t1.no, 1);
  EXPECT_EQ(t1.cn, 0);
  EXPECT_EQ(t1.mw, 2.5);
  EXPECT_EQ(t1.md, 0.5);
  EXPECT_EQ(t1.att.Col, 4);
  EXPECT_EQ(t1.fo, u"ＭＳ 明朝");
  EXPECT_EQ(t1.st, u"縦書き");
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_EQ(d.lin.y1, -300);
  EXPECT_EQ(d.lin.x2, 1000);
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.txt.x1, 450);
  EXPECT_EQ(d.txt.st, u"1000");
  EXPECT_EQ(g.EntPnt[0].att.Col, 5);
  EXPECT_EQ(g.EntPnt[0].px, 10);
  EXPECT_EQ(g.EntMark[0].ang, 45);
  EXPECT_EQ(g.EntMark[0].cod, 3);
  EXPECT_EQ(g.EntBlk[0].nam, u"窓 W1");
  EXPECT_EQ(g.EntSld2[0].Color, 255);
  EXPECT_EQ(g.EntSld2[0].x2, 100);
  EXPECT_EQ(g.EntSld3[0].y3, 80);
  EXPECT_EQ(g.EntSld4[0].x3, 100);
  EXPECT_EQ(g.EntSld4[0].y4, 100);
  EXPECT_EQ(g.EntSldC[0].da, 360);
  EXPECT_EQ(g.EntSldE[0].fl, 100);
  EXPECT_EQ(g.EntSldO[0].ri, 20);
  EXPECT_EQ(g.EntSldG[0].Color, 255);
  EXPECT_EQ(g.EntSldG[0].att.Col, 10);
  EXPECT_EQ(g.ZumenXsize, 420);
  EXPECT_EQ(g.CurLGrp, 1);
  EXPECT_EQ(g.CurFont, u"ＭＳ 明朝");
}

TEST(Reader, EntitiesFileGivesTheSameModelInEveryEncoding) {
  TJGdata utf8;
  ASSERT_TRUE(utf8.OpenTempFile(FixturePath("entities-utf8bom.txt")));
  const std::string expected = test::ModelDump(utf8, {.rgb = true, .mojiCode = false});
  for (const char* name : {"entities-cp932.txt", "entities-utf16le.txt", "entities-utf16be.txt"}) {
    SCOPED_TRACE(name);
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(FixturePath(name)));
    EXPECT_FALSE(g.MojiCode);
    EXPECT_EQ(test::ModelDump(g, {.rgb = true, .mojiCode = false}), expected);
  }
}

// The entities fixture in one encoding, its body repeated until the file spans several of the
// pieces it is read in, written into a folder of its own.
class BigFile {
 public:
  explicit BigFile(const char* fixture) {
    std::ifstream in(std::string(KQ73_FIXTURES) + "/" + fixture, std::ios::binary);
    const std::string one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t mark = one.starts_with("\xEF\xBB\xBF") ? 3 : one.starts_with("\xFF\xFE") || one.starts_with("\xFE\xFF") ? 2 : 0;
    bytes = one;
    while (bytes.size() < 3 * platform::kReadPieceBytes) bytes += one.substr(mark);
    dir_ = std::filesystem::temp_directory_path() / ("kq73_big_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "JWC_TEMP.TXT", std::ios::binary) << bytes;
  }
  ~BigFile() { std::filesystem::remove_all(dir_); }
  BigFile(const BigFile&) = delete;
  BigFile& operator=(const BigFile&) = delete;
  std::u16string Path() const { return platform::DecodeUtf8((dir_ / "JWC_TEMP.TXT").string()); }
  std::filesystem::path File() const { return dir_ / "JWC_TEMP.TXT"; }
  std::string bytes;

 private:
  std::filesystem::path dir_;
};

// A file of several pieces streamed from disk gives the model of its bytes read in memory.
TEST(Reader, BigFileStreamedFromDiskGivesTheModelOfItsBytes) {
  for (const char* name : {"entities-utf8bom.txt", "entities-cp932.txt", "entities-utf16le.txt", "entities-utf16be.txt"}) {
    SCOPED_TRACE(name);
    const BigFile file(name);
    TJGdata fromDisk, fromBytes;
    ASSERT_TRUE(fromDisk.OpenTempFile(file.Path()));
    EXPECT_EQ(fromDisk.ReadStatus, platform::FileStatus::Ok);
    fromBytes.LoadBytes(file.bytes);
    EXPECT_GT(fromDisk.EntN, 20000);
    EXPECT_EQ(test::ModelDump(fromDisk), test::ModelDump(fromBytes));
  }
}

// A file that cannot be read to its end (an I/O error, or written to meanwhile) leaves the
// model as if nothing had been read, names the cause and marks the reading failed, wherever the
// reading stopped.
TEST(Reader, FileThatCannotBeReadToItsEndLeavesEveryDefault) {
  const BigFile file("entities-utf8bom.txt");
  const struct {
    const char* name;
    bool fail;  // the read fails; otherwise the file grows
    platform::FileStatus status;
  } cases[] = {
      {"read error", true, platform::FileStatus::ReadFailed},
      {"changed while read", false, platform::FileStatus::ChangedWhileRead},
  };
  for (const auto& c : cases) {
    for (const bool whileParsing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (whileParsing ? ", while parsing" : ", while counting lines"));
      std::filesystem::resize_file(file.File(), file.bytes.size());
      // The file is read twice: first its lines are counted, then parsed.
      platform::SetReadHook([&, starts = 0](std::uint64_t offset) mutable {
        if (offset == 0) ++starts;
        if (starts != (whileParsing ? 2 : 1) || offset != platform::kReadPieceBytes) return false;
        if (c.fail) return true;
        std::ofstream(file.File(), std::ios::binary | std::ios::app) << "0 0 1 1\r\n";
        return false;
      });
      TJGdata g;
      EXPECT_FALSE(g.OpenTempFile(file.Path()));
      platform::SetReadHook({});
      EXPECT_TRUE(g.ReadFailed);
      EXPECT_EQ(g.ReadStatus, c.status);
      Unchanged(g);
    }
  }
}

}  // namespace
}  // namespace kq73
