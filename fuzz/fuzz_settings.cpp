// The settings reader (TForm1::OpenDatFile) on arbitrary file contents. The bytes are written
// to a settings file of this process and read through the form like a real start; then the
// values are saved and read again: the saved file holds only finite number texts, and reading
// it gives the same values back (the constant a to the fifteen digits the file keeps).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/form.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/platform.hpp"
#include "util/text.hpp"

namespace {

using namespace kq73;

// A window that only remembers where it was put.
class PositionView final : public TFormView {
 public:
  int left = -1, top = -1;

  bool RadioChecked(int) const override { return false; }
  void SelectRadio(int) override {}
  std::u16string EditText(int) const override { return {}; }
  void SetEditText(int, const std::u16string&) override {}
  int GridColCount(int) const override { return 0; }
  void SetGridColCount(int, int) override {}
  std::u16string GridCell(int, int, int) const override { return {}; }
  void SetGridCell(int, int, int, const std::u16string&) override {}
  void SetGridRowHeight(int, int, int) override {}
  void SetStatus(const std::u16string&, bool) override {}
  bool CheckBoxChecked(TCheckBox) const override { return false; }
  void SetCheckBox(TCheckBox, bool) override {}
  void EnableInput(TInputGroup, bool) override {}
  int PreviewWidth() const override { return 0; }
  int PreviewHeight() const override { return 0; }
  void ShowPreview(const TPreview*) override {}
  int Left() const override { return left; }
  int Top() const override { return top; }
  void SetPosition(int l, int t) override {
    left = l;
    top = t;
  }
  void Close() override {}
};

// One settings file per fuzzing process, in the temporary folder, removed at exit.
const std::u16string& DatPath() {
  // Never destroyed, so that the exit handler can still use it.
  static const std::u16string* const path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                    ("kq73-fuzz-settings-" + std::to_string(::getpid()) + ".dat");
    return new std::u16string(Utf8ToU16(p.string()));
  }();
  static const int removeAtExit = std::atexit([] { platform::RemoveFile(*path); });
  (void)removeAtExit;
  return *path;
}

struct Settings {
  int left, top, mode;
  double a;
  int n;
};

Settings Read(TForm1& form, PositionView& view) {
  form.OpenDatFile();
  return {view.left, view.top, form.CrvMode, form.Crv1_a, form.Crv_n};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!platform::WriteFileBytes(DatPath(), {bytes})) return 0;

  PositionView view;
  TForm1 form(view, u"/kq73");
  form.DatFile = DatPath();
  const Settings first = Read(form, view);
  if (!std::isfinite(first.a)) fuzz::Fail("the constant a read as a non-finite number");

  form.SaveDatFile();
  std::string saved;
  if (!platform::ReadFileBytes(DatPath(), saved)) fuzz::Fail("the settings file was not saved");
  // Five lines after the byte-order mark, each one number.
  fuzz::CheckNumberLines(saved.substr(saved.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0));

  const Settings again = Read(form, view);
  if (again.left != first.left || again.top != first.top || again.mode != first.mode ||
      again.n != first.n || !fuzz::SameNumber(again.a, first.a)) {
    fuzz::Fail("the saved settings read back differently");
  }
  return 0;
}
