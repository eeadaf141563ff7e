#!/usr/bin/env python3
"""Times commands taken in turn, round after round, so that a machine whose
load changes slows them all alike: the wall time and the processor time
(user + system, of the command and its children) of every run, as JSON.

    interleaved.py ROUNDS OUT.json NAME=COMMAND ...

Each COMMAND runs through /bin/sh with its output discarded; a round runs
every command once, starting one later than the round before, after one
untimed warm-up round. A command that fails stops the timing with its
status."""
import json
import os
import subprocess
import sys
import time


def run_once(command):
    start = time.perf_counter()
    child = subprocess.Popen(["/bin/sh", "-c", command], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("interleaved: %r failed with status %d" % (command, os.waitstatus_to_exitcode(status)))
    return wall, usage.ru_utime + usage.ru_stime


def main(argv):
    rounds, out = int(argv[1]), argv[2]
    named = [arg.partition("=")[::2] for arg in argv[3:]]
    for _, command in named:
        run_once(command)
    times = {name: {"wall": [], "cpu": []} for name, _ in named}
    for r in range(rounds):
        for i in range(len(named)):
            name, command = named[(r + i) % len(named)]
            wall, cpu = run_once(command)
            times[name]["wall"].append(wall)
            times[name]["cpu"].append(cpu)
    with open(out, "w") as f:
        json.dump(times, f)


if __name__ == "__main__":
    main(sys.argv)
