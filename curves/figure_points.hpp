// The points a curve is drawn from: a list of figures, each an ordered run of up to 99
// points. The dialog holds this model; every curve, check, preview and what OK writes reads
// it, never the exchange file's indicated points directly. Its sources: the indicated points
// of the file (one figure, ending before the first gap in the numbering), or chains of
// selected entities (one figure each). Point edits change the model only.
//
// Several figures are drawn one after another in list order, each as its own curve with the
// same kind and settings, into the same receiver; each is closed or open by its own points.
#pragma once

#include <vector>

#include "exchange/jgdata.hpp"
#include "util/plane.hpp"

namespace kq73 {

// The highest point number a figure can have (and an exchange file can indicate).
inline constexpr int kLastPointNo = 99;

// One figure: point k (1-based) is element k - 1. Closed when its last point repeats point 1.
using TPointList = std::vector<TPoint>;

// The figures of one run, drawn in order with the same settings.
using TFigureList = std::vector<TPointList>;

// Number of consecutive indicated points from number 1 (0..99): a point after a gap in the
// numbering is not part of the figure.
int CountPoints(const TJGdata& JG);

// The figure of JG's indicated points: points 1..CountPoints(JG) in order.
TPointList IndicatedPoints(const TJGdata& JG);

// True when point k equals point 1 within kEqTol in x and y, both ends included (k = 1
// compares a point with itself); false for a k outside the list.
bool SameAsFirst(const TPointList& pts, int k);

// The figure is closed: it has at least two points and the last repeats point 1.
bool IsClosedRun(const TPointList& pts);

// The same figures with the same points, coordinate for coordinate exactly.
bool SameFigures(const TFigureList& a, const TFigureList& b);

// The largest point count of the figures (0 for none).
int MostPoints(const TFigureList& figures);

}  // namespace kq73
