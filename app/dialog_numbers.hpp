// How the dialog reads the numbers typed into its edit boxes and grid cells: as TxtToFlt and
// TxtToInt do, after the full-width forms an input method types (digits, full stop, signs,
// letter E, the ideographic space) have become their ASCII forms.
#pragma once

#include <string>
#include <string_view>

namespace kq73 {

// The text with full-width digits, ．, ＋, －, ｅ, Ｅ and the ideographic space in ASCII.
std::u16string NarrowNumberText(std::u16string_view s);

// A typed number as the dialog reads it: 0 when the text is not a number.
double DialogFlt(std::u16string_view s);
int DialogInt(std::u16string_view s);
// The same readings, saying whether the text is a number at all (false: v = 0).
bool DialogReadFlt(std::u16string_view s, double& v);
bool DialogReadInt(std::u16string_view s, int& v);

}  // namespace kq73
