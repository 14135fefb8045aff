#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the program costs while it is not the active window.

    tools/frame_pacing/background_cpu.py PROGRAM [SECONDS]

On a private virtual X desktop (the end-to-end test's), starts the program,
then measures its CPU, the X server's CPU, its resident memory and threads
over SECONDS (20 unless given) twice: minimised, and with another program
brought to the front. Ends everything it started.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import desktop as dt  # noqa: E402


def status(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as text:
        fields = dict(line.split(":", 1) for line in text if ":" in line)
    return int(fields["VmRSS"].split()[0]) / 1024, int(fields["Threads"])


def measure(desk, process, what, seconds):
    start_cpu, start_server = dt.cpu_seconds(process.pid), dt.cpu_seconds(desk.server.pid)
    started = time.monotonic()
    time.sleep(seconds)  # the measurement window
    took = time.monotonic() - started
    rss, threads = status(process.pid)
    print(f"{what}: program {100 * (dt.cpu_seconds(process.pid) - start_cpu) / took:.1f} % "
          f"of one core, X server {100 * (dt.cpu_seconds(desk.server.pid) - start_server) / took:.1f} %, "
          f"{rss:.1f} MB resident, {threads} threads, over {took:.0f} s", flush=True)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 20.0
    with dt.Desktop(1280, 720) as desk:
        process = desk.start([program], cwd=os.path.dirname(program))
        window = dt.wait_for("the program's window", lambda: desk.windows_named("Quorvel"), 15)[0]
        dt.wait_for("the window to show", lambda: desk.wm_state(window) == "Normal", 10)
        desk.x("xdotool", "windowminimize", str(window))
        dt.wait_for("the window to be minimised", lambda: desk.wm_state(window) == "Iconic", 10)
        measure(desk, process, "minimised", seconds)
        desk.x("xdotool", "windowactivate", str(window))
        dt.wait_for("the window to come back", lambda: desk.wm_state(window) == "Normal", 10)
        desk.start(["xmessage", "-name", "qv-other", "-center", "another program"])
        dt.wait_for("the window to step aside", lambda: desk.wm_state(window) == "Iconic", 10)
        measure(desk, process, "another program in front", seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
