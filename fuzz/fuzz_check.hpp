// Checks shared by the fuzz targets: stopping with a message (so that libFuzzer reports the
// input), comparing numbers that went through the file's fifteen significant digits, and
// checking that every number a saved file holds is a finite number text.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "exchange/jgdata.hpp"
#include "util/tolerances.hpp"

namespace kq73::fuzz {

// The model of one input, in the state a new model has (DataInit resets every field but the
// RGB table), reusing the storage of the previous input: the entity arrays grow in blocks of
// 1000 records, and allocating them anew for every input lets the sanitizer's allocator take
// most of the run time. `slot` tells apart the models a target needs at the same time.
inline TJGdata& NewModel(int slot = 0) {
  static TJGdata* models[2] = {new TJGdata, new TJGdata};
  TJGdata& g = *models[slot];
  g.DataInit();
  g.RGB.fill(0);
  return g;
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
  std::abort();
}

// a and b are the same number once written with fifteen significant digits and read back.
inline bool SameNumber(double a, double b) {
  if (a == b) return true;
  return WithinTol(a, b, kRoundTripRelTol * std::fmax(std::fabs(a), std::fabs(b)));
}

// The whole text is one number of the C locale's grammar, and a finite one.
inline bool IsFiniteNumberText(std::string_view t) {
  if (t.empty()) return false;
  const char* b = t.data();
  if (*b == '+') ++b;  // from_chars takes a minus sign only
  double v = 0;
  const auto r = std::from_chars(b, t.data() + t.size(), v);
  return r.ec == std::errc{} && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// No spelling of a non-finite number, whatever the letter case.
inline bool HasNonFiniteWord(std::string_view t) {
  std::string low(t);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return low.find("nan") != std::string::npos || low.find("inf") != std::string::npos;
}

// Calls f on every line of CR LF (or LF) separated text.
template <class F>
void ForEachLine(std::string_view text, F f) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Every line is a single finite number (the settings file).
inline void CheckNumberLines(std::string_view text) {
  ForEachLine(text, [](std::string_view line) {
    if (!IsFiniteNumberText(line)) Fail("settings line is not a finite number: \"" + std::string(line) + '"');
  });
}

// Every number of a saved exchange file is a finite number text. The part of a line from its
// first double quote on is text (a string, a font name) and is not looked at. Tokens after the
// first are numbers; the first is a number too, or a keyword with an optional number glued to
// it ("lc12", "lgF", "cn0").
inline void CheckSavedNumbers(std::string_view file) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  ForEachLine(file, [](std::string_view line) {
    const std::string_view head = line.substr(0, line.find('"'));
    std::size_t pos = 0;
    for (int k = 0; pos < head.size(); ++k) {
      std::size_t end = head.find(' ', pos);
      if (end == std::string_view::npos) end = head.size();
      const std::string_view tok = head.substr(pos, end - pos);
      pos = end + 1;
      if (tok.empty()) {
        --k;
        continue;
      }
      const auto bad = [&] { Fail("not a finite number: \"" + std::string(tok) + "\" in \"" + std::string(line) + '"'); };
      if (HasNonFiniteWord(tok)) bad();
      const unsigned char c0 = static_cast<unsigned char>(tok[0]);
      if (k > 0 || std::isdigit(c0) || c0 == '-' || c0 == '+' || c0 == '.') {
        if (!IsFiniteNumberText(tok)) bad();
        continue;
      }
      // A keyword: letters (or "#"), then nothing, a hexadecimal digit (layer group and
      // layer) or a decimal integer.
      std::size_t i = 0;
      while (i < tok.size() && (std::isalpha(static_cast<unsigned char>(tok[i])) || tok[i] == '#')) ++i;
      const std::string_view kw = tok.substr(0, i), num = tok.substr(i);
      if (num.empty()) continue;
      if (kw == "lg" || kw == "ly") {
        for (char h : num)
          if (!std::isxdigit(static_cast<unsigned char>(h))) bad();
      } else {
        int v = 0;
        const char* b = num.data() + (num[0] == '+' ? 1 : 0);
        const auto r = std::from_chars(b, num.data() + num.size(), v);
        if (r.ec != std::errc{} || r.ptr != num.data() + num.size()) bad();
      }
    }
  });
}

}  // namespace kq73::fuzz
