// kq73-batch: the whole program flow of the curve dialog without a window, driven by the
// command line. DIR plays the program's folder: DIR/JWC_TEMP.TXT is the exchange file and
// DIR/kq73.dat the settings file. With --input and --output the files are staged in a private
// folder that plays the program's folder, so both forms write the same bytes.
// `kq73-batch --help` is the full contract.
//
// Run reads the command line, answers --help and --version, and otherwise walks the table of
// named steps (kRunSteps) in order: each step does one part of the flow on the run's state and
// either goes on or ends the run with an exit code.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form.hpp"
#include "app/preview.hpp"
#include "app/run_check.hpp"
#include "app/write_back_text.hpp"
#include "platform/platform.hpp"
#include "tools/batch_help.hpp"
#include "tools/batch_options.hpp"
#include "tools/batch_point_edits.hpp"
#include "tools/batch_view.hpp"
#include "tools/batch_warnings.hpp"
#include "tools/named_files.hpp"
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
constexpr char kNothingWritten[] = "nothing was written";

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

// Why the start of the exchange file refuses the run, or an empty text. An empty file holds
// nothing to run on, even with --force (the run would write a file of attributes alone).
std::string RefusedStart(const TBatchOptions& opt, const std::string& name, std::string_view start) {
  if (start.empty()) return name + " is empty, so it is not an exchange file as Jw_cad writes it: " + kNothingWritten;
  if (!opt.force && !BeginsWithHq(start)) return NotExchangeFile(name);
  return {};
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

// "could not read NAME: why; nothing was written".
std::string ReadFailure(const std::string& name, platform::FileStatus s) {
  return "could not read " + name + ": " + platform::FileStatusText(s) + "; " + kNothingWritten;
}

// Where the run's files are: the program folder the form works in, and for --input the
// files outside it that are copied in before and out after.
struct TRunFiles {
  std::filesystem::path folder;  // plays the program's folder
  std::string exchangeName;      // the exchange file as messages name it
  TStagingFolder staging;        // --input: the private folder
};

// DIR/JWC_TEMP.TXT: a regular file that can be read and, without --force, begins with "hq".
std::string CheckFolderExchange(const TBatchOptions& opt, const std::string& name) {
  switch (const platform::FileStatus s = platform::CheckRegularFile(platform::PathFromNative(name))) {
    case platform::FileStatus::Ok:
      break;
    case platform::FileStatus::Missing:
      return "no exchange file " + name + ": " + kNothingWritten;
    case platform::FileStatus::NotRegular:
      return name + " is not a regular file: " + kNothingWritten;
    default:
      return ReadFailure(name, s);
  }
  std::string start;
  if (!ReadStart(name, start)) {
    // The whole read names the cause (it fails the same way, at once).
    std::string bytes;
    const platform::FileStatus s = platform::ReadWholeFile(platform::PathFromNative(name), bytes);
    return ReadFailure(name, s == platform::FileStatus::Ok ? platform::FileStatus::ReadFailed : s);
  }
  return RefusedStart(opt, name, start);
}

// DIR: the run works in the folder itself.
std::string PrepareFolder(const TBatchOptions& opt, TRunFiles& f) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir(*opt.dir);
  const fs::file_status ds = fs::status(dir, ec);
  if (!fs::exists(ds)) return "DIR " + *opt.dir + " does not exist: " + kNothingWritten;
  if (!fs::is_directory(ds)) return "DIR " + *opt.dir + " is not a folder: " + kNothingWritten;
  f.folder = dir;
  f.exchangeName = InFolder(dir, kExchangeName);
  return CheckFolderExchange(opt, f.exchangeName);
}

// A file the run writes (--output, --settings): a regular file, or a new one in an existing
// folder; checked before anything is written, the same rule for each.
std::string CheckWrittenFile(const char* option, const std::optional<std::string>& file) {
  namespace fs = std::filesystem;
  if (!file || *file == kBatchStdStream) return {};
  std::error_code ec;
  const fs::file_status os = fs::status(fs::path(*file), ec);
  if (fs::exists(os) && !fs::is_regular_file(os))
    return std::string(option) + " " + *file + " is not a regular file: " + kNothingWritten;
  const fs::path parent = fs::path(*file).parent_path();
  if (!fs::exists(os) && !parent.empty() && !fs::is_directory(parent, ec))
    return std::string(option) + " " + *file + ": the folder " + parent.string() + " does not exist: " + kNothingWritten;
  return {};
}

std::string CheckOutputTargets(const TBatchOptions& opt) {
  if (std::string problem = CheckWrittenFile("--output", opt.output); !problem.empty()) return problem;
  return CheckWrittenFile("--settings", opt.settings);
}

// The input file (or standard input), read a piece at a time.
struct TStreamInput {
  const std::string& name;  // the --input value
  TPieceReader reader;
  std::string piece;        // the piece read last

  std::string Failure(platform::FileStatus s) const {
    return name == kBatchStdStream ? std::string("could not read standard input: ") + kNothingWritten
                                   : ReadFailure("--input " + name, s);
  }
};

// Copies the input into the staging folder's exchange file, the first piece already read.
std::string StageExchange(TStreamInput& in, const TStagingFolder& staging) {
  platform::AtomicFile staged;
  platform::FileStatus s = staged.Open(platform::PathFromNative(InFolder(staging.Path(), kExchangeName)));
  while (s == platform::FileStatus::Ok && !in.piece.empty()) {
    s = staged.Write(in.piece);
    if (s != platform::FileStatus::Ok) break;
    if (const platform::FileStatus r = in.reader.Next(in.piece); r != platform::FileStatus::Ok) return in.Failure(r);
  }
  if (s == platform::FileStatus::Ok) s = staged.Commit();
  if (s != platform::FileStatus::Ok)
    return "could not copy the exchange file into " + staging.Named() + ": " + platform::FileStatusText(s) + "; " +
           kNothingWritten;
  std::string().swap(in.piece);
  return {};
}

// --settings FILE, when it exists, is copied into the staging folder.
std::string StageSettings(const TBatchOptions& opt, const TStagingFolder& staging) {
  std::string settings;
  if (!opt.settings || !platform::FileExists(platform::PathFromNative(*opt.settings)) ||
      !platform::ReadFileBytes(platform::PathFromNative(*opt.settings), settings))
    return {};
  const platform::FileStatus s =
      platform::WriteFileAtomic(platform::PathFromNative(InFolder(staging.Path(), kSettingsName)), {settings});
  if (s != platform::FileStatus::Ok)
    return "could not copy the settings file into " + staging.Named() + ": " + platform::FileStatusText(s) + "; " +
           kNothingWritten;
  return {};
}

// --input: the input is read a piece at a time and staged as it comes; only the first piece
// is looked at before the staging folder is made.
std::string PrepareStream(const TBatchOptions& opt, TRunFiles& f) {
  TStreamInput in{*opt.input, {}, {}};
  f.exchangeName = in.name == kBatchStdStream ? "standard input" : in.name;
  if (const platform::FileStatus s = in.reader.Open(in.name); s != platform::FileStatus::Ok) return in.Failure(s);
  if (const platform::FileStatus s = in.reader.Next(in.piece); s != platform::FileStatus::Ok) return in.Failure(s);
  if (std::string problem = RefusedStart(opt, f.exchangeName, in.piece); !problem.empty()) return problem;
  if (std::string problem = CheckOutputTargets(opt); !problem.empty()) return problem;
  std::string why;
  if (!f.staging.Create(why)) return "could not stage the files: " + why + "; " + kNothingWritten;
  f.folder = f.staging.Path();
  if (std::string problem = StageExchange(in, f.staging); !problem.empty()) return problem;
  return StageSettings(opt, f.staging);
}

// Prepares the files of a run; a non-empty result is the failure message (nothing written).
std::string PrepareFiles(const TBatchOptions& opt, TRunFiles& f) {
  return opt.StreamMode() ? PrepareStream(opt, f) : PrepareFolder(opt, f);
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
  if (name == kBatchStdStream) return WriteDocumentToStdout(doc, "the picture");
  const platform::FileStatus s = target.Write(doc);
  return s == platform::FileStatus::Ok ? std::string()
                                       : "could not write the picture " + name + ": " + platform::FileStatusText(s);
}

// --stats: what a run writes, one line each, in a wording scripts can rely on. A selection
// adds its chains, their points (after any reduction), the chains that were reduced and the
// kq73 curves found again.
void PrintStats(const TCurveReport& r, const TSelectionSource& sel) {
  if (sel.active) {
    long long points = 0;
    int reduced = 0;
    for (const TPointList& f : sel.figures) points += static_cast<long long>(f.size());
    for (const TChain& c : sel.chains.chains) reduced += c.reducedWithin > 0 || c.vertices > static_cast<int>(c.points.size());
    std::printf("chains %zu\npoints %lld\nreduced %d\nreopened %d\n", sel.chains.chains.size(), points, reduced,
                sel.reopenedChains);
  }
  std::printf("segments %lld\narcs %lld\n", static_cast<long long>(r.counts.segments),
              static_cast<long long>(r.counts.arcs));
  std::printf("deviation %s\n", r.measured ? U16ToUtf8(FltToTxt(r.deviation)).c_str() : "unknown");
  if (r.tolerance)
    std::printf("tolerance %s\n", U16ToUtf8(FltToTxt(r.tolUsed)).c_str());
  else
    std::printf("tolerance off\n");
}

// What a run carries from one step to the next.
struct TBatchRun {
  explicit TBatchRun(const TBatchOptions& o) : opt(o) {}

  const TBatchOptions& opt;
  TRunFiles files;
  TPictureTarget picture;  // --svg or --preview, reserved before anything is written
  TBatchView view{[this] {
    if (form) form->FormClose();
  }};
  std::unique_ptr<TForm1> form;
  TSvgPicture svg;         // --svg: the points, then what was written
  TWarningContext ctx;
  TRunCheck check;
  std::string nothingDrawn;  // why the input draws nothing, taken while the data is read
  int status = kBatchExitOk;
  bool saved = false;        // OK wrote the exchange file
  std::string written;       // where the exchange file went, for the messages of a later failure
  std::string saveFailure;   // a failed save, reported as the last line
  std::string savedBytes;    // --svg: the saved exchange file read back

  std::string StagedExchange() const { return InFolder(files.folder, kExchangeName); }
  // Every end of a run but a successful one removes a picture the run created.
  int End(int code) {
    if (code != kBatchExitOk) picture.Abandon();
    return code;
  }
};

// A step goes on (nothing) or ends the run with an exit code.
using TStepResult = std::optional<int>;
constexpr TStepResult kGoOn = std::nullopt;

// --input, --output, --settings and the picture must not reach one another's file.
TStepResult CheckNamedFilesStep(TBatchRun& r) {
  const TBatchOptions& opt = r.opt;
  if (!opt.StreamMode()) return kGoOn;  // in DIR the picture is checked against the folder's files
  std::vector<TNamedFile> named;
  for (const auto& [file, option] : {std::pair{&opt.input, "--input"}, {&opt.output, "--output"},
                                     {&opt.settings, "--settings"}, {&opt.svg, "--svg"}, {&opt.preview, "--preview"}})
    if (*file) named.push_back({option, **file});
  if (const std::string meet = MeetingFiles(named); !meet.empty()) return Fail(meet + "; " + kNothingWritten);
  return kGoOn;
}

TStepResult PrepareFilesStep(TBatchRun& r) {
  if (const std::string problem = PrepareFiles(r.opt, r.files); !problem.empty()) return Fail(problem);
  return kGoOn;
}

// A picture that cannot be written is found now, before the exchange file is rewritten.
TStepResult ReservePictureStep(TBatchRun& r) {
  const std::optional<std::string>& name = r.opt.preview ? r.opt.preview : r.opt.svg;
  if (!name || *name == kBatchStdStream) return kGoOn;
  if (const auto problem = r.picture.Reserve(r.opt.preview ? "--preview" : "--svg", *name, GuardedFiles(r.opt)))
    return Fail(*problem + ": " + kNothingWritten);
  return kGoOn;
}

// Shows the dialog: the form reads the exchange and settings files. From here on every early
// end leaves without closing, so that nothing is saved.
TStepResult ShowDialogStep(TBatchRun& r) {
  r.form = std::make_unique<TForm1>(r.view, platform::PathFromNative(InFolder(r.files.folder, "kq73")));
  TForm1& form = *r.form;
  // The curve history lives beside the settings file: with --input, beside --settings (the
  // staged copy's folder goes away); without --settings none is kept, as no settings are.
  if (r.opt.StreamMode() && r.opt.settings) form.HistoryFileAt = HistoryFileFor(platform::PathFromNative(*r.opt.settings));
  form.FormShow();
  if (form.TempFileReadFailed) {
    const platform::FileStatus why = form.JG ? form.JG->ReadStatus : platform::FileStatus::OutOfMemory;
    return Fail(ReadFailure(r.files.exchangeName, why == platform::FileStatus::Ok ? platform::FileStatus::OutOfMemory : why));
  }
  if (!form.TempFileRead) return Fail("could not read " + r.files.exchangeName + ": " + kNothingWritten);
  return kGoOn;
}

// --move-point, --insert-point, --delete-point, --close, --open in the order given, as the
// dialog's point editing makes them; the picture shows the edited points.
TStepResult EditPointsStep(TBatchRun& r) {
  TForm1& form = *r.form;
  // A selection's chains are built within the tolerance given, before any point is edited.
  if (r.opt.toleranceText) {
    r.view.TypeEditText(kEditTolerance, Utf8ToU16(TrimSpaces(*r.opt.toleranceText)));
    form.FollowToleranceBox();
  }
  if (const std::string why = ApplyBatchPointEdits(form, r.opt.pointEdits); !why.empty())
    return Fail(why + "; " + kNothingWritten);
  // Cells outside the grids are known only now that the point count sized them.
  for (const TBatchCell& c : r.opt.cells) {
    if (c.col >= r.view.GridColCount(c.grid))
      return Fail(std::string(c.grid == kKnotGrid ? "--knot " : "--weight ") + std::to_string(c.col) +
                  ": the points make a grid of columns 0 to " + std::to_string(r.view.GridColCount(c.grid) - 1) +
                  "; " + kNothingWritten);
  }
  for (const TPointList& figure : form.Figures)
    for (std::size_t i = 0; i < figure.size(); ++i)
      r.svg.points.push_back({static_cast<int>(i) + 1, figure[i].x, figure[i].y});
  // A selection's picture shows the chains as they were selected under the curves.
  if (r.opt.svg && form.Selection.active) r.svg.selected = SelectionOutlines(*form.JG, form.Selection.chains);
  return kGoOn;
}

// Values are typed without the spaces at their ends, and cut to the box as typing does.
TStepResult TypeOptionsStep(TBatchRun& r) {
  const TBatchOptions& opt = r.opt;
  TWarningContext& ctx = r.ctx;
  if (opt.a) ctx.aGiven = TrimSpaces(*opt.a);
  if (opt.n) ctx.nGiven = TrimSpaces(*opt.n);
  if (opt.toleranceText) ctx.tolGiven = TrimSpaces(*opt.toleranceText);
  if (opt.kind) r.view.SelectRadio(*opt.kind);
  if (ctx.aGiven) r.view.TypeEditText(kEditA, Utf8ToU16(*ctx.aGiven));
  if (ctx.nGiven) r.view.TypeEditText(kEditN, Utf8ToU16(*ctx.nGiven));
  for (const TBatchCell& c : opt.cells) r.view.SetGridCell(c.grid, c.col, 1, Utf8ToU16(TrimSpaces(c.text)));
  if (opt.curveAttribute) r.view.SetCheckBox(TCheckBox::CurveAttribute, *opt.curveAttribute);
  if (opt.keepOriginals) r.view.SetCheckBox(TCheckBox::KeepOriginals, true);
  if (opt.tolerance) r.view.SetCheckBox(TCheckBox::Tolerance, *opt.tolerance);
  if (ctx.tolGiven) r.view.TypeEditText(kEditTolerance, Utf8ToU16(*ctx.tolGiven));
  if (opt.arcs) r.view.SetCheckBox(TCheckBox::Arcs, *opt.arcs);
  ctx.toleranceAsked = opt.tolerance.value_or(false);
  ctx.arcsAsked = opt.arcs.value_or(false);
  for (const TBatchCell& c : opt.cells) (c.grid == kKnotGrid ? ctx.knotGiven : ctx.weightGiven) = true;
  ctx.curveAttribute = opt.curveAttribute.value_or(false);
  // The statistics and the picture's caption say how far the written curve strays.
  r.form->MeasureOnOk = opt.stats || opt.svg.has_value();
  return kGoOn;
}

// Checks the input as OK will read it and says what OK will do with it.
TStepResult CheckInputStep(TBatchRun& r) {
  const TRunInput input = r.form->CurrentInput();
  r.check = CheckRun(input);
  // The reason is taken now: closing the form lets go of the exchange data it reads.
  r.nothingDrawn = NothingDrawnReason(input, r.check);
  if (!r.opt.cancel)
    for (const std::string& w : RunWarnings(input, r.check, r.ctx)) Warn(w);
  return kGoOn;
}

// --preview: the dialog's preview is drawn and nothing is pressed; the dialog would still be
// open, so neither file is written.
TStepResult PreviewStep(TBatchRun& r) {
  if (!r.opt.preview && !r.opt.dryRun) return kGoOn;
  TForm1& form = *r.form;
  r.view.SetCheckBox(TCheckBox::Preview, true);
  r.view.OpenPreviewPane();
  form.InputChanged();
  for (const std::string& w : ReportWarnings(r.check, form.Preview.report)) Warn(w);
  if (r.opt.preview) {
    const std::string doc = PreviewSvgDocument(form.Preview, form.Preview.status);
    if (const std::string why = WritePicture(*r.opt.preview, r.picture, doc); !why.empty()) return Fail(why);
  }
  if (r.opt.stats) PrintStats(form.Preview.report, form.Selection);  // only once the picture was written
  return kBatchExitOk;
}

// Presses OK or Cancel and closes the dialog, which saves the settings.
TStepResult PressStep(TBatchRun& r) {
  TForm1& form = *r.form;
  if (r.opt.cancel)
    form.Button2Click();
  else
    form.Button1Click();
  // OK refused: an entity of the file could not be written back; the file stays as it was.
  if (!form.WriteBackRefusal.Ok() && form.JG) Warn(WriteBackWarning(*form.JG, form.WriteBackRefusal));
  if (!r.view.Closed()) r.view.Close();
  r.saved = form.OKflag && form.TempFileSaved;
  if (r.saved)
    for (const std::string& w : ReportWarnings(r.check, form.LastReport)) Warn(w);
  if (form.OKflag && !form.TempFileSaved) {
    // With --input the form saved the staged copy: its folder is where the write failed.
    const std::string why = platform::FileStatusText(form.TempFileSaveStatus);
    r.saveFailure = r.opt.StreamMode()
                        ? "could not write the exchange file into " + r.files.staging.Named() + ": " + why + "; " + kNothingWritten
                        : "could not write " + r.files.exchangeName + ": " + why + "; the file was left as it was";
    r.status = kBatchExitFailed;
  }
  // Read back only where it is drawn: the file may be many MiB.
  if (r.saved && r.opt.svg) platform::ReadFileBytes(platform::PathFromNative(r.StagedExchange()), r.savedBytes);
  if (r.saved && !r.opt.StreamMode()) r.written = r.files.exchangeName;
  return kGoOn;
}

// --output: the staged file is the output: the saved curve, or after Cancel the input as it was.
TStepResult PassOnExchangeStep(TBatchRun& r) {
  if (!r.opt.StreamMode() || r.status != kBatchExitOk) return kGoOn;
  const std::string& output = *r.opt.output;
  const TCopyOut copy = CopyFileOut(r.StagedExchange(), output);
  if (copy.status == platform::FileStatus::Ok) {
    r.written = output == kBatchStdStream ? "standard output" : output;
    return kGoOn;
  }
  r.status = Fail(CopyOutFailure(copy, output));
  return kGoOn;
}

// The settings: in DIR the form wrote them; with --settings the staged copy goes there. A
// failed save of the exchange file is reported after the settings warning, as the last line.
TStepResult PassOnSettingsStep(TBatchRun& r) {
  const TBatchOptions& opt = r.opt;
  platform::FileStatus s = r.form->DatFileSaveStatus;
  const std::string name = opt.StreamMode() ? opt.settings.value_or("") : InFolder(r.files.folder, kSettingsName);
  // With --settings the form saved the staged copy: a failure there is the staging folder's.
  std::string where = name;
  if (opt.StreamMode() && opt.settings && s != platform::FileStatus::Ok)
    where = name + " (its copy in " + r.files.staging.Named() + ")";
  // A stream run that failed writes nothing, as its message says: the settings stay as well.
  const bool failed = !r.saveFailure.empty() || r.status != kBatchExitOk;
  if (opt.StreamMode() && opt.settings && failed) {
    if (!r.saveFailure.empty()) Fail(r.saveFailure);
    return kGoOn;
  }
  if (opt.StreamMode() && opt.settings && s == platform::FileStatus::Ok) {
    std::string bytes;
    s = platform::ReadWholeFile(r.form->DatFile, bytes);
    if (s == platform::FileStatus::Ok) s = platform::WriteFileAtomic(platform::PathFromNative(*opt.settings), {bytes});
  }
  if (!name.empty() && s != platform::FileStatus::Ok)
    Warn("could not write the settings file " + where + ": " + platform::FileStatusText(s) + "; " +
         (platform::FileExists(platform::PathFromNative(name)) ? "it keeps earlier values"
                                                               : "the next run starts from the defaults"));
  // In DIR the dialog saved the settings on closing, whatever became of the exchange file.
  if (!r.saveFailure.empty())
    Fail(r.saveFailure + (!opt.StreamMode() && s == platform::FileStatus::Ok ? "; the settings were saved in " + name : ""));
  return kGoOn;
}

// The --svg picture's content: what was written, or why nothing was.
void ComposeSvg(TBatchRun& r) {
  TSvgPicture& svg = r.svg;
  if (!r.saved) {
    svg.caption = r.form->OKflag ? "OK: the exchange file could not be written" : "Cancel: the exchange file is left as it was";
    return;
  }
  const TRunCheck& check = r.check;
  AddExchangeShapes(r.savedBytes, svg);
  // A selection's answer also holds what was written back: the caption counts the curves.
  const TCurveReport& report = r.form->LastReport;
  const bool selection = r.form->Selection.active;
  svg.caption = CurveCaptionLine(check, selection ? static_cast<std::size_t>(report.counts.segments) : svg.segments.size(),
                                 selection ? static_cast<std::size_t>(report.counts.arcs) : svg.arcs.size(), &report);
  if (svg.segments.empty() && svg.arcs.empty()) svg.note = "Nothing was drawn: " + r.nothingDrawn;
  if (HasControlPolygon(check.kind) && check.pointCount >= 2)
    svg.controlPolygon.assign(svg.points.begin(), svg.points.begin() + (check.pointCount - check.pointsLeftOut));
}

// --svg: draws the indicated points and what was written.
TStepResult DrawStep(TBatchRun& r) {
  if (!r.opt.svg) return kGoOn;
  std::string why;
  try {
    ComposeSvg(r);
    why = WritePicture(*r.opt.svg, r.picture, SvgDocument(r.svg));
  } catch (const std::bad_alloc&) {
    why = "out of memory while drawing the picture " + *r.opt.svg;
  }
  if (!why.empty()) return Fail(r.written.empty() ? why : "the exchange file was written to " + r.written + ", but " + why);
  return kGoOn;
}

// --stats: what OK wrote, said only once everything was written (after a failure, nothing).
TStepResult StatsStep(TBatchRun& r) {
  if (r.opt.stats && r.saved && r.status == kBatchExitOk) PrintStats(r.form->LastReport, r.form->Selection);
  return r.status;
}

// The steps of a run, in order; name says in messages what the run was doing. The last
// step always ends the run.
struct TRunStep {
  const char* name;
  TStepResult (*run)(TBatchRun&);
};
constexpr TRunStep kRunSteps[] = {
    {"comparing the named files", CheckNamedFilesStep},
    {"preparing the files", PrepareFilesStep},
    {"checking the picture's file", ReservePictureStep},
    {"reading the exchange file", ShowDialogStep},
    {"editing the points", EditPointsStep},
    {"typing the options", TypeOptionsStep},
    {"checking the input", CheckInputStep},
    {"drawing the preview", PreviewStep},
    {"pressing the button", PressStep},
    {"passing the exchange file on", PassOnExchangeStep},
    {"passing the settings file on", PassOnSettingsStep},
    {"drawing the picture", DrawStep},
    {"printing the statistics", StatsStep},
};

// Runs the steps until one ends the run. Running out of memory ends it where it happened,
// saying in which step.
int RunSteps(const TBatchOptions& opt) {
  TBatchRun run(opt);
  for (const TRunStep& step : kRunSteps) {
    TStepResult code;
    try {
      code = step.run(run);
    } catch (const std::bad_alloc&) {
      code = Fail(std::string("out of memory while ") + step.name);
    }
    if (code) return run.End(*code);
  }
  return run.End(run.status);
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
  return RunSteps(cmd.options);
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
