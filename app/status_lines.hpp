// Where the status line under the preview wraps: between its phrases (after 「・」 and at 「　」),
// never inside a phrase such as 「最大誤差 約 138 mm」, unless a phrase alone is wider than the line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kq73 {

// text with a line feed where each line must end for lines of at most maxWidth, as measured by
// width (the width of a piece of text in the view's units). A phrase wider than a whole line is
// left to the view to break; the plain spaces of the result are no-break spaces, so that the
// view breaks nowhere else.
std::u16string StatusLines(std::u16string_view text, const std::function<int(std::u16string_view)>& width,
                           int maxWidth);

}  // namespace kq73
