// The dialog's preview as an SVG picture, for kq73-batch --preview: the pane as the dialog
// paints it (the control polygon faint, the curve's polylines and arcs, the indicated points
// with their numbers, point 1 marked apart) with a caption line under it.
#pragma once

#include <string>
#include <string_view>

#include "app/preview.hpp"

namespace kq73 {

// The SVG document of the preview with the caption (usually its status line) under the pane.
// Every number in it is finite; shapes whose pixels are not finite are left out.
std::string PreviewSvgDocument(const TPreview& p, std::u16string_view caption);

}  // namespace kq73
