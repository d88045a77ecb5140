// The text record the reader and the appending operations build from the current text
// settings: the text code and type, and the size and colour of that type.
#pragma once

#include <string_view>

#include "exchange/jgdata.hpp"

namespace kq73 {

// The width, height, spacing and colour a new text takes: those of its text type 1..10, or
// the current free size and its colour for type 0 or any other number.
TJwwMojisyu CurrentTextSize(const TJGdata& g);

// Fills a text record whose att already holds the current attributes: kind no, the current
// text code and type, their size and colour, the points, the current font and the text.
void FillTextRecord(const TJGdata& g, TJwwEntText& t, int no, double x1, double y1, double x2,
                    double y2, std::u16string_view st);

}  // namespace kq73
