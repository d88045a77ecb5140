// The dialog's window thread on the heaviest input: 99 indicated points, typed into and
// switched through the form's logic as the Win32 view does, with the preview computed by the
// form's worker. Prints the window thread's time per keystroke while 0.00001 is typed into
// 許容差 (with and without 円弧で近似), per change of kind at that tolerance and at 10000
// divisions, and the time from the last change to the finished preview shown.
// Goal: at most 50 ms on the window thread per keystroke and per kind change (the worst one).
// Usage: bench_dialog [--repeat R]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/curve_kinds.hpp"
#include "app/form.hpp"
#include "loop_view.hpp"
#include "util/text.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kWindowGoalMs = 50;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using kq73::bench::TLoopView;

struct TSeries {
  const char* name;
  std::vector<double> window;  // ms on the window thread per change
  std::vector<double> finished;  // ms from the last change to the preview shown
};

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
  }
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("kq73-bench-dialog-" + std::to_string(rd()));
  fs::create_directories(dir);
  fs::copy_file(KQ73_ROAD99, dir / "JWC_TEMP.TXT");

  TLoopView view;
  kq73::TForm1 form(view, kq73::Utf8ToU16((dir / "kq73.exe").string()));
  view.form = &form;
  form.FormShow();
  view.WaitForPreview();

  auto change = [&](TSeries& s, auto&& apply) {
    apply();
    const auto t0 = std::chrono::steady_clock::now();
    form.InputChanged();
    s.window.push_back(Ms(std::chrono::steady_clock::now() - t0));
  };
  auto finish = [&](TSeries& s, std::chrono::steady_clock::time_point from) {
    view.WaitForPreview();
    s.finished.push_back(Ms(std::chrono::steady_clock::now() - from));
  };

  TSeries typing{"keystroke into the tolerance (segments)", {}, {}};
  TSeries typingArcs{"keystroke into the tolerance (arcs)", {}, {}};
  TSeries kinds{"kind change at tolerance 0.00001", {}, {}};
  TSeries kindsDense{"kind change at 10000 divisions", {}, {}};
  const std::u16string text = u"0.00001";
  for (int r = 0; r < repeat; ++r) {
    for (TSeries* s : {&typing, &typingArcs}) {
      view.radio = 11;
      view.checks[static_cast<int>(kq73::TCheckBox::Tolerance)] = true;
      view.checks[static_cast<int>(kq73::TCheckBox::Arcs)] = s == &typingArcs;
      view.edits[kq73::kEditTolerance].clear();
      form.InputChanged();
      view.WaitForPreview();
      auto last = std::chrono::steady_clock::now();
      for (std::size_t k = 1; k <= text.size(); ++k) {
        last = std::chrono::steady_clock::now();
        change(*s, [&] { view.edits[kq73::kEditTolerance] = text.substr(0, k); });
      }
      finish(*s, last);
    }
    for (TSeries* s : {&kinds, &kindsDense}) {
      const bool tol = s == &kinds;
      view.checks[static_cast<int>(kq73::TCheckBox::Tolerance)] = tol;
      view.checks[static_cast<int>(kq73::TCheckBox::Arcs)] = false;
      view.edits[kq73::kEditTolerance] = text;
      view.edits[kq73::kEditN] = u"10000";
      for (int kind = 0; kind < kq73::kCurveKindCount; ++kind) {
        const auto t = std::chrono::steady_clock::now();
        change(*s, [&] { view.radio = kind; });
        // Every other kind is left to finish: a change also meets a preview still running.
        if (kind % 2 == 1) finish(*s, t);
      }
      view.WaitForPreview();
    }
  }
  view.edits[kq73::kEditN] = u"7";
  form.Button2Click();
  form.FormClose();
  std::error_code ec;
  fs::remove_all(dir, ec);

  std::printf("99 points, %d rounds; goal: at most %.0f ms on the window thread per change\n", repeat, kWindowGoalMs);
  std::printf("%-42s %10s %10s | %14s %14s | %s\n", "change", "median ms", "worst ms", "preview med ms",
              "preview max ms", "goal");
  int failures = 0;
  for (const TSeries* s : {&typing, &typingArcs, &kinds, &kindsDense}) {
    const bool met = Max(s->window) <= kWindowGoalMs;
    failures += met ? 0 : 1;
    std::printf("%-42s %10.3f %10.3f | %14.1f %14.1f | %s\n", s->name, Median(s->window), Max(s->window),
                Median(s->finished), Max(s->finished), met ? "met" : "NOT MET");
  }
  return failures == 0 ? 0 : 1;
}
