// One step of dragging a point in the dialog, through the form logic: the point moved, its
// curve drawn and the preview's shapes collected (TForm1::DragPointTo), on the 99 points of
// the winding road. Prints per kind and setting the median time of a step.
// Goal: at most 15 ms per step at the default 7 divisions. With 10000 divisions or a fine
// tolerance the drag draws a coarser curve (kDragMaxSegments), so its steps stay near that
// goal too; the exact curve follows when the drag ends (printed as release_ms).
// Then the same steps as the dialog takes them, with the preview computed by the form's
// worker: the window thread's time per step (window_ms) and the time from the step to its
// preview shown (shown_ms, the goal's measure there).
// Usage: bench_drag [--steps S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/form.hpp"
#include "loop_view.hpp"
#include "platform/platform.hpp"
#include "tools/batch_view.hpp"
#include "util/text.hpp"

namespace {

using namespace kq73;
using Clock = std::chrono::steady_clock;

constexpr double kStepGoalMs = 15;
constexpr int kDraggedPoint = 50;

struct Setting {
  const char* name;
  int kind;
  const char16_t* divisions;
  bool tolerance;
  const char16_t* tolText;
};

constexpr Setting kSettings[] = {
    {"kind 1, 7 divisions", 1, u"7", false, u"1"},
    {"kind 7, 7 divisions", 7, u"7", false, u"1"},
    {"kind 10, 7 divisions", 10, u"7", false, u"1"},
    {"kind 11, 7 divisions", 11, u"7", false, u"1"},
    {"kind 13, 7 divisions", 13, u"7", false, u"1"},
    {"kind 11, 10000 divisions", 11, u"10000", false, u"1"},
    {"kind 11, tolerance 0.001", 11, u"7", true, u"0.001"},
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int steps = 41;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--steps") == 0) steps = std::max(1, std::atoi(argv[i + 1]));

  std::ifstream in(KQ73_ROAD99, std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(in)), {});
  if (input.empty()) {
    std::fprintf(stderr, "cannot read %s\n", KQ73_ROAD99);
    return 1;
  }
  std::random_device rd;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kq73-bench-drag-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / "JWC_TEMP.TXT", std::ios::binary);
    f << input;
  }

  bool met = true;
  std::printf("%-28s %10s %10s %10s\n", "setting", "step_ms", "max_ms", "release_ms");
  for (const Setting& s : kSettings) {
    TBatchView view([] {});
    TForm1 form(view, platform::PathFromNative((dir / "kq73").string()));
    view.OpenPreviewPane();
    form.FormShow();
    view.SelectRadio(s.kind);
    view.TypeEditText(kEditN, s.divisions);
    view.SetCheckBox(TCheckBox::Tolerance, s.tolerance);
    view.TypeEditText(kEditTolerance, s.tolText);
    form.InputChanged();
    form.PickPoint(kDraggedPoint);
    const TPreviewFrame frame = form.Preview.frame;
    const TPreviewPoint& p = form.Preview.points[kDraggedPoint - 1];
    const TPoint at = frame.ToPixel({p.x, p.y});

    std::vector<double> times;
    for (int k = 0; k < steps; ++k) {
      const auto start = Clock::now();
      form.DragPointTo(kDraggedPoint, at.x + (k % 20), at.y - (k % 13));
      times.push_back(Ms(Clock::now() - start));
    }
    const auto start = Clock::now();
    form.EndDrag();
    const double release = Ms(Clock::now() - start);
    const double median = Median(times);
    const bool defaultDivisions = std::u16string_view(s.divisions) == u"7" && !s.tolerance;
    if (defaultDivisions && median > kStepGoalMs) met = false;
    std::printf("%-28s %10.2f %10.2f %10.2f\n", s.name, median, *std::max_element(times.begin(), times.end()),
                release);
  }
  std::printf("\nwith the worker beside the window thread\n%-28s %10s %10s %10s\n", "setting", "window_ms", "shown_ms",
              "max_ms");
  for (const Setting& s : kSettings) {
    bench::TLoopView view;
    TForm1 form(view, platform::PathFromNative((dir / "kq73").string()));
    view.form = &form;
    form.FormShow();
    view.radio = s.kind;
    view.edits[kEditN] = s.divisions;
    view.checks[static_cast<int>(TCheckBox::Tolerance)] = s.tolerance;
    view.edits[kEditTolerance] = s.tolText;
    form.InputChanged();
    view.WaitForPreview();
    form.PickPoint(kDraggedPoint);
    const TPreviewPoint& p = form.Preview.points[kDraggedPoint - 1];
    const TPoint at = form.Preview.frame.ToPixel({p.x, p.y});
    std::vector<double> window, shown;
    for (int k = 0; k < steps; ++k) {
      const auto start = Clock::now();
      form.DragPointTo(kDraggedPoint, at.x + (k % 20), at.y - (k % 13));
      window.push_back(Ms(Clock::now() - start));
      view.WaitForPreview();
      shown.push_back(Ms(Clock::now() - start));
    }
    form.EndDrag();
    view.WaitForPreview();
    form.Button2Click();
    form.FormClose();
    const double median = Median(shown);
    const bool defaultDivisions = std::u16string_view(s.divisions) == u"7" && !s.tolerance;
    if (defaultDivisions && median > kStepGoalMs) met = false;
    std::printf("%-28s %10.2f %10.2f %10.2f\n", s.name, Median(window), median,
                *std::max_element(shown.begin(), shown.end()));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::printf("goal: a step at the default divisions at most %.0f ms (median): %s\n", kStepGoalMs,
              met ? "met" : "NOT met");
  return 0;
}
