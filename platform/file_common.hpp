// Inside the platform layer: what the POSIX and the Windows file code share (the name of the
// temporary file of a save and the test hook that makes a save step fail).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace kq73::platform::detail {

// Tries of a numbered temporary name after the plain one is taken by something that is not a
// left-over file, before the save gives up.
inline constexpr unsigned kTempNameAttempts = 100;

// The name of the temporary file a save of the file called name writes first: hidden (a
// leading point), and never a name the program reads (it does not end in ".TXT" or ".dat").
// attempt 0 is the plain name, which a save finding it left over by a killed run replaces;
// later attempts append "-1", "-2", ...
template <class S>
S TempFileName(const S& name, unsigned attempt) {
  using C = typename S::value_type;
  S out(1, C('.'));
  out += name;
  for (const char c : std::string_view(".kq73-save")) out.push_back(C(c));
  if (attempt > 0) {
    out.push_back(C('-'));
    for (const char c : std::to_string(attempt)) out.push_back(C(c));
  }
  return out;
}

// True when the test hook asks for the step to fail.
bool SaveFault(SaveStep step);

}  // namespace kq73::platform::detail
