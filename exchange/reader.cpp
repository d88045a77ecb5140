// The exchange-file reader: loads JWC_TEMP.TXT (byte-order mark, else code page 932), splits
// it into lines and reads every line into the model through one table of keywords, tested in
// order, whose handlers live in reader_settings.cpp and reader_entities.cpp.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "exchange/jgdata.hpp"
#include "exchange/line_tokens.hpp"
#include "exchange/reader_lines.hpp"
#include "exchange/shape_rules.hpp"
#include "platform/platform.hpp"
#include "util/text.hpp"
#include "util/text_file.hpp"

namespace kq73 {

namespace {

using namespace reader;

// How a row's keyword is compared with token 0 (case-sensitively).
enum class TKeyMatch : unsigned char { Equals, BeginsWith };

// No upper limit on the token count.
constexpr int kAnyCount = std::numeric_limits<int>::max();

// One row of the keyword table: the line is this row's when token 0 matches the keyword and
// the token count lies in [minTokens, maxTokens].
struct TLineRule {
  std::u16string_view key;
  TKeyMatch match;
  int minTokens;
  int maxTokens;
  TLineReader read;

  bool Matches(std::u16string_view t0, int n) const {
    if (n < minTokens || n > maxTokens) return false;
    return match == TKeyMatch::Equals ? t0 == key : t0.starts_with(key);
  }
};

constexpr TKeyMatch kEq = TKeyMatch::Equals;
constexpr TKeyMatch kBegins = TKeyMatch::BeginsWith;

// The rows in the order they are tested; the first that matches decides. So "lgn" comes before
// "lg" and "cn$" before "cn", and a line with too few tokens for its keyword falls through to
// the later rows: with exactly four tokens it is a plain line, otherwise it is ignored.
constexpr TLineRule kLineRules[] = {
    // Environment.
    {u"file=", kBegins, 1, kAnyCount, ReadFileName},
    {u"hk", kEq, 2, kAnyCount, ReadAxisAngle},
    {u"hs", kEq, 1 + kLayerGroups, kAnyCount, ReadGroupScales},
    {u"hzs", kEq, 3, kAnyCount, ReadSheetSize},
    {u"hcw", kEq, 1 + kMaxTextType, kAnyCount, ReadTypeWidths},
    {u"hch", kEq, 1 + kMaxTextType, kAnyCount, ReadTypeHeights},
    {u"hcd", kEq, 1 + kMaxTextType, kAnyCount, ReadTypeSpacings},
    {u"hcc", kEq, 1 + kMaxTextType, kAnyCount, ReadTypeColours},
    {u"bz", kEq, 1, kAnyCount, ReadZusun},
    {u"hn", kEq, 5, kAnyCount, ReadArea},
    {u"hrgb", kEq, 9, kAnyCount, ReadRgb},
    // Layers, attributes and text settings.
    {u"lgn", kBegins, 1, kAnyCount, ReadGroupName},
    {u"lyn", kBegins, 1, kAnyCount, ReadLayerName},
    {u"lg", kBegins, 1, kAnyCount, ReadLayerGroup},
    {u"ly", kBegins, 1, kAnyCount, ReadLayer},
    {u"lc", kBegins, 1, kAnyCount, ReadColour},
    {u"lt", kBegins, 1, kAnyCount, ReadLineType},
    {u"lw", kBegins, 1, kAnyCount, ReadLineWidth},
    {u"cn$", kBegins, 1, kAnyCount, ReadFont},
    {u"cn", kBegins, 1, kAnyCount, ReadTextType},
    {u"cc", kBegins, 1, kAnyCount, ReadTextCode},
    {u"z1", kEq, 1, kAnyCount, ReadAttrBit},
    {u"z2", kEq, 1, kAnyCount, ReadAttrBit},
    {u"z3", kEq, 1, kAnyCount, ReadAttrBit},
    {u"z4", kEq, 1, kAnyCount, ReadAttrBit},
    {u"z5", kEq, 1, kAnyCount, ReadAttrBit},
    {u"pn", kBegins, 1, kAnyCount, ReadPointColour},
    // Grouping.
    {u"pl", kEq, 1, kAnyCount, StartCurveGroup},
    {u"msg", kEq, 1, kAnyCount, StartDimension},
    {u"#", kEq, 1, kAnyCount, EndGroups},
    // Indicated points.
    {u"hp", kBegins, 3, kAnyCount, ReadIndicatedPoint},
    {u"hhp", kBegins, 1, kAnyCount, ReadPointNumber},
    // Entities.
    {u"ci", kEq, 4, 4, ReadCircle},
    {u"ci", kEq, 8, kAnyCount, ReadArc},
    {kTextKeywords[0].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[1].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[2].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[3].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[4].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[5].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[6].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[7].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[8].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {kTextKeywords[9].text, kEq, 6, kAnyCount, ReadTextOrDimension},
    {u"pt", kEq, 3, 3, ReadPoint},
    {u"pt", kEq, 6, kAnyCount, ReadMark},
    {u"BL", kEq, 4, kAnyCount, ReadBlock},
    {u"sl", kEq, 5, 5, ReadSolid2},
    {u"sl", kEq, 7, 7, ReadSolid3},
    {u"sl", kEq, 9, kAnyCount, ReadSolid4},
    {u"sc", kEq, 9, kAnyCount, ReadSolidC},
    {u"se", kEq, 9, kAnyCount, ReadSolidE},
    {u"so", kEq, 9, kAnyCount, ReadSolidO},
    {u"sg", kEq, 9, kAnyCount, ReadSolidG},
    // Anything else with exactly four tokens: a plain line.
    {u"", kBegins, 4, 4, ReadPlainLine},
};

static_assert(std::size(kTextKeywords) == kMaxTextKind + 1, "one table row per text keyword");

// Counts the lines that bytes arriving in pieces can make at most: every LF, every CR not
// followed by LF, and a last line without a break.
class TLineCount {
 public:
  void Add(std::string_view bytes) {
    for (const char b : bytes) {
      if (b == '\n' || (afterCr_ && b != '\n')) ++lines_;  // LF; or a lone CR before b
      afterCr_ = b == '\r';
    }
  }
  std::size_t Most() const { return lines_ + (afterCr_ ? 1 : 0); }

 private:
  std::size_t lines_ = 1;
  bool afterCr_ = false;
};

// Plain lines make most of a big file. Reserving room for one per line of the file (and one
// entity-list entry per line) at the start means these arrays never move while the file is
// read, so they are never held twice; the room no line takes is never touched and costs no
// memory. When the reservation itself fails the arrays grow as they go.
void ReserveForLines(TJGdata& g, std::size_t lines) {
  try {
    const std::size_t room = lines + kEntityBlock;
    g.EntNo.reserve(room);
    g.EntLine.reserve(room);
  } catch (...) {
  }
}

// Reads the open file from its start to its end (or to a NUL that ends its text), a piece at a
// time, handing each piece to take. Stops at the first failure.
template <class F>
platform::FileStatus ReadPieces(platform::FileReader& file, std::string& buf, F&& take) {
  if (const platform::FileStatus s = file.Rewind(); s != platform::FileStatus::Ok) return s;
  for (;;) {
    std::size_t got = 0;
    if (const platform::FileStatus s = file.Read(buf.data(), buf.size(), got); s != platform::FileStatus::Ok)
      return s;
    if (got == 0 || !take(std::string_view(buf.data(), got))) return platform::FileStatus::Ok;
  }
}

}  // namespace

// ---- Loading ----------------------------------------------------------------------------

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  MojiCode = false;
  ReadFailed = false;
  ReadStatus = platform::FileStatus::Ok;
  if (!FileExist(fn)) return false;  // no file, or a folder, FIFO or device: nothing to read
  const platform::FileStatus status = LoadFile(fn);
  ReadStatus = status;
  if (status != platform::FileStatus::Ok) {
    // What was read of a file that could not be read to its end is dropped: the model stays as
    // if nothing had been read. Gone between the test and the reading counts as missing;
    // anything else is a failure.
    DataFree();
    DataInit();
    RGB.fill(0);
    ReadFailed = status != platform::FileStatus::Missing && status != platform::FileStatus::NotRegular;
    return false;
  }
  return !ReadFailed;
}

// The file is streamed from disk twice, a piece at a time: once to count its lines (for the
// reservation of the arrays), once to read them; neither its bytes nor its text are ever held
// whole, so the model's arrays are the only memory that grows with the file. Out of memory
// while parsing sets ReadFailed and leaves the status Ok, as LoadBytes does.
platform::FileStatus TJGdata::LoadFile(const std::u16string& fn) {
  platform::FileReader file;
  if (const platform::FileStatus s = file.Open(fn); s != platform::FileStatus::Ok) return s;
  // A small file is read whole in one piece; the buffer is never bigger than the file needs.
  const std::uint64_t size = file.SizeAtOpen();
  std::string buf;
  try {
    buf.resize(size < platform::kReadPieceBytes ? static_cast<std::size_t>(size) + 1 : platform::kReadPieceBytes);
  } catch (...) {
    return platform::FileStatus::OutOfMemory;
  }
  TLineCount count;
  platform::FileStatus status = ReadPieces(file, buf, [&count](std::string_view piece) {
    count.Add(piece);
    return true;
  });
  if (status != platform::FileStatus::Ok) return status;
  ReserveForLines(*this, count.Most());
  TLineDecoder decoder;
  const auto parse = [this](std::u16string_view line) {
    if (!ReadFailed) ParseLine(line);  // after a line that failed, the rest is not read
  };
  try {
    status = ReadPieces(file, buf, [&](std::string_view piece) {
      decoder.Feed(piece, parse);
      return !decoder.Ended() && !ReadFailed;
    });
    if (status == platform::FileStatus::Ok) decoder.Finish(parse);
  } catch (...) {
    ReadFailed = true;  // out of memory while decoding: the rest is not read
  }
  MojiCode = decoder.Utf8Marked();
  return status;
}

// The same lines as from the file, decoded a piece at a time from the bytes in memory.
void TJGdata::LoadBytes(std::string_view bytes) {
  ReadFailed = false;
  MojiCode = HasUtf8Mark(bytes);
  TLineCount count;
  count.Add(bytes);
  ReserveForLines(*this, count.Most());
  try {
    ForEachDecodedLine(bytes, [this](std::u16string_view line) {
      if (!ReadFailed) ParseLine(line);  // after a line that failed, the rest is not read
    });
  } catch (...) {
    ReadFailed = true;  // out of memory while decoding: the rest is not read
  }
}

// ---- One line ---------------------------------------------------------------------------

void TJGdata::ParseLine(std::u16string_view line) {
  try {
    const TTokens tk(line);
    const int n = tk.Count();
    const std::u16string_view t0 = tk[0];
    if (n == 1 && t0.empty()) return;  // an empty line, or only separators
    for (const TLineRule& rule : kLineRules) {
      if (!rule.Matches(t0, n)) continue;
      rule.read(*this, tk, rule.key);
      return;
    }
    // Anything else is not a line the reader knows and is ignored.
  } catch (...) {
    // Out of memory: the rest of this line is skipped; every count still matches its array,
    // and the model is marked as read in part.
    ReadFailed = true;
  }
}

}  // namespace kq73
