#!/usr/bin/env python3
"""The native-peer comparison's bookkeeping for bench/native_peers.sh: the
command lists that rounds.py times, and the figures against their targets.

    compare.py plan MODE WORK OUT.json WORKLOAD:ROUNDS...
        MODE whole: every program replays WORK/files/W.txt and saves its
        picture in WORK/pictures/PROGRAM/; pinned: the same, saved
        elsewhere; draw: scnplay replays W-draw.txt (the file less its
        saveimg line: scnplay has no option to skip a save, and warns that
        nothing was saved) and each peer W.txt with --no-save; hostile: as
        draw, scnplay alone. Each workload is timed in ROUNDS rounds.
    compare.py report WORK
        reads WORK/times-{whole,draw,pinned,hostile}.json, WORK/workloads.tsv
        and WORK/programs.tsv, prints each target with PASS or MISS and writes
        the figures table to WORK/table.md.

WORK/programs.tsv: one program a line, its name and its argv before the
file, tab-separated; the first is scnplay ("ours"). WORK/workloads.tsv: a
workload's name, its label and its canvas size."""
import json
import os
import statistics
import sys


def programs(work):
    rows = []
    with open(os.path.join(work, "programs.tsv")) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rows.append((fields[0], fields[1:]))
    return rows


def workloads(work):
    rows = []
    with open(os.path.join(work, "workloads.tsv")) as f:
        for line in f:
            name, label, size = line.rstrip("\n").split("\t")
            rows.append((name, label, size))
    return rows


def plan(mode, work, out, names):
    commands = []
    draw = mode in ("draw", "hostile")
    for entry in names:
        name, _, rounds = entry.partition(":")
        for program, argv in programs(work):
            if program == "ours":
                file = "%s-draw.txt" % name if draw else "%s.txt" % name
                args = argv + [os.path.join(work, "files", file)]
            elif mode == "hostile":
                continue
            else:
                args = argv + (["--no-save"] if draw else []) + [os.path.join(work, "files", name + ".txt")]
            cwd = os.path.join(work, "pictures" if mode == "whole" else "scratch", program)
            os.makedirs(cwd, exist_ok=True)
            commands.append({"name": "%s/%s" % (program, name), "cwd": cwd, "argv": args, "rounds": int(rounds)})
    with open(out, "w") as f:
        json.dump({"rounds": max(c["rounds"] for c in commands), "commands": commands}, f)


# Drawing alone must be at least this many times faster than the best peer;
# 5x on these, 3x on the rest.
FIVE_TIMES = {"text", "thin-arcs", "wide-arcs", "wide-lines", "ellipses"}


def ms(seconds):
    return "%.1f ms" % (seconds * 1000) if seconds < 10 else "%.2f s" % seconds


class Report:
    def __init__(self):
        self.met = 0
        self.targets = 0

    def line(self, label, figures, passed):
        self.targets += 1
        self.met += passed
        print("%-50s %-66s %s" % (label, figures, "PASS" if passed else "MISS"))


def report(work):
    progs = [p for p, _ in programs(work)]
    peers = progs[1:]
    loads = workloads(work)
    times = {}
    for mode in ("whole", "draw", "pinned", "hostile"):
        path = os.path.join(work, "times-%s.json" % mode)
        times[mode] = json.load(open(path)) if os.path.exists(path) else {}

    def median(mode, program, name):
        runs = times[mode].get("%s/%s" % (program, name))
        return statistics.median(runs) if runs else None

    def best(mode, name):
        found = [(median(mode, p, name), p) for p in peers if median(mode, p, name) is not None]
        return min(found) if found else (None, None)

    r = Report()
    table = []
    for mode, title in (("whole", "whole process, save included"), ("draw", "drawing alone"),
                        ("pinned", "whole process, one core (taskset)")):
        print("== native peers: %s; peer time / ours, medians" % title)
        for name, label, _ in loads:
            ours = median(mode, "ours", name)
            peer, who = best(mode, name)
            if ours is None or peer is None:
                continue
            ratio = peer / ours
            if mode == "whole":
                need = 5
            elif mode == "draw":
                need = 5 if name in FIVE_TIMES else 3
            else:
                need = 1
            r.line("%s: %s" % (mode, label), "%s vs %s %s: %.2fx (need >= %dx)" % (ms(ours), who, ms(peer), ratio, need),
                   ratio >= need)
            if mode == "pinned" and name == "text" and median(mode, "cairo", name) is not None:
                cairo = median(mode, "cairo", name) / ours
                r.line("pinned: %s vs cairo" % label, "%s vs %s: %.2fx (need >= 3x)" %
                       (ms(ours), ms(median(mode, "cairo", name)), cairo), cairo >= 3)
    print("== scnplay against itself: drawing alone, medians")
    for hard, easy, label in (("dotted-poly", "solid-poly", "151,606-point drawpoly, width 40, dotted vs solid"),
                              ("wide-sectors", "thin-sectors", "2,000 sectors 120x60, width 2 vs 1")):
        a, b = median("hostile", "ours", hard), median("hostile", "ours", easy)
        if a is None or b is None:
            continue
        r.line(label, "%s vs %s: %.2fx (need <= 3x)" % (ms(a), ms(b), a / b), a / b <= 3)

    print("== PNG sizes: ours against each peer's file of the same picture")
    sizes = {}
    for name, label, size in loads:
        ours_file = os.path.join(work, "pictures", "ours", name + ".png")
        if not os.path.exists(ours_file):
            continue
        ours = os.path.getsize(ours_file)
        for p in peers:
            f = os.path.join(work, "pictures", p, name + ".png")
            if os.path.exists(f):
                ratio = ours / os.path.getsize(f)
                worst = sizes.get(size)
                if worst is None or ratio > worst[0]:
                    sizes[size] = (ratio, name, p, ours, os.path.getsize(f))
    for size, (ratio, name, p, ours, theirs) in sorted(sizes.items(), key=lambda kv: int(kv[0].split("x")[0])):
        r.line("PNG size at %s, worst case" % size, "%s: %d vs %s's %d bytes: %.2fx (need <= 1x)" %
               (name, ours, p, theirs, ratio), ratio <= 1)

    rows = ["| workload | drawing alone: ours, best peer, ratio | whole process: ours, best peer, ratio | "
            "one core: ours, best peer, ratio |", "|---|---|---|---|"]
    for name, label, _ in loads:
        cells = []
        for mode in ("draw", "whole", "pinned"):
            ours = median(mode, "ours", name)
            peer, who = best(mode, name)
            cells.append("%s, %s %s, **%.2fx**" % (ms(ours), who, ms(peer), peer / ours) if ours and peer else "-")
        rows.append("| %s | %s |" % (label, " | ".join(cells)))
    with open(os.path.join(work, "table.md"), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("native peers: %d of %d targets met" % (r.met, r.targets))


def main(argv):
    if len(argv) >= 6 and argv[1] == "plan":
        plan(argv[2], argv[3], argv[4], argv[5:])
    elif len(argv) == 3 and argv[1] == "report":
        report(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
