// Fits the fewest shapes to a chain of a dense run within a tolerance: straight segments
// between chain points, or tangent-continuous circular arcs (pairs of arcs, each pair from one
// chain point to another through a joint on the chain, or one arc where one is enough). Every
// fit keeps the chain's vertices; each shape stays within the tolerance of the curve over every
// chord it spans: the chord's ends' distances plus the chord's sag.
#pragma once

#include <cstdint>

#include "curves/dense_curve.hpp"

namespace kq73 {

// Draws the chain as straight segments between chain points into the sink. Returns the
// largest distance from the curve to the segment that spans it.
double FitChainLines(const TDenseItem& chain, double tol, TCurveSink& sink);

// Draws the chain as arcs (and straight segments where the curve is straight) into the sink;
// consecutive shapes share one tangent except at the chain's corners. Returns the largest
// distance from the curve to the shape that spans it.
double FitChainArcs(const TDenseItem& chain, double tol, TCurveSink& sink);

// The fewest shapes any choice of chain points gives under the same acceptance as the fits
// above (each piece from a chain point to a later one, never past a kept point): the reference
// the accuracy benchmark compares the fits' counts with.
std::int64_t FewestChainShapes(const TDenseItem& chain, double tol, bool arcs);

}  // namespace kq73
