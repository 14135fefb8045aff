# SPDX-License-Identifier: MIT
"""Runs a command on a private X display of its own (Xvfb), then ends it."""

import os
import subprocess
import sys


def main():
    command = sys.argv[1:]
    read, write = os.pipe()
    # Each case starts SDL anew; a server that resets when its last client
    # goes may refuse the next one while it does.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                             "-noreset"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("with_display: Xvfb did not start")
        number += chunk
    os.close(read)
    env = dict(os.environ, DISPLAY=":" + number.decode().strip(), SDL_VIDEODRIVER="x11")
    env.pop("WAYLAND_DISPLAY", None)
    try:
        code = subprocess.call(command, env=env)
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
    sys.exit(code)


if __name__ == "__main__":
    main()
