// One row per curve kind (CrvMode 0..13) holding every fact about the kind that the dialog,
// the run check, the status line, the preview, kq73-batch's help and the documentation show.
// A change of one kind's fact is one edit here; a test compares the documentation's kinds
// table with these rows, and another runs each routine against its minimum point counts.
#pragma once

#include <string_view>

#include "curves/curves.hpp"
#include "curves/draw_curve.hpp"

namespace kq73 {

struct TCurveKind {
  std::u16string_view caption;  // the caption of the kind's radio button
  const wchar_t* wideCaption;   // the same caption as a wide literal, for the Win32 controls
  std::string_view name;        // a short English name (kq73-batch's help, the documentation)
  TCurveRoutine routine;        // the routine of curves/ that draws it
  int pointsOpen;               // points 1..N an open figure needs before anything is drawn
  int pointsClosed;             // the same for a closed figure (its last point repeats point 1)
  bool readsA;                  // reads the constant a (Edit1)
  bool readsDivisions;          // reads the divisions per span (Edit2)
  bool readsGrids;              // reads the knot and weight grids
  bool closesFigure;            // draws a closed figure as one closed curve
  bool controlPolygon;          // its points are control points, joined by a polygon in the preview
  int pieceGroup;               // pieces of 1 + pieceGroup points sharing end points (0: one curve)
  bool drawsArcs;               // draws arcs, which never join a polyline block
};

// A caption written once, as UTF-16 text and as a wide literal (UTF-16 on Windows).
#define KQ73_CAPTION(text) u"" text, L"" text

// Number of curve kinds (CrvMode 0 .. kCurveKindCount - 1).
inline constexpr int kCurveKindCount = 14;

// In CrvMode order: RadioButton1 .. RadioButton14. A closed figure of two points is one point
// given twice, so every kind needs at least three points for a closed figure.
inline constexpr TCurveKind kCurveKinds[kCurveKindCount] = {
    // caption, name, routine, points open/closed, reads a/divisions/grids, closes figure,
    // control polygon, piece group, draws arcs
    {KQ73_CAPTION("連続円弧（３点円弧の連続）"), "continuous three-point arcs", CrvArc3,
     3, 4, false, false, false, false, false, 0, true},
    {KQ73_CAPTION("カーティシアンスプライン"), "cardinal spline", CrvCardinal,
     2, 3, true, true, false, true, false, 0, false},
    {KQ73_CAPTION("３次関数（※スムーズに接続されません）"), "piecewise cubic functions", CrvCubic,
     2, 3, false, true, false, true, false, 0, false},
    {KQ73_CAPTION("ベジェ曲線（制御点１つ；2N+1点）"), "Bezier, one control point per piece", CrvBezier1,
     3, 3, false, true, false, false, true, 2, false},
    {KQ73_CAPTION("ベジェ曲線（制御点２つ；3N+1点）"), "Bezier, two control points per piece", CrvBezier2,
     4, 4, false, true, false, false, true, 3, false},
    {KQ73_CAPTION("ベジェ曲線（トータル）"), "one Bezier curve over all points", CrvBezierTotal,
     2, 3, false, true, false, false, true, 0, false},
    {KQ73_CAPTION("ベジェ曲線（制御点を補完）"), "Bezier spline through the points", CrvBezierFit,
     2, 3, false, true, false, true, false, 0, false},
    {KQ73_CAPTION("３次Ｂスプライン曲線（制御点２つ）"), "uniform cubic B-spline (windows)", CrvBSpline,
     4, 4, false, true, false, true, true, 0, false},
    {KQ73_CAPTION("３次Ｂスプライン曲線２（上記と同じ）"), "uniform cubic B-spline (spans)", CrvBSpline2,
     2, 3, false, true, false, true, true, 0, false},
    {KQ73_CAPTION("３次Ｂスプライン曲線（制御点補完）"), "uniform cubic B-spline through the points",
     CrvBSplineFit, 2, 3, false, true, false, true, false, 0, false},
    {KQ73_CAPTION("ノンユニフォーム３次Ｂスプライン曲線（制御点補完）"),
     "chord-length cubic B-spline through the points", CrvNUBSplineFit,
     2, 3, false, true, false, true, false, 0, false},
    {KQ73_CAPTION("３次パラメトリックスプライン"), "cubic parametric spline", CrvParaSpline,
     2, 3, false, true, false, true, false, 0, false},
    {KQ73_CAPTION("３次リーゼンフェルトスプライン（制御点）"), "cubic Riesenfeld spline", CrvRiesenfeld,
     2, 3, false, true, false, true, true, 0, false},
    {KQ73_CAPTION("３次ＮＵＲＢＳ"), "cubic NURBS", CrvNurbs,
     3, 3, false, true, true, true, true, 0, false},
};

#undef KQ73_CAPTION

// Kinds that other parts of the program name, by their CrvMode.
inline constexpr int kArcKind = 0, kCardinalKind = 1, kBezier1Kind = 3, kBezier2Kind = 4, kBezierTotalKind = 5,
                     kBSplineKind = 7, kBSpline2Kind = 8, kBSplineFitKind = 9, kParaSplineKind = 11,
                     kRiesenfeldKind = 12, kNurbsKind = 13;

inline constexpr bool IsCurveKind(int mode) { return mode >= 0 && mode < kCurveKindCount; }

// The row of kind mode, or nullptr when mode is outside 0..13.
inline constexpr const TCurveKind* FindCurveKind(int mode) { return IsCurveKind(mode) ? &kCurveKinds[mode] : nullptr; }

// The points kind mode needs before it draws anything (0 for a mode outside 0..13).
inline constexpr int PointsNeeded(int mode, bool closed) {
  return IsCurveKind(mode) ? (closed ? kCurveKinds[mode].pointsClosed : kCurveKinds[mode].pointsOpen) : 0;
}

// The routine of kind mode, or nullptr when mode is outside 0..13.
inline constexpr TCurveRoutine CurveRoutine(int mode) { return IsCurveKind(mode) ? kCurveKinds[mode].routine : nullptr; }

// The kind whose row draws with routine, or -1 for a routine no row names.
inline constexpr int KindOfRoutine(TCurveRoutine routine) {
  for (int k = 0; k < kCurveKindCount; ++k)
    if (kCurveKinds[k].routine == routine) return k;
  return -1;
}

// The caption of kind mode's radio button, or an empty text when mode is outside 0..13.
inline constexpr std::u16string_view CurveCaption(int mode) {
  return IsCurveKind(mode) ? kCurveKinds[mode].caption : std::u16string_view{};
}

}  // namespace kq73
