// The settings file beside the program file: five lines (left, top, CrvMode, Crv1_a, Crv_n)
// that every copy of the tool reads, then line 6 (preview shown, 1 or 0) and line 7 (curve
// attribute, 1 or 0), line 8 (tolerance on, 1 or 0), line 9 (the tolerance, a number) and
// line 10 (arcs, 1 or 0), which older copies ignore. All ten lines are always written (older
// copies read the first five or seven); a file without lines 8 to 10 opens with the tolerance
// off, so it draws as it always did.
#include <string>
#include <string_view>
#include <vector>

#include "app/dialog_numbers.hpp"
#include "app/form.hpp"
#include "curves/ranges.hpp"
#include "platform/platform.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/text_file.hpp"

namespace kq73 {

namespace {

constexpr int kDefaultMode = 0;

// The line without the spaces and tabs at its ends.
std::u16string_view Trimmed(std::u16string_view v) {
  while (!v.empty() && (v.front() == u' ' || v.front() == u'\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == u' ' || v.back() == u'\t')) v.remove_suffix(1);
  return v;
}

// A switch line: "1" is on and "0" off (spaces around them allowed); anything else, or no
// line at all, gives the default.
bool SwitchLine(const std::vector<std::u16string>& lines, std::size_t index, bool byDefault) {
  if (index >= lines.size()) return byDefault;
  const std::u16string_view v = Trimmed(lines[index]);
  if (v == u"1") return true;
  if (v == u"0") return false;
  return byDefault;
}

// The tolerance as the settings file holds it: the number the text reads as, so that the file
// only ever holds numbers; a text that is no tolerance gives the default.
std::u16string ToleranceLine(std::u16string_view text) {
  double tol = 0;
  if (DialogReadFlt(Trimmed(text), tol) && ToleranceInRange(tol)) return FltToTxt(tol);
  return std::u16string(kDefaultToleranceText);
}

}  // namespace

void TForm1::OpenDatFile() {
  int left = kDefaultLeft, top = kDefaultTop;
  CrvMode = kDefaultMode;
  Crv1_a = kDefaultCrv1_a;
  Crv_n = kDefaultCrv_n;
  PreviewShown = true;
  CurveAttribute = false;
  ToleranceOn = false;
  std::u16string(kDefaultToleranceText).swap(ToleranceText);  // (an assignment trips GCC 12's -Wrestrict)
  ArcsOn = false;
  try {
    std::string bytes;
    // Only a regular file is read (a folder, FIFO or device there is refused without waiting);
    // a file that cannot be read leaves the defaults.
    if (platform::FileExists(DatFile) && platform::ReadFileBytes(DatFile, bytes)) {
      std::vector<std::u16string> lines;
      ForEachLine(DecodeTextFile(bytes), [&](std::u16string_view line) { lines.emplace_back(line); });
      const std::size_t n = lines.size();
      // Values are taken as read; OK corrects a kind, a or n that is out of range.
      if (n > 0) left = TxtToInt(lines[0]);
      if (n > 1) top = TxtToInt(lines[1]);
      if (n > 2) CrvMode = TxtToInt(lines[2]);
      if (n > 3) Crv1_a = TxtToFlt(lines[3]);
      if (n > 4) Crv_n = TxtToInt(lines[4]);
      PreviewShown = SwitchLine(lines, 5, true);
      CurveAttribute = SwitchLine(lines, 6, false);
      ToleranceOn = SwitchLine(lines, 7, false);
      if (n > 8) ToleranceText = ToleranceLine(lines[8]);
      ArcsOn = SwitchLine(lines, 9, false);
    }
  } catch (...) {
    // Out of memory on an absurd file: the values read so far stay.
  }
  view_.SetPosition(left, top);
}

void TForm1::SaveDatFile() {
  try {
    std::string text(kUtf8Mark);
    for (const std::u16string& line : {IntToTxt(view_.Left()), IntToTxt(view_.Top()), IntToTxt(CrvMode),
                                       FltToTxt(Crv1_a), IntToTxt(Crv_n), IntToTxt(PreviewShown ? 1 : 0),
                                       IntToTxt(CurveAttribute ? 1 : 0), IntToTxt(ToleranceOn ? 1 : 0),
                                       ToleranceLine(ToleranceText), IntToTxt(ArcsOn ? 1 : 0)}) {
      text += U16ToUtf8(line);
      text += "\r\n";
    }
    // The file is replaced whole or not at all: a failed save leaves the previous settings.
    // A settings file that is the exchange file under another name (a link) is never
    // written: that would replace the curve just saved.
    DatFileSaveStatus = platform::WriteFileAtomic(DatFile, {text}, {ExeDir + kTempFileName});
  } catch (...) {
    // Out of memory: the previous settings stay.
    DatFileSaveStatus = platform::FileStatus::OutOfMemory;
  }
}

}  // namespace kq73
