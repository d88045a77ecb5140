// The warnings kq73-batch prints where the dialog stays silent: what a run will do with the
// input as the dialog holds it (from CheckRun), and whether the settings file holds what the
// run left in it. Each warning is one line of English, without the program's prefix.
#pragma once

#include <string>
#include <vector>

#include "app/run_check.hpp"

namespace kq73 {

// What the run's input and options were, beside CheckRun's result.
struct TWarningContext {
  int indicatedPoints = 0;      // "hp" lines with numbers 1..99 read, whatever their numbers
  bool curveAttribute = false;  // the curve is written as one polyline block
  std::u16string aText, nText;  // the texts of the two edit boxes when OK is pressed
};

// The warnings about the curve a run draws (or would draw) with this input.
std::vector<std::string> RunWarnings(const TRunCheck& check, const TWarningContext& ctx);

}  // namespace kq73
