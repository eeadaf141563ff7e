#!/usr/bin/env python3
"""Times programs taken in turn, round after round, each started directly
(no shell between, so that a start-up of a few milliseconds is not drowned by
one): the wall time of every run, as JSON, name -> list of seconds.

    rounds.py PLAN.json OUT.json

PLAN.json: {"rounds": N, "commands": [{"name": ..., "cwd": ..., "argv": [...],
"rounds": M}]}: a command with M rounds takes part in the first M. A round
runs every command once, each round starting one later than the one
before, so no command always follows the same one. Output goes to
/dev/null; a command that fails stops the timing with its status and its
messages. Run under `taskset -c N` to pin every program to one core: the
children inherit the affinity."""
import json
import os
import sys
import tempfile
import time


def run_once(command, log):
    os.chdir(command["cwd"])
    null = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, log, 2)]
    start = time.perf_counter()
    pid = os.posix_spawn(command["argv"][0], command["argv"], os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    wall = time.perf_counter() - start
    os.close(null)
    if status != 0:
        os.lseek(log, 0, os.SEEK_SET)
        sys.stderr.write(os.read(log, 65536).decode(errors="replace"))
        sys.exit("rounds: %s failed (%s) with status %d" % (command["name"], " ".join(command["argv"]),
                                                             os.waitstatus_to_exitcode(status)))
    return wall


def main(argv):
    plan = json.load(open(argv[1]))
    commands = plan["commands"]
    times = {c["name"]: [] for c in commands}
    with tempfile.TemporaryFile() as log_file:
        log = log_file.fileno()
        for r in range(plan["rounds"]):
            for i in range(len(commands)):
                command = commands[(r + i) % len(commands)]
                if r >= command.get("rounds", plan["rounds"]):
                    continue
                os.ftruncate(log, 0)
                os.lseek(log, 0, os.SEEK_SET)
                times[command["name"]].append(run_once(command, log))
    with open(argv[2], "w") as f:
        json.dump(times, f)


if __name__ == "__main__":
    main(sys.argv)
