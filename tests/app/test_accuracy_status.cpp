// The dialog with a tolerance: the status line says what OK writes, the tolerance it keeps
// and how far the written curve strays (in every mode, fixed divisions too); a tolerance OK
// corrects is said; the controls the tolerance replaces are greyed; OK keeps the choices.
#include <gtest/gtest.h>

#include <string>

#include "app/form_fixture.hpp"
#include "app/preview.hpp"
#include "app/curve_kinds.hpp"
#include "app/status_text.hpp"

namespace kq73::test {
namespace {

const std::string kWave = std::string(KQ73_FIXTURES) + "/../../examples/wave/JWC_TEMP.TXT";

TEST(AccuracyStatus, LengthsReadAsTwoSignificantDigits) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {145.461973762074, "145"}, {2.5e7, "25000000"}, {99.6, "100"},    {12.34, "12"},  {1.27, "1.3"},
      {0.972, "0.97"},           {0.0968, "0.097"},   {0.00123, "0.0012"}, {1.2e-4, "0.00012"},
      {3.96e-5, "4.0e-05"},      {0, "0"},            {-0.5, "0.5"},      {0.996, "1"},
      {2.04e-9, "2.0e-09"},      {5.5e-12, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(U16ToUtf8(ApproxLength(c.v)), c.text) << c.v;
}

// The wave of examples/wave (six points, 40 m wide), kind 1: 7 divisions stray about 146 mm;
// within 1 mm the fit writes 229 segments or 82 arcs.
TEST(AccuracyStatus, SaysWhatIsWrittenTheToleranceAndTheDeviation) {
  TJGdata JG;
  const std::string bytes = ReadBytes(kWave);
  ASSERT_FALSE(bytes.empty()) << "missing " << kWave;
  JG.LoadBytes(bytes);
  const struct {
    const char* name;
    int kind;
    bool tolerance, arcs;
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {"fixed", 1, false, false, u"1", u"指示点 6 点・開図形：線分 35 本・最大誤差 約 146 mm　「閉じる」にチェックすると閉図形になります"},
      {"segments", 1, true, false, u"1",
       u"指示点 6 点・開図形：線分 229 本（許容差 1 mm）・最大誤差 約 1 mm　「閉じる」にチェックすると閉図形になります"},
      {"arcs", 1, true, true, u"1",
       u"指示点 6 点・開図形：円弧 82 個（許容差 1 mm）・最大誤差 約 1 mm　「閉じる」にチェックすると閉図形になります"},
      {"arcsWithoutTolerance", 1, false, true, u"1",
       u"指示点 6 点・開図形：線分 35 本・最大誤差 約 146 mm　「閉じる」にチェックすると閉図形になります"},
      {"fullWidth", 1, true, false, u"１０",
       u"指示点 6 点・開図形：線分 73 本（許容差 10 mm）・最大誤差 約 10 mm　「閉じる」にチェックすると閉図形になります"},
      {"unreadable", 1, true, false, u"abc",
       u"指示点 6 点・開図形：線分 229 本（許容差 1 mm）・最大誤差 約 1 mm　許容差を数値として読めません：1 mm を使います"},
      {"notAboveZero", 1, true, false, u"-2",
       u"指示点 6 点・開図形：線分 229 本（許容差 1 mm）・最大誤差 約 1 mm　許容差 -2 は範囲外：1 mm を使います"},
      {"tooFine", 1, true, false, u"1e-12",
       u"指示点 6 点・開図形：線分 35549 本（許容差 4.1E-5 mm）・最大誤差 約 4.1e-05 mm　許容差 1e-12 mm は細かすぎます：4.1E-5 mm を使います"},
      // Kind 0 keeps its own arcs: the tolerance does not apply, its box is not read.
      {"arcKindIgnoresTolerance", 0, true, true, u"abc", u"指示点 6 点・開図形：円弧 4 個・最大誤差 約 0 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRunInput in{{IndicatedPoints(JG)}, c.kind, u"0.5", u"7", {}, {}, c.tolerance, c.text, c.arcs, {}, {}};
    TPreview p;
    BuildPreview(in, kPreviewPaneWidth, kPreviewPaneHeight, p);
    EXPECT_EQ(U16ToUtf8(p.status), U16ToUtf8(c.expected));
    EXPECT_LE(StatusWidthUnits(p.status), kStatusMaxUnits);
    if (c.tolerance && c.kind != 0) {
      EXPECT_LE(p.report.deviation, p.report.tolUsed);
    }
  }
}

// A run too dense for the preview to measure whole is measured at fewer divisions and scaled:
// the figure stays close to the whole measure that OK and --stats make.
TEST(AccuracyStatus, DenseRunsDeviationIsScaledFromACoarserMeasure) {
  TJGdata JG;
  JG.LoadBytes(ReadBytes(kWave));
  for (const int kind : {1, 7, 11, 13}) {
    for (const char16_t* n : {u"400", u"2000"}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << U16ToUtf8(n) << " divisions");
      TRunInput in{{IndicatedPoints(JG)}, kind, u"0.5", n, {}, {}, false, u"1", false, {}, {}};
      in.knots = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
      in.weights.assign(6, u"1.0");
      TPreview p;
      BuildPreview(in, kPreviewPaneWidth, kPreviewPaneHeight, p);
      ASSERT_GT(p.check.nUsed * p.check.pointCount, kPreviewMeasureMaxSegments);
      TGridSnapshot grids(in);
      TShapeList none;
      const TCurveReport whole =
          DrawCurve(CurveRoutine(kind), IndicatedPoints(JG), TCurveParams{p.check.nUsed, 0.5, &grids}, TAccuracy{}, none, true);
      ASSERT_TRUE(p.report.measured && whole.measured);
      EXPECT_NEAR(p.report.deviation, whole.deviation, 0.25 * whole.deviation);
    }
  }
}

// 分割数 gives way to 許容差; 円弧で近似 only with it; 曲線属性 not with arcs; kind 0 reads none.
TEST_F(FormTest, ToleranceGreysTheDivisionsAndEnablesTheArcs) {
  WriteExchange(ReadBytes(kWave));
  Show();
  const struct {
    const char* name;
    int kind;
    bool tolerance, arcs;
    bool divisions, toleranceBox, arcsBox, curveAttribute;
  } cases[] = {
      {"fixed", 1, false, false, true, true, false, true},
      {"fixedArcsChecked", 1, false, true, true, true, false, true},
      {"tolerance", 1, true, false, false, true, true, true},
      {"toleranceArcs", 7, true, true, false, true, true, false},
      {"arcKind", 0, true, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.radio = c.kind;
    view.checks[static_cast<int>(TCheckBox::Tolerance)] = c.tolerance;
    view.checks[static_cast<int>(TCheckBox::Arcs)] = c.arcs;
    form.InputChanged();
    EXPECT_EQ(view.enabled[static_cast<int>(TInputGroup::Divisions)], c.divisions);
    EXPECT_EQ(view.enabled[static_cast<int>(TInputGroup::Tolerance)], c.toleranceBox);
    EXPECT_EQ(view.enabled[static_cast<int>(TInputGroup::WithTolerance)], c.arcsBox);
    EXPECT_EQ(view.enabled[static_cast<int>(TInputGroup::CurveAttribute)], c.curveAttribute);
  }
}

// OK keeps the tolerance's choices for the next run; a text that is no number above 0 is
// stored as the 1 mm OK used, like a and the divisions.
TEST_F(FormTest, OkStoresTheToleranceItUsed) {
  const struct {
    const char* name;
    std::u16string typed;
    bool arcs;
    std::vector<std::string> stored;  // settings lines 8 to 10
  } cases[] = {
      {"typed", u"0.25", true, {"1", "0.25", "1"}},
      {"unreadable", u"abc", false, {"1", "1", "0"}},
      {"zero", u"0", true, {"1", "1", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExchange(ReadBytes(kWave));
    Show();
    view.radio = 1;
    view.checks[static_cast<int>(TCheckBox::Tolerance)] = true;
    view.edits[kEditTolerance] = c.typed;
    view.checks[static_cast<int>(TCheckBox::Arcs)] = c.arcs;
    form.Button1Click();
    ASSERT_TRUE(form.TempFileSaved);
    const std::vector<std::string> lines = SettingsLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()), c.stored);
    // The next dialog opens as this one closed.
    Show();
    EXPECT_TRUE(view.checks[static_cast<int>(TCheckBox::Tolerance)]);
    EXPECT_EQ(view.checks[static_cast<int>(TCheckBox::Arcs)], c.arcs);
    EXPECT_EQ(U16ToUtf8(view.edits[kEditTolerance]), c.stored[1]);
  }
}

}  // namespace
}  // namespace kq73::test
