#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long a minimised program takes to answer a close or a restore while
CPU-bound loops share its core.

    tools/frame_pacing/close_under_load.py PROGRAM [RUNS] [--answer sigterm|sigint|alt-f4|restore]
                                           [--loops N] [--loop-group shared|own|each] [--as-user]

On a private virtual X desktop (Xvfb 1280 x 720 and openbox, the end-to-end
test's), each run starts the program pinned to the machine's idlest core,
minimises it, starts N (4 unless given) CPU-bound loops pinned to the same
core, waits a second, and then:

  sigterm, sigint  sends the signal; the time to the program's exit, its
                   exit code and what it wrote on stderr;
  alt-f4           restores the window, and once the window manager has made
                   it the active window, presses Alt+F4; the time from the key
                   to the exit;
  restore          restores the window; the time until the scene is back on
                   the screen.

RUNS runs (10 unless given), one line each, then the times sorted. Where the
loops run: "shared" (the default), started by the shell that started the
program, so that they share its session group (a program and a build started
from one terminal); "own", one session group of their own beside the
program's (a build in another terminal); "each", a session group per loop,
the hardest case for a program whose own group is lowered. --as-user runs the
program without CAP_SYS_NICE under a nice limit of 0, as background_yield.py
does. A measurement, not a test: nothing here passes or fails.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import desktop as dt  # noqa: E402
from background_yield import idlest_core  # noqa: E402
from scene_view import SceneView, default_markers  # noqa: E402

TITLE = "Quorvel"
GIVE_UP = 30.0  # seconds: a run that takes longer is reported as such


LOOP = [sys.executable, "-c", "while True: pass"]

# Started as a session's leader: the program, then (once told through the
# fifo) the loops, all in the one session group; the program's exit code
# goes to a file, since the program is not our child.
SHARED = """
base=$1; cpu=$2; count=$3; shift 3
"$@" 2> "$base.err" &
program=$!
echo $program > "$base.pid"
read go < "$base.go"
for i in $(seq "$count"); do taskset -c "$cpu" %s & done
wait $program
echo $? > "$base.code"
""" % " ".join(f"'{w}'" for w in LOOP)


class Launch:
    """The program on the desktop, and the loops beside it when asked."""

    def __init__(self, desk, argv, cwd, core, args):
        self.desk, self.core, self.args = desk, core, args
        self.base = os.path.join(desk.env["HOME"], f"run-{time.monotonic_ns()}")
        self.loops = []
        if args.loop_group == "shared":
            os.mkfifo(self.base + ".go")
            self.leader = desk.start(["sh", "-c", SHARED, "sh", self.base, str(core), str(args.loops), *argv],
                                     cwd=cwd)
            self.pid = int(dt.wait_for("the program's pid", lambda: self._read(".pid"), 15))
        else:
            with open(self.base + ".err", "wb") as said:
                self.leader = desk.start(argv, cwd=cwd, stderr=said)
            self.pid = self.leader.pid

    def _read(self, suffix):
        try:
            with open(self.base + suffix, encoding="utf-8") as text:
                value = text.read().strip()
        except FileNotFoundError:
            return None
        return value or None

    def start_loops(self):
        pinned = ["taskset", "-c", str(self.core), *LOOP]
        if self.args.loop_group == "shared":
            with open(self.base + ".go", "w", encoding="utf-8") as go:
                go.write("go\n")
        elif self.args.loop_group == "own":
            words = " ".join(f"'{w}'" for w in pinned)
            self.loops.append(subprocess.Popen(["sh", "-c", f"for i in $(seq {self.args.loops}); do {words} & done; wait"],
                                               start_new_session=True))
        else:
            self.loops += [subprocess.Popen(pinned, start_new_session=True) for _ in range(self.args.loops)]

    def exit_code(self, timeout):
        """The program's exit code as the shell says it (128 + n for signal n), or None."""
        if self.args.loop_group != "shared":
            try:
                code = self.leader.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                return None
            return 128 - code if code < 0 else code
        try:
            return int(dt.wait_for("the program's exit", lambda: self._read(".code"), timeout, interval=0.002))
        except dt.Timeout:
            return None

    def said(self):
        return (self._read(".err") or "").strip()

    def end(self):
        for process in self.loops:
            dt.end_process(process, grace=1.0)
        dt.end_process(self.leader, grace=1.0)


def one_run(desk, argv, cwd, core, args, markers):
    launch = Launch(desk, argv, cwd, core, args)
    try:
        window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
        dt.wait_for("the window to show", lambda: desk.wm_state(window) == "Normal", 10)
        dt.wait_for("the scene", lambda: SceneView(desk.screenshot(), markers).scene_complete(), 15)
        desk.x("xdotool", "windowminimize", str(window))
        dt.wait_for("the window to be minimised", lambda: desk.wm_state(window) == "Iconic", 10)
        launch.start_loops()
        time.sleep(1.0)  # the loops settle in; the program is lowered by now
        if args.answer in ("sigterm", "sigint"):
            started = time.monotonic()
            os.kill(launch.pid, signal.SIGTERM if args.answer == "sigterm" else signal.SIGINT)
        else:
            desk.x("xdotool", "windowactivate", "--sync", str(window))
            if args.answer == "restore":
                started = time.monotonic()
                try:
                    dt.wait_for("the scene back", lambda: SceneView(desk.screenshot(), markers).has_background(),
                                GIVE_UP, interval=0.0)
                except dt.Timeout:
                    return None, "no scene"
                return time.monotonic() - started, ""
            dt.wait_for("the window to be active",
                        lambda: desk.x("xdotool", "getactivewindow", check=False).strip() == str(window),
                        10, interval=0.01)
            started = time.monotonic()
            desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
        code = launch.exit_code(GIVE_UP)
        took = time.monotonic() - started
        if code is None:
            return None, "still running"
        said = launch.said()
        return took, f"exit {code}" + (f", said {said!r}" if said else "")
    finally:
        launch.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("runs", nargs="?", type=int, default=10)
    parser.add_argument("--answer", choices=("sigterm", "sigint", "alt-f4", "restore"), default="sigterm")
    parser.add_argument("--loops", type=int, default=4)
    parser.add_argument("--loop-group", choices=("shared", "own", "each"), default="shared")
    parser.add_argument("--as-user", action="store_true")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    core = idlest_core()
    argv = ["taskset", "-c", str(core), program]
    if args.as_user:
        argv = ["prlimit", "--nice=0", "setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice",
                "--"] + argv
    markers = default_markers()
    times = []
    with dt.Desktop(1280, 720) as desk:
        for run in range(args.runs):
            took, what = one_run(desk, argv, os.path.dirname(program), core, args, markers)
            shown = f"{took:.3f} s" if took is not None else f"over {GIVE_UP:.0f} s"
            print(f"run {run + 1}: {args.answer} answered in {shown}{', ' + what if what else ''}", flush=True)
            times.append(took if took is not None else float("inf"))
    loops = f"{args.loops} loops " + {"shared": "in the program's session group", "own": "in one session group of their own",
                                      "each": "in a session group each"}[args.loop_group]
    print(f"{args.answer}, minimised, {loops} on cpu {core}: "
          + ", ".join(f"{t:.3f}" for t in sorted(times)) + " s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
