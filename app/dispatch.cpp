/*
 * Looks up a curve kind's drawing routine and caption in one constant table. A row's position is
 * its CrvMode, so rows cannot be reordered without changing what a mode number draws.
 */
#include "app/dispatch.hpp"

namespace kq73 {

namespace {

struct TCurveKind {
  std::u16string_view caption;
  TCurveRoutine routine;
};

// In CrvMode order: RadioButton1 .. RadioButton14.
constexpr TCurveKind kKinds[kCurveKindCount] = {
    {u"連続円弧（３点円弧の連続）", CrvArc3},
    {u"カーティシアンスプライン", CrvCardinal},
    {u"３次関数（※スムーズに接続されません）", CrvCubic},
    {u"ベジェ曲線（制御点１つ；2N+1点）", CrvBezier1},
    {u"ベジェ曲線（制御点２つ；3N+1点）", CrvBezier2},
    {u"ベジェ曲線（トータル）", CrvBezierTotal},
    {u"ベジェ曲線（制御点を補完）", CrvBezierFit},
    {u"３次Ｂスプライン曲線（制御点２つ）", CrvBSpline},
    {u"３次Ｂスプライン曲線２（上記と同じ）", CrvBSpline2},
    {u"３次Ｂスプライン曲線（制御点補完）", CrvBSplineFit},
    {u"ノンユニフォーム３次Ｂスプライン曲線（制御点補完）", CrvNUBSplineFit},
    {u"３次パラメトリックスプライン", CrvParaSpline},
    {u"３次リーゼンフェルトスプライン（制御点）", CrvRiesenfeld},
    {u"３次ＮＵＲＢＳ", CrvNurbs},
};

// Both look-ups test this before indexing kKinds: -1 or 14 gives nullptr or an empty caption.
bool InRange(int mode) { return mode >= 0 && mode < kCurveKindCount; }

}  // namespace

TCurveRoutine CurveRoutine(int mode) { return InRange(mode) ? kKinds[mode].routine : nullptr; }

std::u16string_view CurveCaption(int mode) { return InRange(mode) ? kKinds[mode].caption : std::u16string_view{}; }

}  // namespace kq73
