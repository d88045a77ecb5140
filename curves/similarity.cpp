#include "curves/similarity.hpp"

#include <cmath>
#include <cstddef>

namespace kq73 {

namespace {

// The least-squares fit without a mirror of from (already mirrored when asked) onto to.
bool FitProper(const std::vector<TPoint>& from, const std::vector<TPoint>& to, bool mirrored, TSimilarity& s) {
  const std::size_t n = from.size();
  double fx = 0, fy = 0, tx = 0, ty = 0;
  const auto src = [&](std::size_t k) { return TPoint{from[k].x, mirrored ? -from[k].y : from[k].y}; };
  for (std::size_t k = 0; k < n; ++k) {
    fx += src(k).x;
    fy += src(k).y;
    tx += to[k].x;
    ty += to[k].y;
  }
  fx /= static_cast<double>(n);
  fy /= static_cast<double>(n);
  tx /= static_cast<double>(n);
  ty /= static_cast<double>(n);
  double sxx = 0, dot = 0, cross = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = src(k).x - fx, y = src(k).y - fy, u = to[k].x - tx, v = to[k].y - ty;
    sxx += x * x + y * y;
    dot += x * u + y * v;
    cross += x * v - y * u;
  }
  if (!(sxx > 0) || !std::isfinite(sxx)) return false;
  s.mirrored = mirrored;
  s.a = dot / sxx;
  s.b = cross / sxx;
  s.c = tx - (s.a * fx - s.b * fy);
  s.d = ty - (s.b * fx + s.a * fy);
  return std::isfinite(s.a) && std::isfinite(s.b) && std::isfinite(s.c) && std::isfinite(s.d);
}

double Worst(const std::vector<TPoint>& from, const std::vector<TPoint>& to, const TSimilarity& s) {
  double w = 0;
  for (std::size_t k = 0; k < from.size(); ++k) {
    const TPoint p = s.Apply(from[k]);
    w = std::fmax(w, std::hypot(p.x - to[k].x, p.y - to[k].y));
  }
  return w;
}

}  // namespace

double TSimilarity::Scale() const { return std::hypot(a, b); }

bool FitSimilarity(const std::vector<TPoint>& from, const std::vector<TPoint>& to, TSimilarity& s, double& worst) {
  if (from.size() != to.size() || from.size() < 2) return false;
  TSimilarity plain, mirror;
  const bool okPlain = FitProper(from, to, false, plain);
  const bool okMirror = FitProper(from, to, true, mirror);
  if (!okPlain && !okMirror) return false;
  const double wPlain = okPlain ? Worst(from, to, plain) : HUGE_VAL;
  const double wMirror = okMirror ? Worst(from, to, mirror) : HUGE_VAL;
  s = wMirror < wPlain ? mirror : plain;
  worst = std::fmin(wPlain, wMirror);
  return std::isfinite(worst);
}

}  // namespace kq73
