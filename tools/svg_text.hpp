// Text in kq73-batch's SVG pictures: the font list both pictures ask for, and the width a
// line of text takes, for placing and wrapping it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kq73 {

// Japanese families found on Windows (Yu Gothic, Meiryo, MS UI Gothic), macOS (Hiragino) and
// Linux (Noto Sans CJK JP, IPA, Takao, VL), then the generic family: a renderer that knows
// none of them still draws the Japanese text when its default sans-serif font has it.
inline constexpr std::string_view kSvgFontFamily =
    "'Yu Gothic UI', 'Yu Gothic', YuGothic, Meiryo, 'MS UI Gothic', 'Hiragino Sans', "
    "'Hiragino Kaku Gothic ProN', 'Noto Sans CJK JP', 'Noto Sans JP', IPAGothic, IPAPGothic, "
    "IPAexGothic, TakaoGothic, 'VL Gothic', sans-serif";

// The width of UTF-8 text at the font size, estimated generously: a character of the ASCII
// range 0.6 of the size, every other character (kana, kanji, full-width forms) the whole size.
double SvgTextWidth(std::string_view utf8, double fontSize);

// The text broken into lines no wider than width at the font size, the way the dialog's
// status line wraps: after a space where one is near, else between two Japanese characters
// (never before a closing mark such as 、 。 ） 」), else inside a word as a last resort.
std::vector<std::string> WrapSvgText(std::string_view utf8, double width, double fontSize);

}  // namespace kq73
