/*
 * Draws the figures in turn into one sink, marks the end of each, and folds their reports into a
 * single one.
 */
#include "curves/draw_figures.hpp"

#include <algorithm>

namespace kq73 {

TCurveReport DrawFigures(TCurveRoutine routine, const TFigureList& figures, const TCurveParams& p,
                         const TAccuracy& acc, TCurveSink& sink, bool measure) {
  TCurveReport all;
  bool first = true;
  for (const TPointList& pts : figures) {
    const TCurveReport r = DrawCurve(routine, pts, p, acc, sink, measure);
    sink.EndFigure();
    if (first) {
      // The first report is taken whole, so the fields joined by && below start from a real
      // result, not from TCurveReport's defaults.
      all = r;
      first = false;
      continue;
    }
    all.counts.segments += r.counts.segments;
    all.counts.arcs += r.counts.arcs;
    all.measured = all.measured && r.measured;
    all.deviation = std::max(all.deviation, r.deviation);
    all.tolerance = all.tolerance || r.tolerance;
    all.tolUsed = std::max(all.tolUsed, r.tolUsed);
    all.raised = all.raised || r.raised;
    all.met = all.met && r.met;
  }
  return all;
}

}  // namespace kq73
