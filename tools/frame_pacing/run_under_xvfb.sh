#!/bin/sh
# SPDX-License-Identifier: MIT
# run_under_xvfb.sh FRAME_PACING [FRAMES]: measures frame pacing on a private
# virtual X desktop (its own X server and window manager, ended afterwards),
# so a run never takes over the screen of whoever starts it. QV_DESKTOP_SIZE
# (WIDTHxHEIGHT, 1280x720 unless set) is the desktop's size.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 path/to/frame_pacing [FRAMES]" >&2
  exit 64
fi
here=$(cd "$(dirname "$0")" && pwd)
exec python3 - "$here/../../tests/e2e" "$@" <<'PY'
import os
import subprocess
import sys

sys.path.insert(0, sys.argv[1])
import desktop  # noqa: E402

program = os.path.abspath(sys.argv[2])
argv = [program] + sys.argv[3:]
missing = [tool for tool in ("Xvfb", "openbox", "xprop") if desktop.shutil.which(tool) is None]
if missing:
    sys.exit("needs " + ", ".join(missing))
size = os.environ.get("QV_DESKTOP_SIZE", "1280x720").split("x")
if len(size) != 2 or not all(side.isdigit() and 0 < int(side) <= 16384 for side in size):
    sys.exit("QV_DESKTOP_SIZE must be WIDTHxHEIGHT")
with desktop.Desktop(int(size[0]), int(size[1])) as screen:
    # The X server copies every frame to its screen: its CPU is the rest of
    # what a frame costs, apart from the tool's own figures.
    server_cpu, started = desktop.cpu_seconds(screen.server.pid), desktop.time.monotonic()
    result = subprocess.run(argv, cwd=os.path.dirname(program), env=screen.env,
                            stdin=subprocess.DEVNULL, timeout=600)
    server_cpu = desktop.cpu_seconds(screen.server.pid) - server_cpu
    took = desktop.time.monotonic() - started
    print(f"X server cpu over the whole run: {100 * server_cpu / took:.1f} % of one core", flush=True)
sys.exit(result.returncode)
PY
