#!/usr/bin/env python3
"""The program on a desktop, used as a person would use it.

On a private X desktop: start it, see the scene fill the screen (aspect kept,
black bars) with the sprite sliding and the airplane animating; send the focus
to another program and back, minimise and restore it, and see the scene pause
and come back whole; close it with Alt+F4 and see it exit with 0, leaving
nothing behind. Then start a copy that lacks its background picture and see it
fail promptly with a nonzero code and no window left.
"""

import argparse
import os
import shutil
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
    dt.wait_for("the program's window to be active",
                lambda: desk.x("xdotool", "getactivewindow", check=False).strip() == str(window), 10)
    desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
    code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode], 10)[0]
    run.log(f"exited with {code}")
    assert code == 0, f"expected exit code 0 after Alt+F4, got {code}"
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
    print(f"end-to-end passed in {time.monotonic() - START:.1f} s", flush=True)
    return 0


START = time.monotonic()

if __name__ == "__main__":
    sys.exit(main())
