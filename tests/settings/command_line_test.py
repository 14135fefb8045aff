#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The program as built, asked for its help, its version and a bad option
with no display to open: 0, 0 and 2, each answered before any display is
looked for. Started without an option it looks for one and says it found
none, which shows the three would have said so too.

    command_line_test.py --program PATH --version VERSION [--launcher=WORDS]
"""

import argparse
import os
import subprocess
import sys
import tempfile

USAGE = ("Usage: quorvel [--window[=SCALE] | --fullscreen] [--scale=fit|integer|sharp|stretch] "
         "[--display=N] [--background=spin|rest] [--help] [--version]\n")
NO_DISPLAY = "no display found"


def run(argv, home):
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY") and not key.startswith("QUORVEL_")}
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=30, check=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--launcher", default="")
    args = parser.parse_args()
    program = args.launcher.split() + [args.program]
    cases = [
        (["--help"], 0, lambda out: out.startswith(USAGE) and "Alt+F4" in out, ""),
        (["--version"], 0, lambda out: out == f"Quorvel {args.version}\n", ""),
        (["--bogus"], 2, lambda out: out == "", "Quorvel: --bogus: unknown option\n" + USAGE),
        (["--scale=huge"], 2, lambda out: out == "",
         "Quorvel: --scale=huge: expected fit, integer, sharp or stretch\n" + USAGE),
    ]
    failures = []
    with tempfile.TemporaryDirectory(prefix="qv-cli-") as home:
        for options, code, stdout_ok, stderr in cases:
            result = run(program + options, home)
            said = f"{' '.join(options)}: exit {result.returncode}, stdout {result.stdout!r}, stderr {result.stderr!r}"
            if result.returncode != code or not stdout_ok(result.stdout) or result.stderr != stderr:
                failures.append(said)
            if NO_DISPLAY in result.stdout + result.stderr:
                failures.append(f"{' '.join(options)} looked for a display: {said}")
        control = run(program, home)
        if control.returncode != 1 or NO_DISPLAY not in control.stderr:
            failures.append(f"without options, no display: exit {control.returncode}, "
                            f"stderr {control.stderr!r} (expected 1 and \"{NO_DISPLAY}\")")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: --help, --version and --bogus exit 0, 0 and 2 with no display; "
              f"without options it looks for one")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
