// kq73-batch: the whole program flow of the curve dialog without a window, driven by the
// command line. DIR plays the program's folder: DIR/JWC_TEMP.TXT is the exchange file and
// DIR/kq73.dat the settings file. With --input and --output the files are staged in a private
// folder that plays the program's folder, so both forms write the same bytes.
// `kq73-batch --help` is the full contract.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form.hpp"
#include "app/preview.hpp"
#include "app/run_check.hpp"
#include "platform/platform.hpp"
#include "tools/batch_help.hpp"
#include "tools/batch_options.hpp"
#include "tools/batch_view.hpp"
#include "tools/batch_warnings.hpp"
#include "tools/picture_target.hpp"
#include "tools/preview_svg.hpp"
#include "tools/stream_files.hpp"
#include "tools/svg.hpp"
#include "util/numfmt.hpp"
#include "util/text.hpp"
#include "util/text_file.hpp"

namespace kq73 {
namespace {

// Bytes of the exchange file's start read to find its first line.
constexpr std::size_t kFirstLineBytes = 64;
constexpr char kExchangeName[] = "JWC_TEMP.TXT", kSettingsName[] = "kq73.dat";

// Every message is one line: control characters in the paths it names are escaped.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "kq73-batch: %s (see --help)\n", platform::MessageText(problem).c_str());
  return kBatchExitUsage;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "kq73-batch: %s\n", platform::MessageText(what).c_str());
  return kBatchExitFailed;
}

void Warn(const std::string& what) {
  std::fprintf(stderr, "kq73-batch: warning: %s\n", platform::MessageText(what).c_str());
}

std::string InFolder(const std::filesystem::path& dir, const char* name) { return (dir / name).string(); }

// True when the bytes begin with the line "hq" (after a byte-order mark), as every exchange
// file Jw_cad writes does; kq73's own output begins with "hd".
bool BeginsWithHq(std::string_view bytes) {
  std::u16string first;
  try {
    ForEachLine(DecodeTextFile(bytes.substr(0, kFirstLineBytes)), [&first, done = false](std::u16string_view line) mutable {
      if (!done) first = line;
      done = true;
    });
  } catch (...) {
    return false;
  }
  return first == u"hq";
}

std::string NotExchangeFile(const std::string& name) {
  return name + " does not begin with the line \"hq\", so it is not an exchange file as Jw_cad writes it: nothing "
                "was written (--force runs on it anyway)";
}

// The first bytes of the file (fewer when it is shorter); false when it cannot be read.
bool ReadStart(const std::string& path, std::string& out) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return false;
  out.resize(kFirstLineBytes);
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

// Where the run's files are: the program folder the form works in, and for --input the
// files outside it that are copied in before and out after.
struct TRunFiles {
  std::filesystem::path folder;  // plays the program's folder
  std::string exchangeName;      // the exchange file as messages name it
  TStagingFolder staging;        // --input: the private folder
};

// Prepares the files of a run; a non-empty result is the failure message (nothing written).
std::string PrepareFiles(const TBatchOptions& opt, TRunFiles& f) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!opt.StreamMode()) {
    const fs::path dir(*opt.dir);
    const fs::file_status ds = fs::status(dir, ec);
    if (!fs::exists(ds)) return "DIR " + *opt.dir + " does not exist: nothing was written";
    if (!fs::is_directory(ds)) return "DIR " + *opt.dir + " is not a folder: nothing was written";
    f.folder = dir;
    f.exchangeName = InFolder(dir, kExchangeName);
    switch (const platform::FileStatus s = platform::CheckRegularFile(platform::PathFromNative(f.exchangeName))) {
      case platform::FileStatus::Ok:
        break;
      case platform::FileStatus::Missing:
        return "no exchange file " + f.exchangeName + ": nothing was written";
      case platform::FileStatus::NotRegular:
        return f.exchangeName + " is not a regular file: nothing was written";
      default:
        return "could not read " + f.exchangeName + ": " + platform::FileStatusText(s) + "; nothing was written";
    }
    std::string start;
    if (!ReadStart(f.exchangeName, start)) {
      // The whole read names the cause (it fails the same way, at once).
      std::string bytes;
      const platform::FileStatus s = platform::ReadWholeFile(platform::PathFromNative(f.exchangeName), bytes);
      return "could not read " + f.exchangeName + ": " +
             platform::FileStatusText(s == platform::FileStatus::Ok ? platform::FileStatus::ReadFailed : s) +
             "; nothing was written";
    }
    if (!opt.force && !BeginsWithHq(start)) return NotExchangeFile(f.exchangeName);
    return {};
  }

  // The input is read a piece at a time and staged as it comes: only the first piece is
  // looked at before the staging folder is made.
  const std::string& input = *opt.input;
  f.exchangeName = input == kBatchStdStream ? "standard input" : input;
  const auto readFailure = [&](platform::FileStatus s) {
    return input == kBatchStdStream ? std::string("could not read standard input: nothing was written")
                                    : "could not read --input " + input + ": " + platform::FileStatusText(s) +
                                          "; nothing was written";
  };
  TPieceReader in;
  std::string piece;
  if (const platform::FileStatus s = in.Open(input); s != platform::FileStatus::Ok) return readFailure(s);
  if (const platform::FileStatus s = in.Next(piece); s != platform::FileStatus::Ok) return readFailure(s);
  if (!opt.force && !BeginsWithHq(piece)) return NotExchangeFile(f.exchangeName);
  if (opt.output && *opt.output != kBatchStdStream) {
    const fs::file_status os = fs::status(fs::path(*opt.output), ec);
    if (fs::exists(os) && !fs::is_regular_file(os))
      return "--output " + *opt.output + " is not a regular file: nothing was written";
    const fs::path parent = fs::path(*opt.output).parent_path();
    if (!fs::exists(os) && !parent.empty() && !fs::is_directory(parent, ec))
      return "--output " + *opt.output + ": the folder " + parent.string() + " does not exist: nothing was written";
  }

  std::string why;
  if (!f.staging.Create(why)) return "could not stage the files: " + why + "; nothing was written";
  f.folder = f.staging.Path();
  const auto stage = [&](const char* name, std::string_view bytes) {
    return platform::WriteFileAtomic(platform::PathFromNative(InFolder(f.folder, name)), {bytes});
  };
  platform::AtomicFile staged;
  platform::FileStatus s = staged.Open(platform::PathFromNative(InFolder(f.folder, kExchangeName)));
  while (s == platform::FileStatus::Ok && !piece.empty()) {
    s = staged.Write(piece);
    if (s != platform::FileStatus::Ok) break;
    if (const platform::FileStatus r = in.Next(piece); r != platform::FileStatus::Ok) return readFailure(r);
  }
  if (s == platform::FileStatus::Ok) s = staged.Commit();
  if (s != platform::FileStatus::Ok)
    return std::string("could not stage the exchange file: ") + platform::FileStatusText(s) + "; nothing was written";
  std::string().swap(piece);
  std::string settings;
  if (opt.settings && platform::FileExists(platform::PathFromNative(*opt.settings)) &&
      platform::ReadFileBytes(platform::PathFromNative(*opt.settings), settings) &&
      stage(kSettingsName, settings) != platform::FileStatus::Ok)
    return "could not stage the settings file: nothing was written";
  return {};
}

// The files a picture must not be, under any name.
std::vector<TGuardedFile> GuardedFiles(const TBatchOptions& opt) {
  std::vector<TGuardedFile> g;
  if (opt.dir) {
    g.push_back({"the exchange file", InFolder(*opt.dir, kExchangeName)});
    g.push_back({"the settings file", InFolder(*opt.dir, kSettingsName)});
  }
  for (const auto& [file, what] : {std::pair{&opt.input, "the --input file"}, {&opt.output, "the --output file"},
                                   {&opt.settings, "the settings file"}})
    if (*file && **file != kBatchStdStream) g.push_back({what, **file});
  return g;
}

// Writes a picture document to its file or to standard output; empty, or what failed.
std::string WritePicture(const std::string& name, TPictureTarget& target, const std::string& doc) {
  if (name == kBatchStdStream) return WriteStdoutAndFlush(doc) ? std::string() : "could not write the picture to standard output";
  const platform::FileStatus s = target.Write(doc);
  return s == platform::FileStatus::Ok ? std::string()
                                       : "could not write the picture " + name + ": " + platform::FileStatusText(s);
}

// --stats: what a run writes, one line each, in a wording scripts can rely on.
void PrintStats(const TCurveReport& r) {
  std::printf("segments %lld\narcs %lld\n", static_cast<long long>(r.counts.segments),
              static_cast<long long>(r.counts.arcs));
  std::printf("deviation %s\n", r.measured ? U16ToUtf8(FltToTxt(r.deviation)).c_str() : "unknown");
  if (r.tolerance)
    std::printf("tolerance %s\n", U16ToUtf8(FltToTxt(r.tolUsed)).c_str());
  else
    std::printf("tolerance off\n");
}

int Run(int argc, char** argv) {
  const TBatchCommand cmd = ParseBatchArgs(argc, argv);
  switch (cmd.action) {
    case TBatchCommand::TAction::Help:
      std::fputs(BatchHelpText().c_str(), stdout);
      return kBatchExitOk;
    case TBatchCommand::TAction::Version:
      std::printf("%s\n", BatchVersionText().c_str());
      return kBatchExitOk;
    case TBatchCommand::TAction::UsageError:
      return Usage(cmd.problem);
    case TBatchCommand::TAction::Run:
      break;
  }
  const TBatchOptions& opt = cmd.options;
  TRunFiles files;
  if (const std::string problem = PrepareFiles(opt, files); !problem.empty()) return Fail(problem);
  const std::string stagedExchange = InFolder(files.folder, kExchangeName);
  const std::string settingsName = opt.StreamMode() ? opt.settings.value_or("") : InFolder(files.folder, kSettingsName);

  // A picture that cannot be written is found now, before the exchange file is rewritten.
  TPictureTarget picture;
  const std::optional<std::string>& pictureName = opt.preview ? opt.preview : opt.svg;
  if (pictureName && *pictureName != kBatchStdStream) {
    if (const auto problem = picture.Reserve(opt.preview ? "--preview" : "--svg", *pictureName, GuardedFiles(opt)))
      return Fail(*problem + ": nothing was written");
  }

  TForm1* formPtr = nullptr;
  TBatchView view([&formPtr] {
    if (formPtr) formPtr->FormClose();
  });
  TForm1 form(view, platform::PathFromNative(InFolder(files.folder, "kq73")));
  formPtr = &form;
  form.FormShow();
  // From here on every early end leaves without closing, so that nothing is saved.
  const auto end = [&](int code) {
    if (code != kBatchExitOk) picture.Abandon();
    return code;
  };
  if (form.TempFileReadFailed) {
    const platform::FileStatus why = form.JG ? form.JG->ReadStatus : platform::FileStatus::OutOfMemory;
    return end(Fail("could not read " + files.exchangeName + ": " +
                    platform::FileStatusText(why == platform::FileStatus::Ok ? platform::FileStatus::OutOfMemory : why) +
                    "; nothing was written"));
  }
  if (!form.TempFileRead) return end(Fail("could not read " + files.exchangeName + ": nothing was written"));

  // Cells outside the grids are known only now that the point count sized them.
  for (const TBatchCell& c : opt.cells) {
    if (c.col >= view.GridColCount(c.grid))
      return end(Fail(std::string(c.grid == kBatchKnotGrid ? "--knot " : "--weight ") + std::to_string(c.col) +
                      ": the file's points make a grid of columns 0 to " +
                      std::to_string(view.GridColCount(c.grid) - 1) + "; nothing was written"));
  }

  TSvgPicture svg;
  if (form.JG) {
    for (int k = 1; k < static_cast<int>(form.JG->IPoints.size()); ++k) {
      const TJwwIndPoint& p = form.JG->IPoints[k];
      if (p.flg) svg.points.push_back({k, p.x, p.y});
    }
  }

  // Values are typed without the spaces at their ends, and cut to the box as typing does.
  TWarningContext ctx;
  if (opt.a) ctx.aGiven = TrimSpaces(*opt.a);
  if (opt.n) ctx.nGiven = TrimSpaces(*opt.n);
  for (TBatchCell c : opt.cells) {
    c.text = TrimSpaces(c.text);
    ctx.cells.push_back(c);
  }
  if (opt.kind) view.SelectRadio(*opt.kind);
  if (ctx.aGiven) view.TypeEditText(kEditA, Utf8ToU16(*ctx.aGiven));
  if (ctx.nGiven) view.TypeEditText(kEditN, Utf8ToU16(*ctx.nGiven));
  for (const TBatchCell& c : ctx.cells) view.SetGridCell(c.grid, c.col, 1, Utf8ToU16(c.text));
  if (opt.curveAttribute) view.SetCheckBox(TCheckBox::CurveAttribute, *opt.curveAttribute);
  if (opt.tolerance) view.SetCheckBox(TCheckBox::Tolerance, *opt.tolerance);
  if (opt.toleranceText) {
    ctx.tolGiven = TrimSpaces(*opt.toleranceText);
    view.TypeEditText(kEditTolerance, Utf8ToU16(*ctx.tolGiven));
  }
  if (opt.arcs) view.SetCheckBox(TCheckBox::Arcs, *opt.arcs);
  ctx.toleranceAsked = opt.tolerance.value_or(false);
  ctx.arcsAsked = opt.arcs.value_or(false);
  // The statistics and the picture's caption say how far the written curve strays.
  form.MeasureOnOk = opt.stats || opt.svg.has_value();

  const TRunInput input = form.CurrentInput();
  const TRunCheck check = CheckRun(input);
  ctx.JG = form.JG.get();
  // The reason is taken now: closing the form lets go of the exchange data it reads.
  const std::string nothingDrawn = NothingDrawnReason(check, ctx);
  if (!opt.cancel) {
    ctx.curveAttribute = opt.curveAttribute.value_or(false);
    ctx.aText = input.aText;
    ctx.nText = input.nText;
    ctx.tolText = input.tolText;
    for (const std::string& w : RunWarnings(check, ctx)) Warn(w);
  }

  if (opt.preview) {
    // Nothing is pressed: the dialog would still be open, so neither file is written.
    view.SetCheckBox(TCheckBox::Preview, true);
    view.OpenPreviewPane();
    form.InputChanged();
    if (opt.stats) PrintStats(form.Preview.report);
    const std::string doc = PreviewSvgDocument(form.Preview, form.Preview.status);
    if (const std::string why = WritePicture(*opt.preview, picture, doc); !why.empty()) return end(Fail(why));
    return end(kBatchExitOk);
  }

  if (opt.cancel)
    form.Button2Click();
  else
    form.Button1Click();
  if (!view.Closed()) view.Close();
  ctx.JG = nullptr;

  int status = kBatchExitOk;
  if (form.OKflag && form.TempFileSaved) {
    for (const std::string& w : ReportWarnings(form.LastReport)) Warn(w);
    if (opt.stats) PrintStats(form.LastReport);
  }
  // What was written, for the messages of a later failure.
  std::string written;
  // A failed save is reported after the settings warning, as the last line.
  std::string saveFailure;
  if (form.OKflag && !form.TempFileSaved) {
    saveFailure = "could not write " + files.exchangeName + ": " + platform::FileStatusText(form.TempFileSaveStatus) +
                  "; " + (opt.StreamMode() ? "nothing was written" : "the file was left as it was");
    status = kBatchExitFailed;
  }
  std::string savedBytes;
  const bool saved = form.OKflag && form.TempFileSaved;
  // Read back only where it is passed on or drawn: the file may be many MiB.
  if (saved && opt.svg) platform::ReadFileBytes(platform::PathFromNative(stagedExchange), savedBytes);

  if (opt.StreamMode() && status == kBatchExitOk) {
    // The staged file is the output: the saved curve, or after Cancel the input as it was.
    bool readFailed = false;
    const platform::FileStatus s = CopyFileOut(stagedExchange, *opt.output, readFailed);
    if (s != platform::FileStatus::Ok) {
      const std::string to = *opt.output == kBatchStdStream ? "standard output" : "--output " + *opt.output;
      status = Fail(readFailed ? std::string("could not read the staged exchange file back: ") + platform::FileStatusText(s) +
                                     "; nothing was written to " + to
                    : *opt.output == kBatchStdStream
                        ? std::string("could not write the exchange file to standard output")
                        : "could not write " + to + ": " + platform::FileStatusText(s) + "; the file was left as it was");
    }
    if (status == kBatchExitOk) written = *opt.output == kBatchStdStream ? "standard output" : *opt.output;
  } else if (saved) {
    written = files.exchangeName;
  }

  // The settings: in DIR the form wrote them; with --settings the staged copy goes there.
  platform::FileStatus settingsStatus = form.DatFileSaveStatus;
  if (opt.StreamMode() && opt.settings && settingsStatus == platform::FileStatus::Ok) {
    std::string bytes;
    settingsStatus = platform::ReadWholeFile(form.DatFile, bytes);
    if (settingsStatus == platform::FileStatus::Ok)
      settingsStatus = platform::WriteFileAtomic(platform::PathFromNative(*opt.settings), {bytes});
  }
  if (!settingsName.empty() && settingsStatus != platform::FileStatus::Ok)
    Warn("could not write the settings file " + settingsName + ": " + platform::FileStatusText(settingsStatus) + "; " +
         (platform::FileExists(platform::PathFromNative(settingsName)) ? "it keeps earlier values"
                                                                       : "the next run starts from the defaults"));

  if (!saveFailure.empty()) Fail(saveFailure);

  if (opt.svg) {
    std::string why;
    try {
      if (saved) {
        AddExchangeShapes(savedBytes, svg);
        svg.caption = CurveCaptionLine(check, svg.segments.size(), svg.arcs.size(), &form.LastReport);
        if (svg.segments.empty() && svg.arcs.empty()) svg.note = "Nothing was drawn: " + nothingDrawn;
        if (HasControlPolygon(check.kind) && check.pointCount >= 2)
          svg.controlPolygon.assign(svg.points.begin(), svg.points.begin() + (check.pointCount - check.pointsLeftOut));
      } else {
        svg.caption = form.OKflag ? "OK: the exchange file could not be written" : "Cancel: the exchange file is left as it was";
      }
      why = WritePicture(*opt.svg, picture, SvgDocument(svg));
    } catch (const std::bad_alloc&) {
      why = "out of memory while drawing the picture " + *opt.svg;
    }
    if (!why.empty()) status = Fail(written.empty() ? why : "the exchange file was written to " + written + ", but " + why);
  }
  return end(status);
}

}  // namespace
}  // namespace kq73

int main(int argc, char** argv) {
  kq73::platform::IgnoreWriteSignals();
  kq73::platform::UseBinaryStdio();
  try {
    return kq73::Run(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "kq73-batch: out of memory\n");
    return kq73::kBatchExitFailed;
  }
}
