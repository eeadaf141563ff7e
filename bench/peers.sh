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
#     a viewer that does nothing, and the bound (hc27dem with a viewer that
#     does only what none can skip); the viewer's processor time on the
#     heart against its wall time;
#   - text, arcs, wide lines and filled ellipses against pycairo replaying
#     the same files (bench/cairo_replay.py), all taken in turn in one run;
#   - animations against numbered PNGs + ImageMagick's GIF and Pillow's APNG
#     (bench/animation.sh);
#   - every workload against the native peers (cairo, libgd, AGG, Skia):
#     bench/native_peers.sh, run last.
#   bench/peers.sh [BUILD_DIR]   (default build/bench: hc27dem, scnplay,
#                                 scn_gencmds, scn_bench, scn_workload and
#                                 scn_least_viewer must be built there, Release)
# PEER_ROUNDS sets the rounds of the pycairo comparison (default 10).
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
workload=$build/bench/scn_workload
least=$build/bench/scn_least_viewer
for program in "$hc27dem" "$scnplay" "$gencmds" "$workload" "$least"; do
  [ -x "$program" ] || { echo "peers: $program is not built (run scripts/bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/peer"
# scnplay remembers font lookups in the cache folder; a folder of this run's
# own keeps the user's untouched and lets the first run be timed too. It
# is made here: the viewer makes only its own scnplay folder inside it.
export XDG_CACHE_HOME=$work/cache
mkdir "$XDG_CACHE_HOME"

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
targets=0
report() {  # label, figures, verdict
  printf '%-34s %-52s %s\n' "$1" "$2" "$3"
  targets=$((targets + 1))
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
cold=$(hyperfine --style none --warmup 2 --min-runs 10 --prepare "rm -rf '$XDG_CACHE_HOME/scnplay'" \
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
# nothing (an empty main, first on PATH), in the same rounds. A third
# command shows the bound: hc27dem with the least viewer (least_viewer.cpp),
# which does only what no viewer of the heart can skip and writes the
# picture the real one made; no viewer under the same rules comes closer.
mkdir -p "$work/null" "$work/least"
printf 'int main() { return 0; }\n' | c++ -O2 -x c++ - -o "$work/null/scnplay"
cp "$least" "$work/least/scnplay"
runs_in_rounds floor 20 "cd '$work/ours' && PATH='$work/null:$PATH' '$hc27dem'" \
  "cd '$work/ours' && PATH='$build/viewer:$PATH' '$hc27dem'" \
  "cd '$work/ours' && PATH='$work/least:$PATH' '$hc27dem'"
r=$(ratio2 "$(figure floor 1 median)" "$(figure floor 0 median)")
report "heart run vs its floor" "$(ms "$(figure floor 1 median)") ($(figure floor 1 spread)) vs \
$(ms "$(figure floor 0 median)") ($(figure floor 0 spread)): ${r}x (need <= 1.5x)" "$(verdict "$r" '<=' 1.5)"
bound=$(ratio2 "$(figure floor 2 median)" "$(figure floor 0 median)")
printf '%-34s %s\n' "  the bound: the least viewer" "$(ms "$(figure floor 2 median)") ($(figure floor 2 spread)): ${bound}x its floor"

# The viewer's processor time on the heart against its wall time (through
# sh: hyperfine takes the shell's own time off both).
runs_in_rounds heartcpu 20 "cd '$work/ours' && '$scnplay' hc27dem.txt"
r=$(ratio2 "$(figure heartcpu 0 cpu)" 1)
report "heart's CPU time vs wall time" "user + system ${r}x of $(ms "$(figure heartcpu 0 median)") wall (need <= 1.2x)" \
  "$(verdict "$r" '<=' 1.2)"


# ================================================ workloads against pycairo
# Text, arcs, wide lines and filled ellipses (scn_workload), each replayed by
# scnplay and by pycairo with the same pixel rules: shapes without
# anti-aliasing on pixel centres, text with grey anti-aliasing and light
# hinting, from the font files fontconfig gives the viewer. Every command is
# timed once a round, all of them in turn (bench/interleaved.py), and the
# ratio is of the medians; the spread is the interquartile range.
cairo_rounds=${PEER_ROUNDS:-10}
cairo_workloads=("text 10000" "text 100000" "thin-arcs 100000" "wide-arcs 100000" "wide-lines 100000"
                 "ellipses 100000" "gb2312 10000")
mkdir -p "$work/cairo"
for spec in "${cairo_workloads[@]}"; do
  set -- $spec
  "$workload" "$1" "$2" "$1.png" >"$work/$1-$2.txt"
done

# cairo would draw the embedded bitmaps of a Song face at small sizes, black
# and white; the viewer never uses them (FreeType's FT_LOAD_NO_BITMAP).
export CAIRO_FONTS=$work/cairo-fonts.conf
cat >"$CAIRO_FONTS" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="font"><edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit></match>
</fontconfig>
CONF
# face_families PATTERN: FAMILY/FALLBACK for pycairo, the family fontconfig
# puts first for the viewer's query and the first in its sorted list that
# has the hanzi (where the viewer takes the characters its face lacks); each
# must be the font file that cairo's toy face of that name opens.
hanzi_fonts=$(fc-list ':charset=4e00' file index -f '%{file}:%{index}\n')
cairo_opens() {  # FAMILY FILE:INDEX
  [ "$(FONTCONFIG_FILE=$CAIRO_FONTS fc-match -f '%{file}:%{index}' "$1")" = "$2" ] ||
    { echo "peers: cairo's face \"$1\" is not $2" >&2; exit 1; }
}
face_families() {
  local first file family
  first=$(fc-match -f '%{file}:%{index}|%{family[0]}' "$1")
  cairo_opens "${first#*|}" "${first%%|*}"
  while IFS='|' read -r file family; do
    if grep -qxF "$file" <<<"$hanzi_fonts"; then
      cairo_opens "$family" "$file"
      echo "${first#*|}/$family"
      return
    fi
  done < <(fc-match -s -f '%{file}:%{index}|%{family[0]}\n' "$1")
  echo "peers: no font with hanzi for $1" >&2
  exit 1
}
# The viewer asks for zh-cn for 宋体, and for any face when the text has hanzi.
song=$(face_families 'serif:lang=zh-cn')
sans=$(face_families 'DejaVu Sans:lang=zh-cn')
serif=$(face_families 'DejaVu Serif:lang=zh-cn')
faces=(--face "宋体=$song" --face "DejaVu Sans=$sans" --face "DejaVu Serif=$serif")
commands=()
for spec in "${cairo_workloads[@]}"; do
  set -- $spec
  commands+=("ours-$1-$2=cd '$work/ours' && '$scnplay' '$work/$1-$2.txt'")
  commands+=("cairo-$1-$2=cd '$work/cairo' && FONTCONFIG_FILE='$CAIRO_FONTS' $python '$root/bench/cairo_replay.py' \
'$work/$1-$2.txt' $(printf "'%s' " "${faces[@]}")")
done
"$python" "$root/bench/interleaved.py" "$cairo_rounds" "$work/cairo.json" "${commands[@]}" ||
  { echo "peers: the pycairo comparison failed" >&2; exit 1; }
# cairo_figures WORKLOAD: "OURS|CAIRO|RATIO", the medians and their spread.
cairo_figures() {
  "$python" - "$work/cairo.json" "$1" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))
def figure(name):
    wall = sorted(runs[name]["wall"])
    q = statistics.quantiles(wall, n=4) if len(wall) > 1 else [wall[0]] * 3
    return statistics.median(wall), "%.3f s (%.3f-%.3f)" % (statistics.median(wall), q[0], q[2])
ours, ours_text = figure("ours-" + sys.argv[2])
cairo, cairo_text = figure("cairo-" + sys.argv[2])
print("%s|%s|%.1f" % (ours_text, cairo_text, cairo / ours))
PY
}
echo "== pycairo: same files, $cairo_rounds rounds in turn, medians (interquartile range)"
for spec in "text 10000|10k text lines" "text 100000|100k text lines" "thin-arcs 100000|100k thin arcs" \
            "wide-arcs 100000|100k wide arcs" "wide-lines 100000|100k wide lines" \
            "ellipses 100000|100k filled ellipses"; do
  name=${spec%%|*}
  IFS='|' read -r ours peer r <<<"$(cairo_figures "${name/ /-}")"
  report "${spec#*|} vs pycairo" "$ours vs $peer: ${r}x (need >= 5x)" "$(verdict "$r" '>=' 5)"
done
IFS='|' read -r ours peer r <<<"$(cairo_figures gb2312-10000)"
printf '%-34s %s\n' "  10k lines of all GB2312's hanzi" "$ours vs $peer: ${r}x (not a target)"

echo "peers: $((targets - missed)) of $targets targets met"

# ======================================================= animations
# delay and saveanim against numbered PNGs joined by ImageMagick, and
# Pillow's APNG; it prints its own targets.
"$root/bench/animation.sh" "$build"

# ---------------------------------------------------------- native peers
"$root/bench/native_peers.sh" "$build"
