// The dialog reads the numbers typed into its boxes and cells with the full-width forms an
// input method types taken as their ASCII forms.
#include <gtest/gtest.h>

#include <string>

#include "app/dialog_numbers.hpp"
#include "app/form_fixture.hpp"

namespace kq73::test {
namespace {

TEST(DialogNumbers, ReadFullWidthFormsAsAscii) {
  const struct {
    const char* name;
    std::u16string text;
    double flt;
    int integer;
  } cases[] = {
      {"ascii", u"0.25", 0.25, 0},
      {"full-width decimal", u"０．２５", 0.25, 0},
      {"full-width integer", u"１２", 12, 12},
      {"full-width minus", u"－１", -1, -1},
      {"minus sign", u"\u2212３", -3, -3},
      {"full-width plus", u"＋７", 7, 7},
      {"full-width exponent", u"１Ｅ－３", 1e-3, 0},
      {"small full-width e", u"２ｅ２", 200, 0},
      // Read as the ASCII text would be: a leading space is allowed, a trailing one is not.
      {"ideographic space before", u"\u3000５", 5, 5},
      {"ideographic space after", u"５\u3000", 0, 0},
      {"mixed widths", u"1２.５", 12.5, 0},
      {"other full-width letters stay", u"１ｘ", 0, 0},
      {"full-width comma is not a point", u"０，５", 0, 0},
      {"empty", u"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DialogFlt(c.text), c.flt);
    EXPECT_EQ(DialogInt(c.text), c.integer);
  }
}

TEST(DialogNumbers, OkUsesFullWidthValuesOfBoxesAndCells) {
  DialogRun t;
  t.WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}}));
  t.form.FormShow();
  t.view.radio = 13;
  t.view.edits[0] = u"０．２５";
  t.view.edits[1] = u"１２";
  t.view.grids[1].cells[1] = u"２．０";
  t.form.Button1Click();
  EXPECT_EQ(t.form.Crv1_a, 0.25);
  EXPECT_EQ(t.form.Crv_n, 12);

  DialogRun ascii;
  ascii.WriteExchange(ExchangeFile({{1, 0, 0}, {2, 10, 10}, {3, 20, 0}, {4, 30, 10}}));
  ascii.form.FormShow();
  ascii.view.radio = 13;
  ascii.view.edits[1] = u"12";
  ascii.view.grids[1].cells[1] = u"2.0";
  ascii.form.Button1Click();
  EXPECT_EQ(t.ExchangeLines(), ascii.ExchangeLines()) << "the weight cell reads as 2";
}

}  // namespace
}  // namespace kq73::test
