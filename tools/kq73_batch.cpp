// kq73-batch: the whole program flow of the curve dialog without a window, driven by the
// command line. DIR plays the program's folder: DIR/JWC_TEMP.TXT is the exchange file and
// DIR/kq73.dat the settings file. `kq73-batch --help` is the full contract.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form.hpp"
#include "app/run_check.hpp"
#include "platform/platform.hpp"
#include "tools/batch_options.hpp"
#include "tools/batch_view.hpp"
#include "tools/batch_warnings.hpp"
#include "tools/picture_target.hpp"
#include "tools/preview_svg.hpp"
#include "tools/svg.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

constexpr int kEditA = 0, kEditN = 1;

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

// Empty when the form saved its settings; else what the next run will find instead.
std::string SettingsProblem(const TForm1& form) {
  if (form.DatFileSaveStatus == platform::FileStatus::Ok) return {};
  return std::string(platform::FileStatusText(form.DatFileSaveStatus)) + "; " +
         (platform::FileExists(form.DatFile) ? "it keeps earlier values" : "the next run starts from the defaults");
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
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
  const std::string exchangeName = WithSlash(opt.dir) + "JWC_TEMP.TXT";
  const std::string settingsName = WithSlash(opt.dir) + "kq73.dat";

  // Without an exchange file there is nothing to do: the run ends before anything is written.
  switch (const platform::FileStatus s = platform::CheckRegularFile(platform::PathFromNative(exchangeName))) {
    case platform::FileStatus::Ok:
      break;
    case platform::FileStatus::Missing:
      return Fail("no exchange file " + exchangeName + ": nothing was written");
    case platform::FileStatus::NotRegular:
      return Fail(exchangeName + " is not a regular file: nothing was written");
    default:
      return Fail("could not read " + exchangeName + ": " + platform::FileStatusText(s) + "; nothing was written");
  }
  // A picture that cannot be written is found now, before the exchange file is rewritten.
  TPictureTarget picture;
  const std::optional<std::string>& pictureName = opt.preview ? opt.preview : opt.svg;
  if (pictureName) {
    if (const auto problem = picture.Reserve(opt.preview ? "--preview" : "--svg", *pictureName, exchangeName, settingsName))
      return problem->usage ? Usage(problem->message) : Fail(problem->message + ": nothing was written");
  }

  TForm1* formPtr = nullptr;
  TBatchView view([&formPtr] {
    if (formPtr) formPtr->FormClose();
  });
  TForm1 form(view, platform::PathFromNative(WithSlash(opt.dir) + "kq73"));
  formPtr = &form;
  form.FormShow();
  // From here on every early end leaves without closing, so that nothing is saved.
  const auto end = [&](int code) {
    if (code != kBatchExitOk) picture.Abandon();
    ExeDir.clear();
    return code;
  };
  if (form.TempFileReadFailed) {
    const platform::FileStatus why = form.JG ? form.JG->ReadStatus : platform::FileStatus::OutOfMemory;
    return end(Fail("could not read " + exchangeName + ": " +
                    platform::FileStatusText(why == platform::FileStatus::Ok ? platform::FileStatus::OutOfMemory : why) +
                    "; nothing was written"));
  }
  if (!form.TempFileRead) return end(Fail("could not read " + exchangeName + ": nothing was written"));

  // Cells outside the grids are known only now that the point count sized them.
  for (const TBatchCell& c : opt.cells) {
    if (c.col >= view.GridColCount(c.grid))
      return end(Usage(std::string(c.grid == kBatchKnotGrid ? "--knot " : "--weight ") + std::to_string(c.col) +
                       ": the grid has columns 0 to " + std::to_string(view.GridColCount(c.grid) - 1)));
  }

  TSvgPicture svg;
  if (form.JG) {
    for (int k = 1; k < static_cast<int>(form.JG->IPoints.size()); ++k) {
      const TJwwIndPoint& p = form.JG->IPoints[k];
      if (p.flg) svg.points.push_back({k, p.x, p.y});
    }
  }

  if (opt.kind) view.SelectRadio(*opt.kind);
  if (opt.a) view.TypeEditText(kEditA, Utf8ToU16(*opt.a));
  if (opt.n) view.TypeEditText(kEditN, Utf8ToU16(*opt.n));
  for (const TBatchCell& c : opt.cells) view.SetGridCell(c.grid, c.col, 1, Utf8ToU16(c.text));
  if (opt.curveAttribute) view.SetCheckBox(TCheckBox::CurveAttribute, *opt.curveAttribute);

  const TRunInput input = form.CurrentInput();
  const TRunCheck check = CheckRun(input);
  if (!opt.cancel) {
    TWarningContext ctx;
    ctx.indicatedPoints = form.JG ? form.JG->IPointN : 0;
    ctx.curveAttribute = opt.curveAttribute.value_or(false);
    ctx.aText = input.aText;
    ctx.nText = input.nText;
    for (const std::string& w : RunWarnings(check, ctx)) Warn(w);
  }

  if (opt.preview) {
    // Nothing is pressed: the dialog would still be open, so neither file is written.
    view.SetCheckBox(TCheckBox::Preview, true);
    view.OpenPreviewPane();
    form.InputChanged();
    const std::string doc = PreviewSvgDocument(form.Preview, form.Preview.status);
    if (!picture.Write(doc)) return end(Fail("could not write the picture " + *opt.preview));
    return end(kBatchExitOk);
  }

  if (opt.cancel)
    form.Button2Click();
  else
    form.Button1Click();
  if (!view.Closed()) view.Close();

  int status = kBatchExitOk;
  if (const std::string why = SettingsProblem(form); !why.empty())
    Warn("could not write the settings file " + settingsName + ": " + why);
  if (form.OKflag && !form.TempFileSaved)
    status = Fail("could not write " + exchangeName + ": " + platform::FileStatusText(form.TempFileSaveStatus) +
                  "; the file was left as it was");

  if (opt.svg) {
    std::string bytes;
    if (form.OKflag && form.TempFileSaved && platform::ReadFileBytes(platform::PathFromNative(exchangeName), bytes))
      AddExchangeShapes(bytes, svg);
    svg.caption = form.OKflag ? CurveCaptionLine(form.CrvMode, form.Crv1_a, form.Crv_n)
                              : "Cancel: the exchange file is left as it was";
    if (!picture.Write(SvgDocument(svg))) status = Fail("could not write the picture " + *opt.svg);
  }
  return end(status);
}

}  // namespace
}  // namespace kq73

int main(int argc, char** argv) {
  kq73::platform::IgnoreWriteSignals();
  try {
    return kq73::Run(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "kq73-batch: out of memory\n");
    return kq73::kBatchExitFailed;
  }
}
