#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""From exec to the first frame on screen.

    tools/frame_pacing/first_frame.py FRAME_PACING [RUNS]

On a private virtual X desktop (Xvfb 1280 x 720 and openbox, the end-to-end
test's), starts frame_pacing (the program itself with its frames stamped)
RUNS times (7 unless given), each closing after its second frame, and prints
the median time from exec to the first frame handed to the X server, and
where it went: the medians of the host's calls that start the screen, timed
around them. Showing the window and entering fullscreen include the X
server's and the window manager's own work (mapping, the fullscreen request).
"""

import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import desktop as dt  # noqa: E402


def run_once(program, env):
    exec_at = dt.time.monotonic_ns()
    out = subprocess.run([program, "--exec-at", str(exec_at), "2"], cwd=os.path.dirname(program), env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        sys.exit(f"frame_pacing failed ({out.returncode}): {out.stderr.strip()}")
    parts = {}
    for line in out.stdout.splitlines():
        if " ms" in line and ":" in line and (line.startswith("first frame") or line.startswith("  ")):
            name, value = line.split(":", 1)
            parts[name.strip()] = float(value.split()[0])
    return parts


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 7
    with dt.Desktop(1280, 720) as desk:
        results = [run_once(program, desk.env) for _ in range(runs)]
    print("exec to first frame, ms: " + ", ".join(f"{r['first frame']:.1f}" for r in results))
    for name in results[0]:
        print(f"{name}: {statistics.median(r[name] for r in results):.1f} ms (median of {runs})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
