#include "app/win32/dialog_fonts.hpp"

#include "app/win32/dpi.hpp"

namespace kq73::win32 {
namespace {

// The font of each FontKind at 96 dpi: face, height in pixels, character set.
struct FontSpec {
  const wchar_t* face;
  int height;
  BYTE charset;
};
constexpr FontSpec kFonts[] = {
    {L"Tahoma", 13, DEFAULT_CHARSET},
    {L"ＭＳ ゴシック", 12, SHIFTJIS_CHARSET},
    {L"ＭＳ ゴシック", 11, SHIFTJIS_CHARSET},
};

}  // namespace

void DialogFonts::Make(int dpi) {
  Free(old_);
  old_ = fonts_;
  for (size_t i = 0; i < fonts_.size(); ++i) {
    const FontSpec& f = kFonts[i];
    // A face the system lacks is replaced by the font mapper with one of the same character set.
    fonts_[i] = CreateFontW(-Scale(f.height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, f.charset,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            f.face);
  }
}

void DialogFonts::Free(Set& set) {
  for (HFONT& font : set) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
}

}  // namespace kq73::win32
