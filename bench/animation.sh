#!/usr/bin/env bash
# Measures scnplay's animations (delay and saveanim) against their peers on
# this machine, in this run, and prints each figure against its target with
# PASS or MISS:
#   - the 600-frame bouncing ball at 640 x 480 (scn_workload ball 600): the
#     whole scnplay run, the animated PNG written, against
#     (a) the same frames as numbered PNGs, one saveimg at each delay,
#         joined by ImageMagick's convert into a GIF (both runs timed), and
#     (b) Pillow replaying the same file and writing its APNG
#         (bench/pil_animation.py: the frames produced by the replay, kept
#         in memory, then Image.save; timed inside Python, so its start and
#         imports are not counted);
#     at least 10x faster than (a), 5x faster than (b), and a smaller file
#     than both;
#   - the 300-frame full-canvas animation, against the same two, for the record;
#   - scnplay's peak memory on 600 and 6,000 frames of the ball: at most
#     4 canvases + 16 MiB.
#   bench/animation.sh [BUILD_DIR]   (default build/bench: scnplay and
#                                     scn_workload built there, Release)
# bench/peers.sh runs it, so scripts/bench prints it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)

"$root/scripts/setup" peers
convert=/usr/bin/convert
python=/usr/bin/python3
gnutime=/usr/bin/time
scnplay=$build/viewer/scnplay
workload=$build/bench/scn_workload
for program in "$scnplay" "$workload"; do
  [ -x "$program" ] || { echo "animation: $program is not built (run scripts/bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# scnplay remembers font lookups in the cache folder; it makes only its own
# folder inside one, so this run's is made here.
export XDG_CACHE_HOME=$work/cache
mkdir "$XDG_CACHE_HOME"
# Debian's ImageMagick policy holds its pixel cache to 256 MiB of memory and
# 1 GiB of disk, which 600 frames of 640 x 480 pass, and convert then fails
# without a word: convert is given a policy of this run's own, with room.
mkdir -p "$work/magick"
cat >"$work/magick/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="area" value="8GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$work/magick

mean_seconds() {  # NAME PREPARE COMMAND: hyperfine's mean wall time of COMMAND
  if ! hyperfine --style none --warmup 1 --min-runs "$4" --prepare "$2" --export-json "$work/$1.json" "$3" \
       >"$work/$1.log" 2>&1; then
    echo "animation: timing failed: $3" >&2
    cat "$work/$1.log" >&2
    exit 1
  fi
  "$python" -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/$1.json"
}
# pillow_seconds FILE: the median of five runs of pil_animation.py's own timing.
pillow_seconds() {
  for _ in 1 2 3 4 5; do
    (cd "$work/pil" && PYTHONPATH="$root/bench" "$python" "$root/bench/pil_animation.py" "$1")
  done | "$python" -c 'import statistics, sys; print(statistics.median(float(l) for l in sys.stdin))'
}
ms() { "$python" -c 'import sys; print("%.0f ms" % (float(sys.argv[1]) * 1000))' "$1"; }
ratio() { "$python" -c 'import sys; print("%.1f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }
verdict() {
  "$python" -c 'import sys; v, op, t = float(sys.argv[1]), sys.argv[2], float(sys.argv[3]);
print("PASS" if (v >= t if op == ">=" else v <= t) else "MISS")' "$1" "$2" "$3"
}
missed=0
targets=0
report() {  # label, figures, verdict
  printf '%-34s %-52s %s\n' "$1" "$2" "$3"
  targets=$((targets + 1))
  [ "$3" = PASS ] || missed=$((missed + 1))
}
note() { printf '%-34s %s\n' "$1" "$2"; }

echo "== animations: scnplay's saveanim against numbered PNGs + ImageMagick's GIF, and Pillow's APNG"

# measure KIND FRAMES: "OURS_S NUMBERED_S PILLOW_S OURS_BYTES GIF_BYTES PILLOW_BYTES"
measure() {
  local kind=$1 frames=$2 dir=$work/$1
  mkdir -p "$dir/ours" "$dir/numbered" "$work/pil"
  "$workload" "$kind" "$frames" anim.png >"$dir/anim.txt"
  # The same frames as numbered pictures: each delay line becomes a saveimg.
  awk '/^delay /{printf "saveimg f%05d.png\n", n++; next} /^saveanim /{next} {print}' "$dir/anim.txt" \
    >"$dir/numbered.txt"
  local ours numbered pillow
  ours=$(mean_seconds "$kind-ours" "true" "cd '$dir/ours' && '$scnplay' '$dir/anim.txt'" 10)
  # The GIF's frame delay is in hundredths: 4 for the workloads' 40 ms.
  numbered=$(mean_seconds "$kind-numbered" "rm -f '$dir/numbered/'f*.png '$dir/numbered/anim.gif'" \
    "cd '$dir/numbered' && '$scnplay' '$dir/numbered.txt' && $convert -delay 4 -loop 0 f*.png anim.gif" 3)
  pillow=$(pillow_seconds "$dir/anim.txt")
  for f in "$dir/ours/anim.png" "$dir/numbered/anim.gif" "$work/pil/anim.png"; do
    [ -s "$f" ] || { echo "animation: $f was not written" >&2; exit 1; }
  done
  echo "$ours $numbered $pillow $(stat -c %s "$dir/ours/anim.png") $(stat -c %s "$dir/numbered/anim.gif")" \
    "$(stat -c %s "$work/pil/anim.png")"
}

read -r ours numbered pillow size_ours size_gif size_pil < <(measure ball 600)
r=$(ratio "$numbered" "$ours")
report "600-frame ball vs numbered + GIF" "$(ms "$ours") vs $(ms "$numbered"): ${r}x faster (need >= 10x)" \
  "$(verdict "$r" '>=' 10)"
r=$(ratio "$pillow" "$ours")
report "600-frame ball vs Pillow's APNG" "$(ms "$ours") vs $(ms "$pillow"): ${r}x faster (need >= 5x)" \
  "$(verdict "$r" '>=' 5)"
smaller=$((size_ours < size_gif && size_ours < size_pil ? 1 : 0))
report "600-frame ball's file" "$size_ours vs GIF $size_gif, Pillow $size_pil bytes (need smaller)" \
  "$(verdict "$smaller" '>=' 1)"

read -r ours numbered pillow size_ours size_gif size_pil < <(measure full-canvas 300)
note "300 full-canvas frames" "$(ms "$ours") vs numbered + GIF $(ms "$numbered") ($(ratio "$numbered" "$ours")x), \
Pillow $(ms "$pillow") ($(ratio "$pillow" "$ours")x) (not a target)"
note "  their files" "$size_ours vs GIF $size_gif, Pillow $size_pil bytes"

# Peak memory in KiB, at 600 and 6,000 frames of the ball: at most four
# 640 x 480 canvases and 16 MiB, the program included.
"$workload" ball 6000 anim.png >"$work/ball6k.txt"
peak_kib() { (cd "$work/ball/ours" && "$gnutime" -f %M -o "$work/rss" "$scnplay" "$1" >/dev/null) && cat "$work/rss"; }
small=$(peak_kib "$work/ball/anim.txt")
large=$(peak_kib "$work/ball6k.txt")
limit=$((4 * 640 * 480 * 4 / 1024 + 16 * 1024))
worst=$((small > large ? small : large))
report "peak memory, 600 vs 6,000 frames" "$((small / 1024)) vs $((large / 1024)) MiB (limit $((limit / 1024)) MiB)" \
  "$(verdict "$worst" '<=' "$limit")"

echo "animation: $((targets - missed)) of $targets targets met"
