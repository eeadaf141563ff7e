#!/usr/bin/env bash
# Measures hc27dem and scnplay against their peers on this machine, in this
# run, and prints each figure against its target with PASS or MISS:
#   - the whole run of hc27dem (which runs scnplay) against ImageMagick's
#     `convert -draw` of the same scene translated to MVG;
#   - scnplay replaying a 100,000-command file against Pillow's ImageDraw
#     replaying the same file, one call per line;
#   - scnplay's peak memory on 100,000 and 1,000,000 commands;
#   - the size of the heart PNG against `optipng -o7` of the same picture;
#   - the 100,000-command noise picture's save on one CPU and its size, and
#     its whole replay against Pillow's; the heart run against hc27dem with
#     a viewer that does nothing; the viewer's processor time on the heart
#     against its wall time.
#   bench/peers.sh [BUILD_DIR]   (default build/bench: hc27dem, scnplay,
#                                 scn_gencmds and scn_bench must be built
#                                 there, Release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)

# --------------------------------------------------------------- the peers
"$root/scripts/setup" peers
# Debian's own programs by full path: a stand-in earlier on PATH, or a Python
# without Pillow, would measure the wrong thing.
convert=/usr/bin/convert
python=/usr/bin/python3
gnutime=/usr/bin/time

hc27dem=$build/heartplot/hc27dem
scnplay=$build/viewer/scnplay
gencmds=$build/bench/scn_gencmds
for program in "$hc27dem" "$scnplay" "$gencmds"; do
  [ -x "$program" ] || { echo "peers: $program is not built (run scripts/bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/peer"
# scnplay remembers font lookups in the cache folder; a folder of this run's
# own keeps the user's untouched and lets the first run be timed too.
export XDG_CACHE_HOME=$work/cache

# mean_seconds NAME COMMAND: hyperfine's mean wall time of COMMAND, run by sh
# (whose own start-up hyperfine measures and takes off).
mean_seconds() {
  if ! hyperfine --style none --warmup 2 --min-runs 10 --export-json "$work/$1.json" "$2" \
       >"$work/$1.log" 2>&1; then
    echo "peers: timing failed: $2" >&2
    cat "$work/$1.log" >&2
    exit 1
  fi
  "$python" -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' \
    "$work/$1.json"
}
ms() { "$python" -c 'import sys; print("%.1f ms" % (float(sys.argv[1]) * 1000))' "$1"; }
# verdict VALUE OP LIMIT: PASS when VALUE OP LIMIT holds (OP is >= or <=).
verdict() {
  "$python" -c 'import sys; v, op, t = float(sys.argv[1]), sys.argv[2], float(sys.argv[3]);
print("PASS" if (v >= t if op == ">=" else v <= t) else "MISS")' "$1" "$2" "$3"
}
ratio() { "$python" -c 'import sys; print("%.1f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }
missed=0
report() {  # label, figures, verdict
  printf '%-34s %-52s %s\n' "$1" "$2" "$3"
  [ "$3" = PASS ] || missed=$((missed + 1))
}

echo "== peers: same machine, same run"

# ------------------------------------------------ whole run vs convert -draw
# hc27dem writes hc27dem.txt, runs "scnplay hc27dem.txt" through sh, and the
# viewer writes hc27dem.png: the whole process tree is timed.
(cd "$work/ours" && PATH="$build/viewer:$PATH" "$hc27dem" >/dev/null)
heart_txt=$work/ours/hc27dem.txt
heart_png=$work/ours/hc27dem.png
[ -s "$heart_png" ] || { echo "peers: the heart run wrote no hc27dem.png" >&2; exit 1; }
"$python" "$root/bench/scn_to_mvg.py" "$heart_txt" >"$work/heart.mvg"
export SCENE_SIZE SCENE_MVG
SCENE_SIZE=$(head -n 1 "$work/heart.mvg")
SCENE_MVG=$(tail -n +2 "$work/heart.mvg")
ours=$(PATH="$build/viewer:$PATH" mean_seconds heart-ours "cd '$work/ours' && '$hc27dem'")
peer=$(mean_seconds heart-peer \
  "cd '$work/peer' && $convert -size \"\$SCENE_SIZE\" xc:black -draw \"\$SCENE_MVG\" heart.png")
[ -s "$work/peer/heart.png" ] || { echo "peers: convert drew no picture" >&2; exit 1; }
r=$(ratio "$peer" "$ours")
report "whole run vs convert -draw" "$(ms "$ours") vs $(ms "$peer"): ${r}x faster (need >= 15x)" \
  "$(verdict "$r" '>=' 15)"
# For the record, not a target: a run whose fonts are not remembered yet (the
# first one, or one after fontconfig's configuration changed) asks fontconfig.
cold=$(hyperfine --style none --warmup 2 --min-runs 10 --prepare "rm -rf '$XDG_CACHE_HOME'" \
         --export-json "$work/heart-cold.json" "cd '$work/ours' && PATH='$build/viewer:$PATH' '$hc27dem'" \
         >"$work/heart-cold.log" 2>&1 &&
       "$python" -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' \
         "$work/heart-cold.json") || { cat "$work/heart-cold.log" >&2; exit 1; }
printf '%-34s %s\n' "  the same, fonts not remembered" "$(ms "$cold"): $(ratio "$peer" "$cold")x faster (not a target)"

# ------------------------------------------ 100k-command replay vs Pillow
"$gencmds" 100000 >"$work/c100k.txt"
"$gencmds" 1000000 >"$work/c1m.txt"
ours=$(mean_seconds replay-ours "cd '$work/ours' && '$scnplay' '$work/c100k.txt'")
peer=$(mean_seconds replay-peer "cd '$work/peer' && $python '$root/bench/pil_replay.py' '$work/c100k.txt'")
r=$(ratio "$peer" "$ours")
report "100k replay vs Pillow ImageDraw" "$(ms "$ours") vs $(ms "$peer"): ${r}x faster (need >= 20x)" \
  "$(verdict "$r" '>=' 20)"

# ---------------------------------------------------------- peak memory
# Max RSS in KiB: the program alone (--version), then a replay of 100k and
# of 1M commands. Allowed: the program alone + the 1024 x 768 canvas + 16 MiB.
peak_kib() { (cd "$work/ours" && "$gnutime" -f %M -o "$work/rss" "$@" >/dev/null) && cat "$work/rss"; }
alone=$(peak_kib "$scnplay" --version)
small=$(peak_kib "$scnplay" "$work/c100k.txt")
large=$(peak_kib "$scnplay" "$work/c1m.txt")
limit=$((alone + 1024 * 768 * 4 / 1024 + 16 * 1024))
worst=$((small > large ? small : large))
report "peak memory, 100k vs 1M commands" \
  "$((small / 1024)) vs $((large / 1024)) MiB (alone $((alone / 1024)), limit $((limit / 1024)) MiB)" \
  "$(verdict "$worst" '<=' "$limit")"

# ------------------------------------------------- heart PNG vs optipng -o7
cp "$heart_png" "$work/optimised.png"
optipng -quiet -o7 "$work/optimised.png"
size_ours=$(stat -c %s "$heart_png")
size_opt=$(stat -c %s "$work/optimised.png")
r=$("$python" -c 'import sys; print("%.3f" % (int(sys.argv[1]) / int(sys.argv[2])))' "$size_ours" "$size_opt")
report "heart PNG vs optipng -o7" "$size_ours vs $size_opt bytes: ${r}x (need <= 1.10x)" \
  "$(verdict "$r" '<=' 1.10)"

# ==================================================================
# PNG on busy pictures, threads, and the heart run against its floor.
# Each figure is taken in rounds, the commands in turn within each, and
# given as the median of all runs with the quartiles around it.
# ==================================================================
bench=$build/bench/scn_bench
[ -x "$bench" ] || { echo "peers: $bench is not built (run scripts/bench)" >&2; exit 1; }
rounds=5
# runs_in_rounds NAME RUNS CMD...: $rounds rounds of hyperfine over the
# commands in turn, RUNS runs each, each run through sh (whose start-up
# hyperfine takes off); the JSON of round r in $work/NAME-r.json.
runs_in_rounds() {
  local name=$1 runs=$2 r
  shift 2
  for r in $(seq "$rounds"); do
    if ! hyperfine --style none --warmup 2 --runs "$runs" --export-json "$work/$name-$r.json" "$@" \
         >"$work/$name.log" 2>&1; then
      echo "peers: timing failed: $*" >&2
      cat "$work/$name.log" >&2
      exit 1
    fi
  done
}
# figure NAME INDEX KEY: over every round of NAME, command INDEX: KEY is
# median (seconds), spread ("q1-q3 ms") or cpu (mean user + system over
# mean wall).
figure() {
  "$python" - "$work" "$1" "$rounds" "$2" "$3" <<'PY'
import json, statistics, sys
work, name, rounds, index, key = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
results = [json.load(open(f"{work}/{name}-{r}.json"))["results"][index] for r in range(1, rounds + 1)]
times = sorted(t for res in results for t in res["times"])
if key == "median":
    print(statistics.median(times))
elif key == "spread":
    q = statistics.quantiles(times, n=4)
    print("%.1f-%.1f ms" % (q[0] * 1000, q[2] * 1000))
else:
    cpu = sum(res["user"] + res["system"] for res in results) / len(results)
    print(cpu / (sum(res["mean"] for res in results) / len(results)))
PY
}
ratio2() { "$python" -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }

echo "== PNG on busy pictures, threads, the heart's floor (medians of $rounds rounds; quartiles)"

# The 100,000-command noise picture (scn_gencmds 100000: short lines and
# circles in 16 colours, 1024 x 768): its save in the process, as the viewer
# saves it, pinned to one CPU (so with one thread), and its size.
cpu=$("$python" -c 'import os; print(max(os.sched_getaffinity(0)))')
taskset -c "$cpu" "$bench" --benchmark_filter='^BM_PngSaveNoise/' --benchmark_repetitions=20 \
  --benchmark_format=json >"$work/save.json" 2>"$work/save.log" || { cat "$work/save.log" >&2; exit 1; }
read -r save_ms save_spread < <("$python" - "$work/save.json" <<'PY'
import json, statistics, sys
runs = [b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
q = statistics.quantiles(runs, n=4)
print("%.2f" % statistics.median(runs), "%.1f-%.1f" % (q[0], q[2]))
PY
)
report "noise picture's save on one CPU" "$save_ms ms ($save_spread ms; need <= 15 ms)" "$(verdict "$save_ms" '<=' 15)"
(cd "$work/ours" && "$scnplay" "$work/c100k.txt")
noise_size=$(stat -c %s "$work/ours/bench.png")
report "noise picture's size" "$noise_size bytes (need <= 379653, the size before)" \
  "$(verdict "$noise_size" '<=' 379653)"

# The same file's whole replay against Pillow's.
runs_in_rounds noise 4 "cd '$work/ours' && '$scnplay' '$work/c100k.txt'" \
  "cd '$work/peer' && $python '$root/bench/pil_replay.py' '$work/c100k.txt'"
r=$(ratio "$(figure noise 1 median)" "$(figure noise 0 median)")
report "noise replay vs Pillow" "$(ms "$(figure noise 0 median)") ($(figure noise 0 spread)) vs \
$(ms "$(figure noise 1 median)"): ${r}x (need >= 25x)" "$(verdict "$r" '>=' 25)"

# The whole heart run against its floor: hc27dem with a viewer that does
# nothing (an empty main, first on PATH), in the same rounds.
mkdir -p "$work/null"
printf 'int main() { return 0; }\n' | c++ -O2 -x c++ - -o "$work/null/scnplay"
runs_in_rounds floor 20 "cd '$work/ours' && PATH='$work/null:$PATH' '$hc27dem'" \
  "cd '$work/ours' && PATH='$build/viewer:$PATH' '$hc27dem'"
r=$(ratio2 "$(figure floor 1 median)" "$(figure floor 0 median)")
report "heart run vs its floor" "$(ms "$(figure floor 1 median)") ($(figure floor 1 spread)) vs \
$(ms "$(figure floor 0 median)") ($(figure floor 0 spread)): ${r}x (need <= 1.5x)" "$(verdict "$r" '<=' 1.5)"

# The viewer's processor time on the heart against its wall time (through
# sh: hyperfine takes the shell's own time off both).
runs_in_rounds heartcpu 20 "cd '$work/ours' && '$scnplay' hc27dem.txt"
r=$(ratio2 "$(figure heartcpu 0 cpu)" 1)
report "heart's CPU time vs wall time" "user + system ${r}x of $(ms "$(figure heartcpu 0 median)") wall (need <= 1.2x)" \
  "$(verdict "$r" '<=' 1.2)"

echo "peers: $((9 - missed)) of 9 targets met"
