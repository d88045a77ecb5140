// The reader's line handlers, one per kind of line, called by ParseLine's keyword table
// (exchange/reader.cpp) with the line's tokens and the keyword that matched token 0.
#pragma once

#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/line_tokens.hpp"

namespace kq73::reader {

// The drawing's layer groups "lg0".."lgF", each with layers "ly0".."lyF".
inline constexpr int kLayerGroups = 16;
inline constexpr int kLayersPerGroup = 16;
// Indicated points are numbered 1..kMaxPointNo ("hp1".."hp99").
inline constexpr int kMaxPointNo = 99;

using TLineReader = void (*)(TJGdata& g, const TTokens& tk, std::u16string_view key);

// Environment.
void ReadFileName(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadAxisAngle(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadGroupScales(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSheetSize(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTypeWidths(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTypeHeights(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTypeSpacings(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTypeColours(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadZusun(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadArea(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadRgb(TJGdata& g, const TTokens& tk, std::u16string_view key);

// Layers, attributes and text settings.
void ReadGroupName(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadLayerName(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadLayerGroup(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadLayer(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadColour(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadLineType(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadLineWidth(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadFont(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTextType(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTextCode(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadAttrBit(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadPointColour(TJGdata& g, const TTokens& tk, std::u16string_view key);

// Grouping and indicated points.
void StartCurveGroup(TJGdata& g, const TTokens& tk, std::u16string_view key);
void StartDimension(TJGdata& g, const TTokens& tk, std::u16string_view key);
void EndGroups(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadIndicatedPoint(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadPointNumber(TJGdata& g, const TTokens& tk, std::u16string_view key);

// Entities.
void ReadCircle(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadArc(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadTextOrDimension(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadPoint(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadMark(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadBlock(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolid2(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolid3(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolid4(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolidC(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolidE(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolidO(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadSolidG(TJGdata& g, const TTokens& tk, std::u16string_view key);
void ReadPlainLine(TJGdata& g, const TTokens& tk, std::u16string_view key);

}  // namespace kq73::reader
