// The settings file: five lines (left, top, CrvMode, Crv1_a, Crv_n) beside the program file.
#include <string>
#include <string_view>
#include <vector>

#include "app/form.hpp"
#include "platform/platform.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"

namespace kq73 {

namespace {

constexpr int kDefaultLeft = 50, kDefaultTop = 50;
constexpr int kDefaultMode = 0;
constexpr double kDefaultA = 0.5;
constexpr int kDefaultN = 7;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return out;
}

// The text of a whole file: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE (the
// mark is dropped); without one the bytes are in the legacy code page.
std::u16string DecodeText(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Bom) return Utf8ToU16(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
  return platform::DecodeAnsi(bytes);
}

// Lines end at CR, LF or CR LF; a final line break does not start another (empty) line.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

void TForm1::OpenDatFile() {
  int left = kDefaultLeft, top = kDefaultTop;
  CrvMode = kDefaultMode;
  Crv1_a = kDefaultA;
  Crv_n = kDefaultN;
  try {
    std::string bytes;
    if (platform::FileExists(DatFile) && platform::ReadFileBytes(DatFile, bytes)) {
      const std::vector<std::u16string> lines = SplitLines(DecodeText(bytes));
      const std::size_t n = lines.size();
      // Values are taken as read; OK corrects a kind, a or n that is out of range.
      if (n > 0) left = TxtToInt(lines[0]);
      if (n > 1) top = TxtToInt(lines[1]);
      if (n > 2) CrvMode = TxtToInt(lines[2]);
      if (n > 3) Crv1_a = TxtToFlt(lines[3]);
      if (n > 4) Crv_n = TxtToInt(lines[4]);
    }
  } catch (...) {
    // Out of memory on an absurd file: the values read so far stay.
  }
  view_.SetPosition(left, top);
}

void TForm1::SaveDatFile() {
  try {
    std::string text(kUtf8Bom);
    for (const std::u16string& line : {IntToTxt(view_.Left()), IntToTxt(view_.Top()), IntToTxt(CrvMode),
                                       FltToTxt(Crv1_a), IntToTxt(Crv_n)}) {
      text += U16ToUtf8(line);
      text += "\r\n";
    }
    if (platform::WriteFileBytes(DatFile, {text})) return;
  } catch (...) {
  }
  // No half-written settings file may remain: the next run starts from the defaults instead.
  if (FileExist(DatFile)) FileDelete(DatFile);
}

}  // namespace kq73
