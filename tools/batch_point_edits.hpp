// kq73-batch's point options (--move-point, --insert-point, --delete-point, --close, --open):
// applied in the order given through the dialog's own point editing.
#pragma once

#include <string>
#include <vector>

#include "app/form.hpp"
#include "tools/batch_options.hpp"

namespace kq73 {

// Applies the edits to the form's points in order. Returns why the first refused edit changed
// nothing ("--move-point 9=0,0: the figure has points 1 to 6"), or an empty text when every
// edit was made.
std::string ApplyBatchPointEdits(TForm1& form, const std::vector<TBatchPointEdit>& edits);

}  // namespace kq73
