// DialogFonts: the dialog's three fonts (by FontKind) at one scale. Remaking them for another
// scale frees the old ones only after the controls have been given the new ones.
#pragma once

#include <windows.h>

#include <array>

#include "app/win32/layout.hpp"

namespace kq73::win32 {

class DialogFonts {
 public:
  DialogFonts() = default;
  ~DialogFonts() {
    Free(fonts_);
    Free(old_);
  }

  // Makes the fonts for the given DPI; the previous ones stay alive until the next call to
  // Release() or Make(), so that controls still holding them never paint with a freed font.
  void Make(int dpi);
  // Frees the fonts of the scale before the last Make().
  void Release() { Free(old_); }
  HFONT Get(FontKind kind) const { return fonts_[static_cast<size_t>(kind)]; }

  DialogFonts(const DialogFonts&) = delete;
  DialogFonts& operator=(const DialogFonts&) = delete;

 private:
  using Set = std::array<HFONT, 3>;
  static void Free(Set& set);

  Set fonts_{};
  Set old_{};
};

}  // namespace kq73::win32
