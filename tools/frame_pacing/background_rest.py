#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the program costs minimised, with each background setting.

    tools/frame_pacing/background_rest.py PROGRAM [SECONDS] [ROUNDS]

On a private virtual X desktop (Xvfb 1280 x 720 and openbox, the end-to-end
test's), starts the program with --background=spin, then with
--background=rest, in turns, ROUNDS times each (3 unless given); each time
pinned to the machine's idlest core, minimised, then measured over SECONDS
(5 unless given): the program's CPU and the X server's. Then it activates
the window again and says how long until the window manager showed it. Prints the medians
for each setting, with the processor and the Linux kernel they ran on. A
benchmark, not a test: it asserts nothing.
"""

import os
import platform
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import desktop as dt  # noqa: E402
from background_yield import idlest_core  # noqa: E402

SETTINGS = ("spin", "rest")


def processor():
    with open("/proc/cpuinfo", encoding="ascii", errors="replace") as text:
        for line in text:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return platform.machine()


def one_round(program, setting, seconds):
    core = idlest_core()
    with dt.Desktop(1280, 720) as desk:
        process = desk.start(["taskset", "-c", str(core), program, f"--background={setting}"],
                             cwd=os.path.dirname(program))
        window = dt.wait_for("the program's window", lambda: desk.windows_named("Quorvel"), 15)[0]
        dt.wait_for("the window to show", lambda: desk.wm_state(window) == "Normal", 10)
        desk.x("xdotool", "windowminimize", str(window))
        dt.wait_for("the window to be minimised", lambda: desk.wm_state(window) == "Iconic", 10)
        time.sleep(1.0)  # past the minimising's own work
        start_cpu, start_server = dt.cpu_seconds(process.pid), dt.cpu_seconds(desk.server.pid)
        started = time.monotonic()
        time.sleep(seconds)  # the measurement window
        took = time.monotonic() - started
        program_share = (dt.cpu_seconds(process.pid) - start_cpu) / took
        server_share = (dt.cpu_seconds(desk.server.pid) - start_server) / took
        assert process.poll() is None, f"the program ended while minimised ({process.returncode})"
        desk.x("xdotool", "windowactivate", str(window))
        asked = time.monotonic()
        dt.wait_for("the window to come back", lambda: desk.wm_state(window) == "Normal", 10)
        back = time.monotonic() - asked
        dt.end_process(process)
    print(f"{setting}: program {100 * program_share:.1f} % of core {core}, X server "
          f"{100 * server_share:.1f} %, over {took:.1f} s; back to Normal {1000 * back:.0f} ms after "
          f"the activation", flush=True)
    return program_share, server_share


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) >= 3 else 5.0
    rounds = int(sys.argv[3]) if len(sys.argv) == 4 else 3
    results = {setting: [] for setting in SETTINGS}
    for _ in range(rounds):
        for setting in SETTINGS:
            results[setting].append(one_round(program, setting, seconds))
    print(f"on {processor()}, Linux {platform.release()}"
          + (f", QUORVEL_CPU={os.environ['QUORVEL_CPU']}" if "QUORVEL_CPU" in os.environ else ""))
    for setting in SETTINGS:
        program_shares = [p for p, _ in results[setting]]
        server_shares = [s for _, s in results[setting]]
        print(f"minimised, --background={setting}: the program takes "
              f"{100 * statistics.median(program_shares):.1f} % of one core, the X server "
              f"{100 * statistics.median(server_shares):.1f} % (medians of {rounds} rounds of {seconds:g} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
