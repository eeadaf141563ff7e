#!/usr/bin/env bash
# Measures scnplay against native peers that draw the same command files
# with their own calls, all reading them with one shared C reader
# (bench/peers/): cairo's C API, libgd, AGG, and Skia through node's
# @napi-rs/canvas where node is present and the package installs. Prints each
# figure against its target with PASS or MISS:
#   - the whole process, save included, against the best peer (>= 5x);
#   - drawing alone against the best peer (>= 3x; >= 5x on text, arcs, wide
#     lines and ellipses);
#   - the whole process with everything pinned to one core (text >= 3x
#     cairo; no workload behind any peer);
#   - the 151,606-point dotted drawpoly at width 40 within 3x its solid twin,
#     and the width-2 sectors within 3x their width-1 twin (scnplay alone);
#   - scnplay's PNG files no larger than any peer's, at every canvas size.
# Every command of a pass is timed once a round, all of them in turn
# (bench/peers/rounds.py), the figures are medians, and each peer's picture
# is checked against scnplay's (bench/peers/peer_overlap.c) so that none is
# timed while skipping work.
#   bench/native_peers.sh [BUILD_DIR]   (default build/bench, Release, with
#                                        scnplay, scn_workload, scn_gencmds and
#                                        the scn_peer_* programs built there)
# NATIVE_ROUNDS sets the rounds of the 1024 x 768 workloads (default 2),
# NATIVE_BIG_ROUNDS those of the 8192 and 16384 canvases (default 1; 0 leaves
# them out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
"$root/scripts/setup" peers

python=/usr/bin/python3
scnplay=$build/viewer/scnplay
workload=$build/bench/scn_workload
gencmds=$build/bench/scn_gencmds
peers=$build/bench/peers
rounds=${NATIVE_ROUNDS:-2}
big_rounds=${NATIVE_BIG_ROUNDS:-1}
for program in "$scnplay" "$workload" "$gencmds" "$peers/scn_peer_overlap"; do
  [ -x "$program" ] || { echo "native peers: $program is not built (run scripts/bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/scratch"
# scnplay remembers font lookups in the cache folder: this run's own, made
# here, as the viewer makes only its own scnplay folder inside it.
export XDG_CACHE_HOME=$work/cache
mkdir "$XDG_CACHE_HOME"

# ------------------------------------------------------------ the programs
printf 'ours\t%s\n' "$scnplay" >"$work/programs.tsv"
for peer in cairo gd agg; do
  if [ -x "$peers/scn_peer_$peer" ]; then
    printf '%s\t%s\n' "$peer" "$peers/scn_peer_$peer" >>"$work/programs.tsv"
  else
    echo "native peers: $peer skipped: scn_peer_$peer is not built (its library was not found when configuring)"
  fi
done
# Skia: @napi-rs/canvas, installed beside the build (never in the tree).
node=$(command -v node || true)
modules=$build/peer-node
if [ -z "$node" ] || ! command -v npm >/dev/null; then
  echo "native peers: Skia skipped: node or npm is not installed"
else
  if [ ! -d "$modules/node_modules/@napi-rs/canvas" ]; then
    mkdir -p "$modules"
    npm install --prefix "$modules" --no-save --no-audit --no-fund --silent @napi-rs/canvas@1 >"$work/npm.log" 2>&1 ||
      { echo "native peers: @napi-rs/canvas would not install; Skia skipped:"; tail -n 3 "$work/npm.log"; }
  fi
  export NODE_PATH=$modules/node_modules
  if "$node" -e 'require("@napi-rs/canvas")' 2>/dev/null && [ -x "$peers/scn_peer_faces" ]; then
    "$peers/scn_peer_faces" >"$work/faces.tsv"
    printf 'skia\t%s\t%s\t--faces\t%s\n' "$node" "$root/bench/peers/peer_skia.js" "$work/faces.tsv" \
      >>"$work/programs.tsv"
  else
    echo "native peers: Skia skipped: @napi-rs/canvas does not load under $node"
  fi
fi
[ "$(wc -l <"$work/programs.tsv")" -gt 1 ] || { echo "native peers: no peer is built; nothing to compare" >&2; exit 1; }
echo "native peers: $(cut -f1 "$work/programs.tsv" | tr '\n' ' ')"

# ------------------------------------------------------------ the workloads
# NAME|LABEL|SIZE|how it is made (saveimg NAME.png at its end).
entries=(
  "text|10k mixed-CJK text lines|1024x768|$workload text 10000"
  "thin-arcs|100k thin arcs|1024x768|$workload thin-arcs 100000"
  "wide-arcs|100k wide arcs|1024x768|$workload wide-arcs 100000"
  "wide-lines|100k long wide lines|1024x768|$workload wide-lines 100000"
  "ellipses|100k filled ellipses|1024x768|$workload ellipses 100000"
  "plot|100k short lines and circles (plot mix)|1024x768|$gencmds 100000 1024 768 palette"
  "sectors|100k sectors and pie slices|1024x768|$workload sectors 100000"
  "polygons|100k filled polygons|1024x768|$workload polygons 100000"
  "rectangles|100k rectangles and bars|1024x768|$workload rectangles 100000"
  "dashes|100k dashed and dotted lines|1024x768|$workload dashes 100000"
  "short-lines|10^6 short lines|1024x768|$workload short-lines 1000000"
  "canvas-8192|8192x8192, big shapes and fills|8192x8192|$workload canvas-8192 200"
  "canvas-16384|16384x16384, big shapes and fills|16384x16384|$workload canvas-16384 200"
  "start-up|start-up: initgraph and saveimg|1024x768|"
)
: >"$work/workloads.tsv"
small=()
big=()
for entry in "${entries[@]}"; do
  IFS='|' read -r name label size command <<<"$entry"
  [ "$size" != 1024x768 ] && [ "$big_rounds" = 0 ] && continue
  if [ -n "$command" ]; then
    $command "$name.png" >"$work/files/$name.txt"
  else
    printf 'initgraph 1024 768\nsaveimg %s.png\n' "$name" >"$work/files/$name.txt"
  fi
  grep -a -v '^saveimg ' "$work/files/$name.txt" >"$work/files/$name-draw.txt" || true
  printf '%s\t%s\t%s\n' "$name" "$label" "$size" >>"$work/workloads.tsv"
  case $size in 1024x768) small+=("$name:$rounds") ;; *) big+=("$name:$big_rounds") ;; esac
done
# The hostile pairs, scnplay alone.
"$workload" dotted-poly 151606 x.png >"$work/files/dotted-poly-draw.txt"
"$workload" solid-poly 151606 x.png >"$work/files/solid-poly-draw.txt"
"$workload" wide-sectors 2000 x.png >"$work/files/wide-sectors-draw.txt"
"$workload" thin-sectors 2000 x.png >"$work/files/thin-sectors-draw.txt"
sed -i '/^saveimg /d' "$work/files/"{dotted,solid}-poly-draw.txt "$work/files/"{wide,thin}-sectors-draw.txt

# The font memo filled before anything is timed, as on any run but the first.
(cd "$work/scratch" && "$scnplay" "$work/files/text-draw.txt" 2>/dev/null)

timed() {  # MODE [taskset -c N]: one pass of rounds.py over every workload
  local mode=$1
  shift
  local list=("${small[@]}" "${big[@]}")
  [ "$mode" = hostile ] && list=("dotted-poly:$rounds" "solid-poly:$rounds" "wide-sectors:$rounds" "thin-sectors:$rounds")
  "$python" "$root/bench/peers/compare.py" plan "$mode" "$work" "$work/plan-$mode.json" "${list[@]}"
  "$@" "$python" "$root/bench/peers/rounds.py" "$work/plan-$mode.json" "$work/times-$mode.json" ||
    { echo "native peers: the $mode pass failed" >&2; exit 1; }
}

echo "== native peers: timing (rounds: $rounds, big canvases $big_rounds)"
timed whole

# ------------------------------------------- each peer drew what ours drew
# Of the pixels either picture paints, the share both paint and the share
# whose colours agree. Thin one-pixel lines land a pixel apart from one
# rasterizer to the next, and overdrawn a hundred thousand times their
# colours agree less; text is anti-aliased by each its own way.
least_overlap() {  # NAME: "PAINTED AGREED"
  case $1 in
    thin-arcs | plot | short-lines | dashes) echo "0.80 0.10" ;;
    text) echo "0.90 0.30" ;;
    *) echo "0.85 0.50" ;;
  esac
}
echo "== native peers: each peer's picture against scnplay's (painted in both, colours agreeing)"
failed=0
while IFS=$'\t' read -r name _ _; do
  read -r painted agreed <<<"$(least_overlap "$name")"
  # The start-up file saves the new canvas, black.
  background=0xFCFCFC
  [ "$name" = start-up ] && background=0x000000
  line="  $name:"
  while IFS=$'\t' read -r program _; do
    [ "$program" = ours ] && continue
    if figures=$("$peers/scn_peer_overlap" "$work/pictures/ours/$name.png" "$work/pictures/$program/$name.png" \
                 "$background" "$painted" "$agreed" 2>"$work/overlap.log"); then
      line+=" $program ${figures/painted /}"
    else
      cat "$work/overlap.log" >&2
      failed=1
    fi
  done <"$work/programs.tsv"
  echo "$line"
done <"$work/workloads.tsv"
[ "$failed" = 0 ] || { echo "native peers: a peer's picture does not match scnplay's; its times mean nothing" >&2; exit 1; }

timed draw
cpu=$("$python" -c 'import os; print(max(os.sched_getaffinity(0)))')
timed pinned taskset -c "$cpu"
timed hostile

"$python" "$root/bench/peers/compare.py" report "$work"
echo "== native peers: the table (docs/performance.md keeps one)"
cat "$work/table.md"
cp "$work/table.md" "$build/native_peers.md"
