#!/usr/bin/env python3
"""The program on a desktop, used as a person would use it.

On a private X desktop: start it, see the scene fill the screen (aspect kept,
black bars) with the sprite sliding and the airplane animating; send the focus
to another program and back, minimise and restore it, and see the scene pause
and come back whole; close it with Alt+F4 and see it exit with 0, leaving
nothing behind. Then start a copy that lacks its background picture and see it
fail promptly with a nonzero code and no window left. On a bare X server
with no window manager the whole scene must still show; with no screen at all
the program must fail at once with exit code 1 and say why.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop as dt
from scene_view import SPRITE_X_RANGE, SceneView, default_markers

TITLE = "Quorvel"
CYCLE = 2 * (SPRITE_X_RANGE[1] - SPRITE_X_RANGE[0])  # one sprite round trip, in pixels
SPRITE_SPEED = 2 * 60  # pixels per second at most: 2 per frame, 60 frames a second


class Run:
    def __init__(self, desk, markers):
        self.desk = desk
        self.markers = markers

    def log(self, text):
        print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)

    def view(self):
        return SceneView(self.desk.screenshot(), self.markers)

    def complete_view(self):
        view = self.view()
        return view if view.scene_complete() else None

    def wait_scene(self, what, timeout=15):
        try:
            return dt.wait_for(what, self.complete_view, timeout)
        except dt.Timeout:
            self.log(f"last screen: {self.view().describe()}")
            raise

    def sprite_motion(self):
        """Two looks at the sliding sprite: (x, +1 or -1, when), its phase known."""
        first = self.wait_scene("the scene")
        when = time.monotonic()

        def moved():
            view = self.complete_view()
            return view if view and view.sprite_x() != first.sprite_x() else None

        second = dt.wait_for("the sprite to move", moved, timeout=5)
        direction = 1 if second.sprite_x() > first.sprite_x() else -1
        return second.sprite_x(), direction, when

    def phase(self, x, direction):
        # Where on its round trip the sprite is: out along 0..490, back 490..980.
        return x if direction > 0 else CYCLE - x

    def wait_state(self, window, state, timeout=10):
        dt.wait_for(f"window state {state}", lambda: self.desk.wm_state(window) == state, timeout)

    def wait_scene_gone(self):
        dt.wait_for("the scene to leave the screen", lambda: not self.view().has_background(), 10)


def check_paused(run, before, after, active_seconds):
    """The sprite moved no further than the time it was active allows."""
    travelled = (run.phase(*after[:2]) - run.phase(*before[:2])) % CYCLE
    allowed = SPRITE_SPEED * active_seconds + 40
    run.log(f"sprite travelled {travelled} px while active for at most {active_seconds:.2f} s "
            f"(allowed {allowed:.0f})")
    assert travelled <= allowed, "the scene kept moving while the program was in the background"


def run_and_close(run, program):
    desk = run.desk
    # Started from elsewhere: the program must find its pictures beside itself.
    process = desk.start([program], cwd=desk.env["HOME"])
    run.log(f"started {program} (pid {process.pid})")

    windows = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)
    assert len(windows) == 1, f"expected one window titled {TITLE}, found {windows}"
    window = windows[0]

    view = run.wait_scene("the scene on the screen")
    run.log(f"scene shown at {view.shown} on {view.image.width}x{view.image.height}: "
            f"{view.describe()}")
    first_frame = view.plane_frame()
    dt.wait_for("the airplane to animate",
                lambda: (v := run.complete_view()) and v.plane_frame() != first_frame, 5)
    motion = run.sprite_motion()
    run.log(f"sprite moving: x {motion[0]}, direction {motion[1]:+d}")

    share = dt.cpu_share(process.pid, 3.0)
    print(f"MEASURE cpu while running: {100 * share:.1f}% of one core over 3 s", flush=True)
    print("MEASURE frame intervals: not observable from outside the program "
          "(a screenshot takes longer than a frame)", flush=True)

    # Focus to another program: an exclusive-mode program steps aside.
    before = run.sprite_motion()
    other = desk.start(["xmessage", "-name", "qv-other", "-center", "another program"])
    run.wait_state(window, "Iconic")
    left_at = time.monotonic()
    run.wait_scene_gone()
    run.log("focus went to another program: the window is minimised")
    share = dt.cpu_share(process.pid, 2.0)
    print(f"MEASURE cpu while in the background: {100 * share:.1f}% of one core over 2 s",
          flush=True)

    desk.x("xdotool", "windowactivate", str(window))
    run.wait_state(window, "Normal")
    back_at = time.monotonic()
    after = run.sprite_motion()
    run.log(f"back in front: {run.view().describe()}")
    check_paused(run, before, after, (left_at - before[2]) + (after[2] + 1.0 - back_at))
    dt.end_process(other)

    # Minimise and restore.
    before = run.sprite_motion()
    desk.x("xdotool", "windowminimize", str(window))
    run.wait_state(window, "Iconic")
    left_at = time.monotonic()
    run.wait_scene_gone()
    run.log("minimised")
    dt.wait_for("two seconds in the background", lambda: time.monotonic() - left_at >= 2.0, 5)
    desk.x("xdotool", "windowactivate", str(window))
    run.wait_state(window, "Normal")
    back_at = time.monotonic()
    after = run.sprite_motion()
    run.log(f"restored: {run.view().describe()}")
    check_paused(run, before, after, (left_at - before[2]) + (after[2] + 1.0 - back_at))

    # Alt+F4 on the program's window closes it.
    close_with_alt_f4(run, process, window)
    dt.wait_for("its window to go", lambda: not desk.windows_named(TITLE), 5)
    left = dt.session_members(process.pid)
    assert not left, f"processes it started are still running: {left}"


def run_without_background(run, program):
    desk = run.desk
    folder = tempfile.mkdtemp(prefix="qv-nobg-")
    try:
        copy = os.path.join(folder, os.path.basename(program))
        shutil.copy2(program, copy)
        for picture in ("sprite.bmp", "plane1.bmp"):
            shutil.copy2(os.path.join(os.path.dirname(program), picture), folder)
        # Run from the real program's folder, which has background.bmp: the
        # copy must look beside itself, not in the current directory.
        started = time.monotonic()
        process = desk.start([copy], cwd=os.path.dirname(program))
        code = dt.wait_for("the copy without a background to exit",
                           lambda: process.poll() is not None and [process.returncode], 10)[0]
        took = time.monotonic() - started
        run.log(f"without background.bmp: exited with {code} after {took:.2f} s")
        assert code > 0, f"expected a nonzero exit code (not a signal), got {code}"
        dt.wait_for("no window left", lambda: not desk.windows_named(TITLE), 5)
        left = dt.session_members(process.pid)
        assert not left, f"processes it started are still running: {left}"
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def close_with_alt_f4(run, process, window):
    desk = run.desk
    # Without a window manager nobody names an active window: the focus is it.
    ask = "getactivewindow" if desk.window_manager else "getwindowfocus"
    dt.wait_for("the program's window to be active",
                lambda: desk.x("xdotool", ask, check=False).strip() == str(window), 10)
    desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
    code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode], 10)[0]
    run.log(f"exited with {code}")
    assert code == 0, f"expected exit code 0 after Alt+F4, got {code}"


def run_without_window_manager(run, program):
    """Nobody sizes the fullscreen window: the program must cover the screen itself."""
    desk = run.desk
    process = desk.start([program], cwd=desk.env["HOME"])
    windows = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)
    view = run.wait_scene("the whole scene on a bare X server")
    run.log(f"bare X server: scene shown at {view.shown}: {view.describe()}")
    geometry = desk.x("xdotool", "getwindowgeometry", str(windows[0]))
    assert f"Geometry: {desk.width}x{desk.height}" in geometry, geometry
    close_with_alt_f4(run, process, windows[0])


def run_without_display(run, program):
    """No X server and no Wayland compositor: exit 1 at once, saying so."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    started = time.monotonic()
    result = subprocess.run([program], env=env, cwd=os.path.dirname(program),
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
    took = time.monotonic() - started
    said = result.stderr.decode(errors="replace")
    run.log(f"without a display: exit code {result.returncode} after {took:.2f} s, said {said!r}")
    assert result.returncode == 1, f"expected exit code 1 without a display, got {result.returncode}"
    assert took < 1.0, f"took {took:.2f} s to give up"
    lines = said.splitlines()
    assert len(lines) == 1 and "no display found" in lines[0], f"expected one line saying so: {said!r}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the built executable")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    missing = dt.missing_tools()
    if missing:
        print(f"missing tools: {', '.join(missing)}", file=sys.stderr)
        return 1
    with dt.Desktop(1280, 720) as desk:
        run = Run(desk, default_markers())
        run.log(f"desktop {desk.display} at {desk.width}x{desk.height}")
        run_and_close(run, program)
        run_without_background(run, program)
    with dt.Desktop(1280, 720, window_manager=False) as desk:
        run = Run(desk, default_markers())
        run.log(f"bare X server {desk.display} at {desk.width}x{desk.height}")
        run_without_window_manager(run, program)
    run_without_display(run, program)
    print(f"end-to-end passed in {time.monotonic() - START:.1f} s", flush=True)
    return 0


START = time.monotonic()

if __name__ == "__main__":
    sys.exit(main())
