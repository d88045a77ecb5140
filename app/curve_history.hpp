// The curve history: every curve kq73 writes is recorded in a file beside the settings file
// (kq73.history beside kq73.dat), so that a curve selected again in Jw_cad, also moved,
// rotated, mirrored or scaled, reopens with its own points and settings. The file holds the
// newest kHistoryMostCurves curves within kHistoryMostBytes, is replaced whole or not at all,
// and a file that is damaged in any way reads as an empty history.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "curves/curve_fingerprint.hpp"
#include "platform/platform.hpp"

namespace kq73 {

// The newest curves the history keeps, and the most bytes its file may hold; older curves go
// first. A curve takes at most about 8 KB (99 points, their knots and weights, the fingerprint).
inline constexpr int kHistoryMostCurves = 200;
inline constexpr std::size_t kHistoryMostBytes = 1 << 20;

// One written curve: what OK drew it from and a fingerprint of what it wrote.
struct TCurveRecord {
  int kind = 0;
  double a = 0.5;
  int n = 7;
  bool tolerance = false;
  double tol = 1;  // the tolerance used, when on (drawing units)
  bool arcs = false;
  bool curveAttribute = false;
  std::vector<TPoint> points;                  // the figure, point 1 first
  std::vector<std::u16string> knots, weights;  // the NURBS grid cells as typed
  TFingerprint print;
};

// The history file that goes with a settings file: its name with the extension ".history".
std::u16string HistoryFileFor(const std::u16string& settingsFile);

// The history's text, oldest curve first.
std::string HistoryText(const std::vector<TCurveRecord>& records);
// The records of a history's text; false (and none) when anything in it is not as written.
bool ParseHistory(std::string_view text, std::vector<TCurveRecord>& out);

// The history in the file; empty when there is none or it is damaged. Never throws.
std::vector<TCurveRecord> ReadHistory(const std::u16string& path);

// Adds the records as the newest and drops the oldest beyond the bounds. A record holding a
// number that is not finite is not added.
void AddToHistory(std::vector<TCurveRecord>& history, const std::vector<TCurveRecord>& added);

// Replaces the file by the history, atomically; never the files in keep. Never throws.
platform::FileStatus WriteHistory(const std::u16string& path, const std::vector<TCurveRecord>& history,
                                  std::initializer_list<std::u16string> keep = {});

}  // namespace kq73
