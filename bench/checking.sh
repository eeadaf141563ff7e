#!/usr/bin/env bash
# Measures scnplay as a checker of drawings, and prints each figure against its target with PASS or MISS:
#   - 200 generated student files (bench/genstudents.cpp: a few dozen shapes,
#     fills and a label each, saving plot.png beside it) in one run on all
#     cores, against `xargs -P` over one run a file on the same cores (>= 3x)
#     and against a shell loop of one run a file (>= 15x);
#   - --compare of two 100,000-command files of the same drawing, one line
#     moved, against replaying both (<= 3x), and that the moved line is named.
#   bench/checking.sh [BUILD_DIR]   (default build/bench, Release: scnplay,
#                                    scn_gencmds and scn_genstudents built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
scnplay=$build/viewer/scnplay
gencmds=$build/bench/scn_gencmds
students=$build/bench/scn_genstudents
for program in "$scnplay" "$gencmds" "$students"; do
  [ -x "$program" ] || { echo "checking: $program is not built (run scripts/bench)" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "checking: hyperfine is missing: scripts/setup peers installs it" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The font memo in a cache folder of this run's own, made here: scnplay
# makes only its own folder inside one.
export XDG_CACHE_HOME=$work/cache
mkdir "$XDG_CACHE_HOME"
cores=$(nproc)
missed=0

# mean NAME COMMAND [RUNS]: hyperfine's mean wall time of COMMAND (run by sh, whose start is taken off).
mean() {
  hyperfine --style none --warmup 1 --min-runs "${3:-10}" --export-json "$work/$1.json" "$2" >"$work/$1.log" 2>&1 ||
    { echo "checking: timing failed: $2" >&2; cat "$work/$1.log" >&2; exit 1; }
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/$1.json"
}

# verdict VALUE OP LIMIT
verdict() {
  python3 -c 'import sys; v, op, t = float(sys.argv[1]), sys.argv[2], float(sys.argv[3])
print("PASS" if (v >= t if op == ">=" else v <= t) else "MISS")' "$1" "$2" "$3"
}

# report WHAT FIGURE VERDICT TARGET
report() {
  printf '%-72s %-34s %s (%s)\n' "$1" "$2" "$3" "$4"
  [ "$3" = PASS ] || missed=$((missed + 1))
}

ratio() { python3 -c 'import sys; print(f"{float(sys.argv[1]) / float(sys.argv[2]):.1f}")' "$1" "$2"; }
ms() { python3 -c 'import sys; print(f"{float(sys.argv[1]) * 1000:.1f}")' "$1"; }

echo "== checking: 200 student files, $cores cores"
"$students" "$work/class" 200
cd "$work/class"
"$scnplay" --beside s*/plot.txt >/dev/null  # the font memo made
one=$(mean one "'$scnplay' --beside s*/plot.txt >/dev/null")
pooled=$(mean xargs "ls -d s*/plot.txt | xargs -P$cores -n1 '$scnplay' --beside")
loop=$(mean loop "for f in s*/plot.txt; do '$scnplay' --beside \"\$f\"; done" 3)
versus_xargs=$(ratio "$pooled" "$one")
versus_loop=$(ratio "$loop" "$one")
report "one run of 200 files against xargs -P$cores of one run each" \
  "$(ms "$one") ms against $(ms "$pooled") ms: ${versus_xargs}x" "$(verdict "$versus_xargs" '>=' 3)" ">= 3x"
report "the same against a shell loop of one run each" \
  "$(ms "$one") ms against $(ms "$loop") ms: ${versus_loop}x" "$(verdict "$versus_loop" '>=' 15)" ">= 15x"

echo "== checking: --compare of 100,000 commands, one line moved"
cd "$work"
"$gencmds" 100000 1024 768 palette a.png >a.txt
# Line 50,000 moved to after line 80,000: the same drawing, the order changed.
awk 'NR == 50000 { held = $0; next } { print } NR == 80000 { print held }' a.txt | sed 's/^saveimg a.png$/saveimg b.png/' >b.txt
moved=$(sed -n 50000p a.txt)
both=$(mean both "'$scnplay' a.txt && '$scnplay' b.txt")
compared=$(mean compare "'$scnplay' --compare a.txt b.txt >/dev/null; [ \$? -le 1 ]")
times=$(ratio "$compared" "$both")
report "--compare against replaying both" "$(ms "$compared") ms against $(ms "$both") ms: ${times}x" \
  "$(verdict "$times" '<=' 3)" "<= 3x"
named=MISS
"$scnplay" --compare a.txt b.txt >compare.out || true
grep -qF "b.txt:80000: $moved:" compare.out && named=PASS
report "the moved line named (b.txt:80000: $moved)" "$(sed -n 2p compare.out | cut -c1-60)..." "$named" "named"
[ "$missed" -eq 0 ] || echo "checking: $missed figure(s) missed their targets"
