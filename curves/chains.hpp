// Chains: the selected straight lines and arcs of a selection file joined end to end, whatever
// their order and direction in the file, into open or closed chains whose vertices become the
// points of curves. Ends meet within kChainJoinRel of the selection's size.
//
// The rules, in the order they apply:
// - only straight lines (also those of curve blocks) and circular arcs join; everything else
//   stays as it is;
// - a line without length, a full circle and a later copy of a line or arc already seen (the
//   same ends; for an arc also the same centre, radius and middle) join no chain;
// - a chain goes on through a point where exactly two ends meet and stops where one end or
//   three and more meet (a branch: every chain that reaches it ends there);
// - a chain of a single line or arc is no chain (it is left as it is);
// - an open chain runs in the direction of its first entity in the file; a closed chain starts
//   where that entity starts and ends there again (its last point repeats its first);
// - an arc gives its ends and inner points every kChainArcStepDeg at most, closer where the
//   chord would stray from the arc by more than the tolerance;
// - a chain of more points than a curve takes (kLastPointNo) is reduced to the fewest vertices,
//   spread evenly along it between its corners, through which the cubic parametric spline stays
//   within the tolerance of the chain; when kLastPointNo vertices cannot do that, kLastPointNo
//   are kept and the deviation they reach is reported (util/tolerances.hpp says why evenly).
// Entities left out of every chain are written back unchanged by OK.
#pragma once

#include <cmath>
#include <vector>

#include "curves/conventions.hpp"
#include "exchange/jgdata.hpp"

namespace kq73 {

struct TChain {
  std::vector<TPoint> points;  // the vertices in order; closed: the last repeats the first
  bool closed = false;
  std::vector<int> entities;   // the lines and arcs it joins: positions in JG.EntNo, in chain order
  std::vector<TPoint> joints;  // where they meet, in chain order: entities.size() + 1 points
  int arcs = 0;                // how many of them are arcs
  int vertices = 0;            // its vertices before any reduction
  // A reduced chain: every dropped vertex lies within reducedWithin of the kept polyline,
  // and the parametric spline through the kept vertices strays at most deviation from the
  // chain (drawing units); both 0 when nothing was reduced.
  double reducedWithin = 0;
  double deviation = 0;
};

struct TChainSet {
  std::vector<TChain> chains;  // ordered by their first entity in the file
  double joinTol = 0;          // ends met within this (drawing units)
  double size = 0;             // the diagonal of the box around the ends of all lines and arcs
  int zeroLength = 0;          // lines without length and full circles left out
  int duplicates = 0;          // later copies left out
  int single = 0;              // lines and arcs that met no other (no chain)
  int branchPoints = 0;        // points where three or more ends meet
  int reduced = 0;             // chains reduced to kLastPointNo points or fewer
  int Points() const;          // points of all chains
};

// Joins JG's lines and arcs into chains; tol (drawing units, above 0) is how closely arcs are
// followed and how far a reduced chain may stray. Never throws (out of memory: no chains).
TChainSet BuildChains(const TJGdata& JG, double tol);

// The fewest vertices of the polyline p, first and last kept, such that every vertex dropped
// lies within tol of the kept segment spanning it. Positions into p, ascending.
std::vector<int> ReducePolyline(const std::vector<TPoint>& p, double tol);

// The largest distance between the polyline p and the cubic parametric spline through the
// vertices kept (positions into p, ascending, first and last included), both ways. The measure
// stops as soon as it exceeds stopAbove (and then returns a distance above it).
double SplineDeviation(const std::vector<TPoint>& p, const std::vector<int>& kept, double stopAbove = HUGE_VAL);

// The chain p reduced for a curve: at most `most` vertices, the fewest found through which the
// spline stays within tol of p (see the rules above). Sets c's points, reducedWithin and
// deviation.
void ReduceChain(const std::vector<TPoint>& p, int most, double tol, TChain& c);

}  // namespace kq73
