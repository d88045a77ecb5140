#!/usr/bin/env bash
# Draws every curve kind on the open and the closed figure of examples/pictures/ with
# kq73-batch --svg, into docs/kinds/ (the pictures the README shows), the README's example
# picture docs/example.svg, and the Japanese guide's pictures of a, the divisions and the
# NURBS grids and of point edits in docs/guide/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_tool.sh
build_tool kq73-batch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/kinds
for kind in $(seq 0 13); do
  for figure in open closed; do
    src=examples/pictures/JWC_TEMP.TXT
    [[ $figure == closed ]] && src=examples/pictures/closed.txt
    rm -rf "${work:?}"/*
    cp "$src" "$work/JWC_TEMP.TXT"
    "$build/tools/kq73-batch" --kind "$kind" --svg "docs/kinds/kind$(printf %02d "$kind")-$figure.svg" "$work"
  done
done
rm -rf "${work:?}"/*
cp examples/wave/JWC_TEMP.TXT "$work/"
"$build/tools/kq73-batch" --kind 1 --svg docs/example.svg "$work"
# The guide's pictures: the open figure of examples/pictures/ with one setting changed each.
mkdir -p docs/guide
guide() {
  local name=$1
  shift
  rm -rf "${work:?}"/*
  cp examples/pictures/JWC_TEMP.TXT "$work/"
  "$build/tools/kq73-batch" "$@" --svg "docs/guide/$name.svg" "$work"
}
for a in 0 0.5 1; do guide "a-$a" --kind 1 --a "$a"; done
for n in 2 7 20; do guide "n-$n" --kind 1 --n "$n"; done
guide points-moved --kind 1 --move-point 4=11000,6000
guide points-closed --kind 1 --close
guide nurbs-default --kind 13
guide nurbs-weight --kind 13 --weight 3=3
knots=(0 1 2 3 4 4 5 6 7 8 9)
knot_args=()
for j in "${!knots[@]}"; do knot_args+=(--knot "$j=${knots[j]}"); done
guide nurbs-knots --kind 13 "${knot_args[@]}"
# A range selection: the traced contour of examples/selection/ made one smooth curve (the
# selected lines drawn faint under it).
rm -rf "${work:?}"/*
cp examples/selection/JWC_TEMP.TXT "$work/"
"$build/tools/kq73-batch" --kind 11 --svg docs/guide/selection-contour.svg "$work"
# Reopening: a curve drawn from examples/pictures/, then turned by 30 degrees, scaled by 1.5
# and moved as Jw_cad would move it, selected and opened again (kind 5 stored since): it comes
# back with its own kind, a and divisions, and its points moved alike.
rm -rf "${work:?}"/*
cp examples/pictures/JWC_TEMP.TXT "$work/"
"$build/tools/kq73-batch" --kind 1 --a 0.3 --n 12 "$work" >/dev/null
{
  printf 'hq\r\nhk 0\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\nlw1\r\n#\r\n'
  tr -d '\r' <"$work/JWC_TEMP.TXT" | awk -v c="$(awk 'BEGIN { print cos(atan2(1, 1) / 1.5) }')" \
    -v s="$(awk 'BEGIN { print sin(atan2(1, 1) / 1.5) }')" '
    NF == 4 && $1 ~ /^-?[0-9]/ {
      printf " %.15g %.15g %.15g %.15g\r\n", 1.5 * (c * $1 - s * $2) + 4000, 1.5 * (s * $1 + c * $2) - 2000,
             1.5 * (c * $3 - s * $4) + 4000, 1.5 * (s * $3 + c * $4) - 2000
    }'
} >"$work/moved.txt"
mv "$work/moved.txt" "$work/JWC_TEMP.TXT"
"$build/tools/kq73-batch" --kind 5 --cancel "$work" >/dev/null
"$build/tools/kq73-batch" --svg docs/guide/selection-reopen.svg "$work"
echo "pictures in docs/kinds/, docs/guide/ and docs/example.svg"
