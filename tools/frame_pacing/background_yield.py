#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the program takes from other programs while it sits minimised.

    tools/frame_pacing/background_yield.py PROGRAM [SECONDS] [--as-user]

On a private virtual X desktop (Xvfb 1280 x 720 and openbox, the end-to-end
test's), starts the program pinned to the machine's idlest core, minimises
it, and counts how far a CPU-bound loop pinned to the same core gets in
SECONDS (2 unless given) beside it and alone (the program stopped), in
turns, nine times; prints what the loop keeps of its speed (the median) and
the program's scheduling class and group nice playing, minimised and
restored. Minimised, the program's loop polls without sleeping; the host has
it yield the core.

--as-user runs the program as an ordinary user would have it: without
CAP_SYS_NICE, under a nice limit of 0, where the host cannot raise a thread
it lowered and so leaves it as it is.
"""

import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import desktop as dt  # noqa: E402

ROUNDS = 9
POLICIES = {0: "normal", 3: "batch", 5: "idle"}

# Counts loop turns for the given seconds of wall time.
LOOP = """
import sys, time
end = time.monotonic() + float(sys.argv[1])
n = 0
while True:
    for _ in range(10000):
        n += 1
    if time.monotonic() >= end:
        break
print(n)
"""


def busy_loop(core, seconds):
    out = subprocess.run(["taskset", "-c", str(core), sys.executable, "-c", LOOP, str(seconds)],
                         capture_output=True, text=True, check=True, timeout=seconds + 30)
    return int(out.stdout) / seconds


def idlest_core(seconds=1.0):
    """The core of ours that was idle most over the last second."""
    def idle_times():
        with open("/proc/stat", encoding="ascii") as text:
            return {int(f[0][3:]): int(f[4]) for f in (line.split() for line in text)
                    if f[0].startswith("cpu") and f[0] != "cpu"}
    before = idle_times()
    time.sleep(seconds)
    after = idle_times()
    return max(os.sched_getaffinity(0), key=lambda c: after.get(c, 0) - before.get(c, 0))


def group_nice(pid):
    with open(f"/proc/{pid}/autogroup", encoding="ascii") as text:
        return text.read().split()[-1]


def policy(pid):
    """The scheduling class of the process's main thread."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as text:
        fields = text.read().rsplit(")", 1)[1].split()
    return POLICIES.get(int(fields[38]), fields[38])


def main():
    args = [a for a in sys.argv[1:] if a != "--as-user"]
    as_user = "--as-user" in sys.argv[1:]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    program = os.path.abspath(args[0])
    seconds = float(args[1]) if len(args) == 2 else 2.0
    core = idlest_core()
    argv = ["taskset", "-c", str(core), program]
    if as_user:
        argv = ["prlimit", "--nice=0", "setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice",
                "--"] + argv
    with dt.Desktop(1280, 720) as desk:
        process = desk.start(argv, cwd=os.path.dirname(program))
        window = dt.wait_for("the program's window", lambda: desk.windows_named("Quorvel"), 15)[0]
        dt.wait_for("the window to show", lambda: desk.wm_state(window) == "Normal", 10)
        time.sleep(0.5)
        print(f"playing: {policy(process.pid)}, group nice {group_nice(process.pid)}", flush=True)
        desk.x("xdotool", "windowminimize", str(window))
        dt.wait_for("the window to be minimised", lambda: desk.wm_state(window) == "Iconic", 10)
        time.sleep(0.5)
        print(f"minimised: {policy(process.pid)}, group nice {group_nice(process.pid)}", flush=True)
        # Alone and beside in turns, the program stopped for "alone", so that
        # whatever else the machine does falls on both alike.
        ratios, spent = [], []
        for _ in range(ROUNDS):
            cpu_before = dt.cpu_seconds(process.pid)
            beside = busy_loop(core, seconds)
            spent.append((dt.cpu_seconds(process.pid) - cpu_before) / seconds)
            os.kill(process.pid, signal.SIGSTOP)
            try:
                alone = busy_loop(core, seconds)
            finally:
                os.kill(process.pid, signal.SIGCONT)
            ratios.append(beside / alone)
            print(f"round: alone {alone:,.0f}/s, beside {beside:,.0f}/s ({100 * ratios[-1]:.1f} %); "
                  f"the program took {100 * spent[-1]:.1f} % of the core", flush=True)
        desk.x("xdotool", "windowactivate", str(window))
        dt.wait_for("the window to come back", lambda: desk.wm_state(window) == "Normal", 10)
        asked = time.monotonic()
        try:
            dt.wait_for("the class to come back", lambda: policy(process.pid) == "normal" and
                        group_nice(process.pid) == "0", 10, interval=0.01)
        finally:
            print(f"restored: {policy(process.pid)}, group nice {group_nice(process.pid)}, "
                  f"{1000 * (time.monotonic() - asked):.0f} ms after the window came back", flush=True)
        dt.end_process(process)
    print(f"a loop pinned to the program's core (cpu {core}) keeps {100 * statistics.median(ratios):.1f} % "
          f"of its speed beside the minimised program, which takes {100 * statistics.median(spent):.1f} % "
          f"of that core (medians of {ROUNDS} rounds of {seconds:g} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
