#include "exchange/save_stream.hpp"

#include <utility>

#include "util/text.hpp"

namespace kq73 {

std::string_view EncodeLines(std::string_view lines, bool ascii, bool utf8, std::string& storage) {
  if (utf8 || ascii) return lines;
  storage.clear();
  storage.reserve(lines.size());  // code page 932 never needs more bytes than UTF-8
  // No line holds a LF (the buffer turns CR and LF inside a text into spaces).
  while (!lines.empty()) {
    const std::size_t lf = lines.find('\n');
    const std::string_view line = lines.substr(0, lf - 1);  // without CR LF
    lines.remove_prefix(lf + 1);
    bool lineAscii = true;
    for (const unsigned char b : line) {
      if (b >= 0x80) {
        lineAscii = false;
        break;
      }
    }
    if (lineAscii)
      storage.append(line);
    else
      storage.append(platform::EncodeAnsi(Utf8ToU16(line)));
    storage.append("\r\n");
  }
  return storage;
}

TSaveStream::TSaveStream(std::u16string fn, bool utf8) : fn_(std::move(fn)), utf8_(utf8) {
  status_ = file_.Open(fn_);
}

bool TSaveStream::Ready() noexcept {
  if (status_ != platform::FileStatus::Ok) return false;
  if (reopen_) {
    reopen_ = false;
    wroteMark_ = false;
    status_ = file_.Open(fn_);
  }
  return status_ == platform::FileStatus::Ok;
}

void TSaveStream::Take(std::string_view lines, bool ascii) noexcept {
  if (!Ready()) return;
  try {
    if (utf8_ && !wroteMark_) {
      status_ = file_.Write(kUtf8Mark);
      wroteMark_ = true;
    }
    std::string storage;
    if (status_ == platform::FileStatus::Ok) status_ = file_.Write(EncodeLines(lines, ascii, utf8_, storage));
  } catch (...) {
    status_ = platform::FileStatus::OutOfMemory;  // the code page 932 copy could not be made
    file_.Abandon();
  }
}

void TSaveStream::Restart() noexcept {
  file_.Abandon();
  reopen_ = true;
}

platform::FileStatus TSaveStream::Finish(const TMemLines& mem) noexcept {
  if (mem.Count() == 0) {
    Take(kNothingFile, true);
  } else if (!mem.Bytes().empty()) {
    Take(mem.Bytes(), mem.IsAscii());
  } else if (!Ready()) {
    return status_;
  }
  if (status_ != platform::FileStatus::Ok) {
    file_.Abandon();
    return status_;
  }
  status_ = file_.Commit();
  return status_;
}

}  // namespace kq73
