#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The program on a desktop, used as a person would use it.

On a private X desktop: start it, see the scene fill the screen (aspect kept,
black bars) with the sprite sliding and the airplane animating; send the focus
to another program and back, minimise and restore it, and see the scene pause
and come back whole; close it with Alt+F4 and see it exit with 0, leaving
nothing behind; without a GPU render node, GL must never be loaded. Minimised
beside busy loops on its core it must still answer SIGTERM and Alt+F4 at
once, and it must never lower a session group shared with processes it
cannot see. Then
start a copy that lacks its background picture, and one whose picture is cut
short, and see each fail promptly with a nonzero code, no window left and one
line on stderr that names the file and what is wrong. On a bare X server with
no window manager the whole scene must still show, and follow the screen
when it changes size; with no screen at all the
program must fail at once with exit code 1 and say why, naming the display
it tried. A window manager that never shows the window, and an X server that
dies under the scene, each end it with exit code 1 and one line of its own;
after display stops, close signals and window-manager deaths in any order the
window plays again, or comes back, and Alt+F4 still closes it.
"""

import argparse
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktop as dt
from scene_view import SPRITE_X_RANGE, SceneView, default_markers

TITLE = "Quorvel"
SCREEN_CHANGE_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                                          "lsan_screen_changes.supp")
CYCLE = 2 * (SPRITE_X_RANGE[1] - SPRITE_X_RANGE[0])  # one sprite round trip, in pixels
SPRITE_SPEED = 2 * 60  # pixels per second at most: 2 per frame, 60 frames a second
# Minimise/restore pairs sent at once: each used to leave a stale minimise
# behind, and a few hundred of them took minutes to play out. Sending them
# costs xdotool under a second.
BURST = 1000
# A close (Alt+F4, SIGTERM) must end the program within this, whatever came before.
CLOSE_LIMIT = 2.0
# Alt+F4 on a program that was minimised beside busy loops, from the key.
ALT_F4_LIMIT = 0.5
BUSY_LOOPS = 4
# Longer than the program waits in the background before it lowers its
# session group (100 ms quiet, then 200 ms).
GROUP_SETTLED = 0.6


class Run:
    def __init__(self, desk, markers, launcher=()):
        self.desk = desk
        self.markers = markers
        self.launcher = list(launcher)
        # The part of the screen the scene is looked for in: (x, y, width,
        # height), or None for the whole screen.
        self.area = None

    def command(self, program):
        """The argv that starts program: through the launcher (an emulator) when there is one."""
        return self.launcher + [program]

    def log(self, text):
        print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)

    def view(self):
        image = self.desk.screenshot()
        if self.area:
            image = image.crop(*self.area)
        return SceneView(image, self.markers)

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

    def stays_normal(self, window, seconds):
        """The window is not minimised again over the next `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            state = self.desk.wm_state(window)
            assert state == "Normal", f"the window went {state} after its restore"
            time.sleep(0.05)

    def wait_scene_gone(self):
        dt.wait_for("the scene to leave the screen", lambda: not self.view().has_background(), 10)


def check_paused(run, before, after, active_seconds):
    """The sprite moved no further than the time it was active allows."""
    travelled = (run.phase(*after[:2]) - run.phase(*before[:2])) % CYCLE
    allowed = SPRITE_SPEED * active_seconds + 40
    run.log(f"sprite travelled {travelled} px while active for at most {active_seconds:.2f} s "
            f"(allowed {allowed:.0f})")
    assert travelled <= allowed, "the scene kept moving while the program was in the background"


def check_gl_only_with_gpu(run, process):
    """Without a render node GL could only rasterise on the CPU: it must not be loaded."""
    libraries = dt.gl_libraries(process.pid)
    threads = dt.thread_names(process.pid)
    nodes = dt.render_nodes()
    run.log(f"render nodes {nodes or 'none'}; GL libraries mapped: {libraries or 'none'}")
    print(f"MEASURE threads while playing: {len(threads)} ({', '.join(sorted(set(threads)))})",
          flush=True)
    if not nodes:
        assert not libraries, f"GL is loaded on a machine without a render node: {libraries}"


def run_and_close(run, program):
    desk = run.desk
    # Started from elsewhere: the program must find its pictures beside itself.
    process = desk.start(run.command(program), cwd=desk.env["HOME"])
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

    check_gl_only_with_gpu(run, process)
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

    # Minimised and restored in one go: the restore must stand, not a
    # minimise of the program's own carried out after it.
    desk.x("xdotool", "windowminimize", str(window), "windowactivate", str(window))
    run.wait_state(window, "Normal")
    run.stays_normal(window, 1.5)
    run.sprite_motion()
    run.log("minimised and restored at once: back in front and moving")

    started = time.monotonic()
    desk.x("xdotool", *[word for _ in range(BURST)
                         for word in ("windowminimize", str(window), "windowactivate", str(window))],
           timeout=60)
    run.log(f"{BURST} minimise/restore pairs sent in {time.monotonic() - started:.2f} s")
    run.wait_state(window, "Normal")
    run.sprite_motion()
    run.log(f"after {BURST} pairs: {run.view().describe()}")

    # Alt+F4 on the program's window closes it.
    close_with_alt_f4(run, process, window, within=CLOSE_LIMIT)
    dt.wait_for("its window to go", lambda: not desk.windows_named(TITLE), 5)
    left = dt.session_members(process.pid)
    assert not left, f"processes it started are still running: {left}"


WINDOW_2X = (1280, 960)


def run_in_a_window(run, program):
    """--window=2: a framed 1280 x 960 window with the scene, which Alt+Enter
    and F11 each take over the whole screen and back to its size and place
    while the scene plays on; out of focus the scene pauses and the window
    stays on the screen; its close button ends the program with exit code 0."""
    desk = run.desk
    process = desk.start(run.command(program) + ["--window=2"], cwd=desk.env["HOME"])
    window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
    area = dt.wait_for(f"a {WINDOW_2X[0]}x{WINDOW_2X[1]} window",
                       lambda: (a := desk.client_area(window))[2:] == WINDOW_2X and a, 10)
    run.area = area
    try:
        view = run.wait_scene("the scene in the window")
        run.log(f"--window=2: client area {area}, {view.describe()}")
        assert desk.wm_state(window) == "Normal"
        whole = (0, 0, desk.width, desk.height)
        for keys in ("alt+Return", "F11"):
            run.sprite_motion()
            desk.x("xdotool", "key", "--clearmodifiers", keys)
            dt.wait_for(f"{keys}: the whole screen", lambda: desk.client_area(window) == whole, 5)
            run.area = None
            run.sprite_motion()
            run.log(f"{keys}: over the whole screen, playing: {run.view().describe()}")
            desk.x("xdotool", "key", "--clearmodifiers", keys)
            dt.wait_for(f"{keys}: the window back at {area}", lambda: desk.client_area(window) == area, 5)
            run.area = area
            run.sprite_motion()
            run.log(f"{keys}: back in the window at {area}, playing")

        # Another program takes the focus: paused, not minimised.
        other = desk.start(["xmessage", "-name", "qv-other", "-geometry", "+0+0", "another program"])
        dt.wait_for("the other program to take the focus",
                    lambda: desk.x("xdotool", "getactivewindow", check=False).strip() not in ("", str(window)), 5)
        dt.wait_for("the scene to settle", lambda: time.sleep(0.3) or True, 1)
        paused_at = run.view().sprite_x()
        run.stays_normal(window, 1.0)
        assert run.view().sprite_x() == paused_at, "the scene kept moving in a window out of focus"
        run.log(f"out of focus: paused at x {paused_at}, the window still {desk.wm_state(window)}")
        dt.end_process(other)
        desk.x("xdotool", "windowactivate", str(window))
        run.sprite_motion()
        run.log("focused again: playing")

        asked = time.monotonic()
        desk.ask_to_close(window)
        code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode],
                           CLOSE_LIMIT)[0]
        run.log(f"exited with {code} {time.monotonic() - asked:.2f} s after its close button's message")
        assert code == 0, f"expected exit code 0 after the close button, got {code}"
    finally:
        run.area = None


def run_on_monitors(run, program):
    """One X output split into two RandR monitors (as docks and video walls
    do), no window manager: the scene covers the first monitor, or the one
    --display names, never both across the seam; a number beyond them ends
    the start with exit code 2 and a line naming them."""
    desk = run.desk
    output = re.search(r"^(\S+) connected", desk.x("xrandr", "--query"), re.MULTILINE).group(1)
    desk.x("xrandr", "--setmonitor", "left", "1280/338x768/203+0+0", output)
    desk.x("xrandr", "--setmonitor", "right", f"{desk.width - 1280}/270x768/203+1280+0", "none")
    left, right = (0, 0, 1280, 768), (1280, 0, desk.width - 1280, 768)
    for options, covered, other in (([], left, right), (["--display=1"], right, left)):
        process = desk.start(run.command(program) + options, cwd=desk.env["HOME"])
        window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
        dt.wait_for(f"{options or 'no option'}: the window over {covered}",
                    lambda: desk.client_area(window) == covered, 10)
        run.area = covered
        try:
            view = run.wait_scene(f"{options or 'no option'}: the scene on its monitor")
            run.area = other
            assert not run.view().has_background(), "the scene is on the other monitor too"
        finally:
            run.area = None
        run.log(f"{options or 'no option'}: covers {covered}: {view.describe()}")
        close_with_alt_f4(run, process, window, within=CLOSE_LIMIT)
    result = subprocess.run(run.command(program) + ["--display=7"], env=desk.env, cwd=desk.env["HOME"],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=15)
    said = result.stderr.decode(errors="replace")
    run.log(f"--display=7: exit code {result.returncode}, said {said!r}")
    assert result.returncode == 2, f"expected exit code 2, got {result.returncode}"
    expected = (f"{os.path.basename(program)}: --display=7: there are 2 screens: 0 left 1280x768, "
                f"1 right {desk.width - 1280}x768")
    assert said.splitlines() == [expected], f"expected one line {expected!r}: {said!r}"
    assert not desk.windows_named(TITLE), "a window was left behind"


def run_without_background(run, program):
    """Without a usable background.bmp: a prompt nonzero exit, no window, and
    one line on stderr naming the file and what is wrong with it."""
    folder_of = os.path.dirname(program)
    with open(os.path.join(folder_of, "background.bmp"), "rb") as f:
        background = f.read()
    cases = (("missing", None, "background.bmp is missing ({path})"),
             ("truncated", background[:-100],
              "background.bmp was refused: pixel data is truncated ({path})"))
    for case, picture, words in cases:
        # The program names the file by its real path.
        folder = os.path.realpath(tempfile.mkdtemp(prefix="qv-nobg-"))
        try:
            copy = os.path.join(folder, os.path.basename(program))
            shutil.copy2(program, copy)
            for name in ("sprite.bmp", "plane1.bmp"):
                shutil.copy2(os.path.join(folder_of, name), folder)
            if picture is not None:
                with open(os.path.join(folder, "background.bmp"), "wb") as f:
                    f.write(picture)
            said_to = os.path.join(folder, "stderr.txt")
            # Run from the real program's folder, which has background.bmp:
            # the copy must look beside itself, not in the current directory.
            started = time.monotonic()
            with open(said_to, "wb") as said_file:
                process = run.desk.start(run.command(copy), cwd=folder_of, stderr=said_file)
            code = dt.wait_for(f"the copy with its background {case} to exit",
                               lambda: process.poll() is not None and [process.returncode], 10)[0]
            took = time.monotonic() - started
            with open(said_to, "rb") as said_file:
                said = said_file.read().decode(errors="replace")
            run.log(f"background.bmp {case}: exited with {code} after {took:.2f} s, said {said!r}")
            assert code > 0, f"expected a nonzero exit code (not a signal), got {code}"
            expected = (f"{os.path.basename(program)}: cannot start: "
                        + words.format(path=os.path.join(folder, "background.bmp")))
            assert said.splitlines() == [expected], f"expected one line {expected!r}: {said!r}"
            dt.wait_for("no window left", lambda: not run.desk.windows_named(TITLE), 5)
            left = dt.session_members(process.pid)
            assert not left, f"processes it started are still running: {left}"
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def close_with_alt_f4(run, process, window, within=10):
    desk = run.desk
    # Without a window manager nobody names an active window: the focus is it.
    ask = "getactivewindow" if desk.window_manager else "getwindowfocus"
    dt.wait_for("the program's window to be active",
                lambda: desk.x("xdotool", ask, check=False).strip() == str(window), 10)
    asked = time.monotonic()
    desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
    code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode],
                       within)[0]
    run.log(f"exited with {code} {time.monotonic() - asked:.2f} s after Alt+F4")
    assert code == 0, f"expected exit code 0 after Alt+F4, got {code}"


def run_after_window_manager_dies(run, program):
    """The window manager crashes while the scene plays: the program carries on and closes."""
    desk = run.desk
    process = desk.start(run.command(program), cwd=desk.env["HOME"])
    window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
    run.sprite_motion()
    desk.kill_window_manager()
    run.log("window manager killed")
    run.sprite_motion()
    run.log(f"without it: {run.view().describe()}")
    close_with_alt_f4(run, process, window, within=CLOSE_LIMIT)


def focus_is(desk, window):
    return desk.x("xdotool", "getwindowfocus", check=False).strip() == str(window)


def plays_again_and_closes(run, process, window, what):
    """With no window manager left, the program takes the focus back, plays, and closes on Alt+F4."""
    desk = run.desk
    dt.wait_for(f"{what}: the focus back on the program", lambda: focus_is(desk, window), CLOSE_LIMIT + 1)
    run.sprite_motion()
    run.log(f"{what}: focused and playing")
    close_with_alt_f4(run, process, window, within=CLOSE_LIMIT)


def run_through_stops_signals_and_window_manager_deaths(run, program):
    """A second instance takes the screen, the X server stops, the second one
    gets a signal (SIGINT and SIGQUIT ignored, as from a shell without job
    control), the server goes on and the window manager dies: three times. Then
    the window manager minimises the program while the program itself is
    stopped, and dies before the program reads of it. Each time the first
    instance must play again once it is alone, and close on Alt+F4."""
    desk = run.desk
    for number in (signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
        what = signal.Signals(number).name
        if not desk.window_manager:
            desk.start_window_manager()
        first = desk.start(run.command(program), cwd=desk.env["HOME"])
        window = dt.wait_for("the first instance's window", lambda: desk.windows_named(TITLE), 15)[0]
        run.wait_scene("the first instance's scene")
        second = desk.start(run.command(program), cwd=desk.env["HOME"],
                            ignored_signals=(signal.SIGINT, signal.SIGQUIT))
        dt.wait_for("the second instance's window", lambda: len(desk.windows_named(TITLE)) == 2, 15)
        run.wait_state(window, "Iconic")
        desk.server.send_signal(signal.SIGSTOP)
        try:
            second.send_signal(number)
        finally:
            desk.server.send_signal(signal.SIGCONT)
        desk.kill_window_manager()
        if second.poll() is None:
            ends_on_sigterm(run, second, f"{what}: the second instance")
        run.log(f"{what}: second instance gone, window manager killed; the first is "
                f"{desk.wm_state(window)}")
        plays_again_and_closes(run, first, window, what)

    desk.start_window_manager()
    process = desk.start(run.command(program), cwd=desk.env["HOME"])
    window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
    run.wait_scene("the scene")
    process.send_signal(signal.SIGSTOP)
    try:
        desk.x("xdotool", "windowminimize", str(window))
        run.wait_state(window, "Iconic")
        desk.kill_window_manager()
    finally:
        process.send_signal(signal.SIGCONT)
    plays_again_and_closes(run, process, window, "minimised while stopped")


def run_when_the_x_server_dies(run, program):
    """The X server is killed under the playing scene: exit 1 with the
    program's own line, not Xlib's."""
    desk = run.desk
    with tempfile.TemporaryFile() as said_file:
        process = desk.start(run.command(program), cwd=desk.env["HOME"], stderr=said_file)
        run.wait_scene("the scene before the X server dies")
        desk.server.kill()
        killed = time.monotonic()
        code = dt.wait_for("the program to end with its X server",
                           lambda: process.poll() is not None and [process.returncode], 5)[0]
        took = time.monotonic() - killed
        said_file.seek(0)
        said = said_file.read().decode(errors="replace")
    run.log(f"X server killed: exit code {code} after {took:.2f} s, said {said!r}")
    assert code == 1, f"expected exit code 1, got {code}"
    expected = f"{os.path.basename(program)}: lost the display: the connection to the X server on {desk.display} broke"
    assert said.splitlines() == [expected], f"expected one line {expected!r}: {said!r}"


def ends_on_sigterm(run, process, what):
    """SIGTERM to the program; its exit code, required within CLOSE_LIMIT."""
    process.send_signal(signal.SIGTERM)
    sent = time.monotonic()
    try:
        code = process.wait(timeout=CLOSE_LIMIT)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{what}: still running {CLOSE_LIMIT} s after SIGTERM") from None
    run.log(f"{what}: SIGTERM ended it in {time.monotonic() - sent:.2f} s with {code}")
    return code


# Started by one shell, as from a terminal: the program, then (once told
# through the fifo) CPU-bound loops on its core, all in one session group,
# which the program must therefore leave alone; the program's exit code goes
# to a file, since it is the shell's child.
BESIDE_LOOPS = """
base=$1; cpu=$2; count=$3; shift 3
taskset -c "$cpu" "$@" 2> "$base.err" &
program=$!
echo $program > "$base.pid"
read go < "$base.go"
for i in $(seq "$count"); do taskset -c "$cpu" "$PYTHON" -c 'while True: pass' & done
wait $program
echo $? > "$base.code"
"""


def read_file(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as text:
            return text.read().strip() or None
    except FileNotFoundError:
        return None


def thread_policy(pid):
    """The scheduling class of the process's main thread: 0 normal, 5 idle."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as text:
        return int(text.read().rsplit(")", 1)[1].split()[38])


def group_nice(pid):
    with open(f"/proc/{pid}/autogroup", encoding="ascii") as text:
        return int(text.read().split()[-1])


def run_minimised_beside_busy_loops(run, program):
    """Minimised, with busy loops on its core in its own session group (where
    its thread at the idle class gets next to nothing): SIGTERM still closes it
    normally within CLOSE_LIMIT, and a restore and Alt+F4 within ALT_F4_LIMIT."""
    desk = run.desk
    core = max(os.sched_getaffinity(0))
    for answer in ("SIGTERM", "Alt+F4"):
        base = os.path.join(desk.env["HOME"], f"beside-loops-{answer[:3].lower()}")
        os.mkfifo(base + ".go")
        shell = desk.start(["sh", "-c", BESIDE_LOOPS, "sh", base, str(core), str(BUSY_LOOPS),
                            *run.command(program)],
                           cwd=desk.env["HOME"], extra_env={"PYTHON": sys.executable})
        try:
            pid = int(dt.wait_for("the program's pid", lambda: read_file(base + ".pid"), 15))
            window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
            run.wait_scene("the scene before the busy loops")
            desk.x("xdotool", "windowminimize", str(window))
            run.wait_state(window, "Iconic")
            with open(base + ".go", "w", encoding="utf-8") as go:
                go.write("go\n")
            dt.wait_for("the loops to start", lambda: len(dt.session_members(shell.pid)) >= 2 + BUSY_LOOPS, 10)
            time.sleep(GROUP_SETTLED)  # the loops have the core; the program is lowered
            run.log(f"minimised beside {BUSY_LOOPS} busy loops on cpu {core}: scheduling class "
                    f"{thread_policy(pid)}, group nice {group_nice(pid)}")
            assert group_nice(pid) == 0, "the program lowered a session group its shell's loops are in"
            if answer == "SIGTERM":
                limit = CLOSE_LIMIT
                asked = time.monotonic()
                os.kill(pid, signal.SIGTERM)
            else:
                limit = ALT_F4_LIMIT
                desk.x("xdotool", "windowactivate", str(window))
                dt.wait_for("the program's window to be active",
                            lambda: desk.x("xdotool", "getactivewindow", check=False).strip() == str(window),
                            10, interval=0.01)
                asked = time.monotonic()
                desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
            try:
                code = int(dt.wait_for(f"the program to exit after {answer}", lambda: read_file(base + ".code"),
                                       limit, interval=0.002))
            except dt.Timeout:
                raise AssertionError(f"{answer}: still running {limit} s after it, minimised beside busy "
                                     "loops") from None
            took = time.monotonic() - asked
            said = read_file(base + ".err")
            run.log(f"{answer} beside busy loops: exited with {code} after {took:.3f} s, said {said!r}")
            assert code == 0, f"expected the normal close (exit code 0) after {answer}, got {code}"
            assert not said, f"the close said something: {said!r}"
        finally:
            dt.end_process(shell)


def run_minimised_beside_loops_in_other_groups(run, program):
    """Minimised, alone in its session group, with busy loops on its core in a
    session group each: its group is lowered, and every thread in it waits for
    its turn beside the loops' groups; a restore still brings the scene back,
    and Alt+F4 still closes it normally, within ALT_F4_LIMIT."""
    desk = run.desk
    core = max(os.sched_getaffinity(0))
    loop = ["taskset", "-c", str(core), sys.executable, "-c", "while True: pass"]
    for answer in ("restore", "Alt+F4"):
        with tempfile.TemporaryFile() as stderr:
            process = desk.start(["taskset", "-c", str(core), *run.command(program)], cwd=desk.env["HOME"],
                                 stderr=stderr)
            loops = []
            try:
                window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
                run.wait_scene("the scene before the busy loops")
                desk.x("xdotool", "windowminimize", str(window))
                run.wait_state(window, "Iconic")
                loops = [subprocess.Popen(loop, start_new_session=True) for _ in range(BUSY_LOOPS)]
                time.sleep(GROUP_SETTLED)
                if not run.launcher:
                    # Alone in its group, the program lowers it: the case in question. A
                    # message meanwhile raises it for a while, so this waits.
                    try:
                        dt.wait_for("the program's group to be lowered", lambda: group_nice(process.pid) == 19, 5,
                                    interval=0.01)
                    except dt.Timeout:
                        raise AssertionError("the program's own session group was not lowered") from None
                run.log(f"minimised beside {BUSY_LOOPS} busy loops in a group each on cpu {core}: scheduling "
                        f"class {thread_policy(process.pid)}, group nice {group_nice(process.pid)}")
                desk.x("xdotool", "windowactivate", "--sync", str(window))
                if answer == "restore":
                    asked = time.monotonic()
                    try:
                        dt.wait_for("the scene back", lambda: run.view().has_background(), ALT_F4_LIMIT,
                                    interval=0.0)
                    except dt.Timeout:
                        raise AssertionError(f"no scene {ALT_F4_LIMIT} s after the restore, beside busy loops "
                                             "in other groups") from None
                    run.log(f"restore beside loops in other groups: the scene back after "
                            f"{time.monotonic() - asked:.3f} s")
                    dt.end_process(process)
                    continue
                dt.wait_for("the program's window to be active",
                            lambda: desk.x("xdotool", "getactivewindow", check=False).strip() == str(window),
                            10, interval=0.01)
                asked = time.monotonic()
                desk.x("xdotool", "key", "--clearmodifiers", "alt+F4")
                try:
                    code = dt.wait_for("the program to exit after Alt+F4",
                                       lambda: process.poll() is not None and [process.returncode],
                                       ALT_F4_LIMIT, interval=0.002)[0]
                except dt.Timeout:
                    raise AssertionError(f"Alt+F4: still running {ALT_F4_LIMIT} s after it, minimised beside "
                                         "busy loops in other groups") from None
                took = time.monotonic() - asked
                stderr.seek(0)
                said = stderr.read().decode(errors="replace")
                run.log(f"Alt+F4 beside loops in other groups: exited with {code} after {took:.3f} s, "
                        f"said {said!r}")
                assert code == 0, f"expected the normal close (exit code 0) after Alt+F4, got {code}"
                assert not said, f"the close said something: {said!r}"
            finally:
                for each in loops:
                    dt.end_process(each, grace=1.0)
                dt.end_process(process)


# In a pid namespace of its own the program cannot see the shell and the job
# that share its session group: it must leave the group alone.
IN_PID_NAMESPACE = """
sleep 1000 &
echo $! > "$1"
shift
exec unshare --pid --fork --mount-proc "$@"
"""


def runs_program(pid, program):
    """True when the process is the program, itself or under an emulator."""
    comm = read_file(f"/proc/{pid}/comm") or ""
    if comm == "Quorvel":
        return True
    if not comm.startswith("qemu"):
        return False
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            args = cmdline.read().split(b"\0")
    except OSError:
        return False
    return os.fsencode(program) in args


def run_in_a_pid_namespace(run, program):
    """Started in a pid namespace from a shell with a job: the shell's group
    keeps its nice when the program loses the focus, and after a SIGKILL."""
    desk = run.desk
    probe = subprocess.run(["unshare", "--pid", "--fork", "--mount-proc", "true"], capture_output=True)
    if probe.returncode != 0:
        run.log("pid namespace: not tried, unshare is not allowed here")
        return
    job_file = os.path.join(desk.env["HOME"], "job.pid")
    shell = desk.start(["sh", "-c", IN_PID_NAMESPACE, "sh", job_file, *run.command(program)], cwd=desk.env["HOME"])
    try:
        job = int(dt.wait_for("the shell's job", lambda: read_file(job_file), 10))
        window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
        run.wait_scene("the scene in a pid namespace")
        desk.x("xdotool", "windowminimize", str(window))
        run.wait_state(window, "Iconic")
        time.sleep(GROUP_SETTLED)
        programs = [pid for pid in dt.session_members(shell.pid) if runs_program(pid, program)]
        assert len(programs) == 1, f"expected the program in the shell's session: {programs}"
        run.log(f"pid namespace, minimised: class {thread_policy(programs[0])}, the job's group nice "
                f"{group_nice(job)}")
        assert group_nice(job) == 0, "the program lowered the session group of a shell it cannot see"
        os.kill(programs[0], signal.SIGKILL)
        dt.wait_for("the program to go", lambda: not desk.windows_named(TITLE), 5)
        assert group_nice(job) == 0, "a SIGKILL left the shell's session group lowered"
    finally:
        dt.end_process(shell)


def run_signals_on_bare_server(run, program):
    """SIGTERM closes the program normally, and ends it even while the X server is stopped."""
    desk = run.desk
    process = desk.start(run.command(program), cwd=desk.env["HOME"])
    run.wait_scene("the scene before SIGTERM")
    code = ends_on_sigterm(run, process, "X server answering")
    assert code == 0, f"expected the normal close (exit code 0) on SIGTERM, got {code}"

    process = desk.start(run.command(program), cwd=desk.env["HOME"])
    run.wait_scene("the scene before the X server stops")
    desk.server.send_signal(signal.SIGSTOP)
    try:
        ends_on_sigterm(run, process, "X server stopped")
    finally:
        desk.server.send_signal(signal.SIGCONT)


def run_on_second_screen(run, program):
    """DISPLAY names screen 1: the scene shows there, and screen 0 stays as it was."""
    desk = run.desk
    screen_0 = desk.env["DISPLAY"]
    desk.env["DISPLAY"] = f"{screen_0}.1"
    try:
        process = desk.start(run.command(program), cwd=desk.env["HOME"])
        view = run.wait_scene("the scene on screen 1")
        run.log(f"DISPLAY={desk.env['DISPLAY']}: scene shown at {view.shown} on "
                f"{view.image.width}x{view.image.height}")
        desk.env["DISPLAY"] = screen_0
        assert not run.view().has_background(), "the scene is on screen 0 as well"
        desk.env["DISPLAY"] = f"{screen_0}.1"
        ends_on_sigterm(run, process, "on screen 1")
    finally:
        desk.env["DISPLAY"] = screen_0


def sanitized(program):
    """True for a build with the sanitizers."""
    with open(program, "rb") as binary:
        return b"libasan.so" in binary.read()


def run_short_of_descriptors(run, program):
    """Too few file descriptors, with the X server up: the message names them.

    The program holds two descriptors of its own before the display starts
    (its close signals' and their watcher's) and asks for three more free: the
    display's connection, what it opens beside, and a picture at a time, then
    one for its idle watcher (while its group is lowered, its end of a pipe
    to the helper outside the group as well, four for a moment at the
    helper's start; without them the group is left as it is, which this
    check does not reach: the program is never minimised). So below 8 it refuses with one line naming them,
    and with 8 the scene plays and closes as always, and nothing is said. A
    sanitizer build needs two more (its runtime opens a pipe of its own the
    first time it checks an object's type), and counts them before any object
    of the program is made."""
    if run.launcher:
        # The emulator needs descriptors of its own before the program starts.
        run.log("ulimit -n 4 and 5: not tried under an emulator")
        return
    spare = 2 if sanitized(program) else 0
    fewest = 8 + spare
    for limit in range(4, fewest):
        result = subprocess.run(run.command(program), env=run.desk.env, cwd=run.desk.env["HOME"],
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=15,
                                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
        said = result.stderr.decode(errors="replace")
        run.log(f"ulimit -n {limit}: exit code {result.returncode}, said {said!r}")
        assert result.returncode == 1, f"expected exit code 1, got {result.returncode}"
        lines = said.splitlines()
        assert len(lines) == 1 and "file descriptors" in lines[0], f"expected one line naming them: {said!r}"
    limit = fewest
    desk = run.desk
    with tempfile.TemporaryFile() as stderr:
        process = desk.start(["sh", "-c", f'ulimit -n {limit} && exec "$0"', program], cwd=desk.env["HOME"],
                             stderr=stderr)
        window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]
        view = run.wait_scene(f"the whole scene with ulimit -n {limit}")
        run.log(f"ulimit -n {limit}: scene shown at {view.shown}")
        close_with_alt_f4(run, process, window)
        stderr.seek(0)
        said = stderr.read().decode(errors="replace")
    run.log(f"ulimit -n {limit}: said {said!r}")
    assert said == "", f"expected nothing on stderr with ulimit -n {limit}: {said!r}"


def run_on_silent_display(run, program):
    """A display socket that accepts and never answers: no display, and deaf to nothing."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    with dt.SilentDisplay() as silent:
        env["DISPLAY"] = silent.display
        start = lambda: subprocess.Popen(run.command(program), env=env, cwd=os.path.dirname(program),
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, start_new_session=True)
        process = start()
        try:
            dt.wait_for("the program to be waiting on the display", lambda: time.sleep(0.5) or True, 1)
            ends_on_sigterm(run, process, f"silent display {silent.display}")
        finally:
            dt.end_process(process)
            process.stderr.close()

        process = start()
        try:
            started = time.monotonic()
            _, said = process.communicate(timeout=15)
        finally:
            dt.end_process(process)
        took = time.monotonic() - started
        said = said.decode(errors="replace")
        run.log(f"silent display: exit code {process.returncode} after {took:.2f} s, said {said!r}")
        assert process.returncode == 1, f"expected exit code 1, got {process.returncode}"
        assert took < 10, f"took {took:.2f} s to give up on a silent display"
        lines = said.splitlines()
        assert len(lines) == 1 and "no display found" in lines[0], f"expected one line saying so: {said!r}"


def run_without_window_manager(run, program):
    """Nobody sizes the fullscreen window: the program must cover the screen itself."""
    desk = run.desk
    process = desk.start(run.command(program), cwd=desk.env["HOME"])
    windows = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)
    view = run.wait_scene("the whole scene on a bare X server")
    run.log(f"bare X server: scene shown at {view.shown}: {view.describe()}")
    check_gl_only_with_gpu(run, process)
    geometry = desk.x("xdotool", "getwindowgeometry", str(windows[0]))
    assert f"Geometry: {desk.width}x{desk.height}" in geometry, geometry
    # The focus left on the root (where one set to revert to its parent
    # lands): with nobody else to hand it out, the program takes it back.
    root = re.search(r"Window id: (0x[0-9a-f]+)", desk.x("xwininfo", "-root")).group(1)
    desk.x("xdotool", "windowfocus", str(int(root, 16)))
    dt.wait_for("the focus back from the root", lambda: desk.x("xdotool", "getwindowfocus").strip() == str(windows[0]),
                CLOSE_LIMIT)
    run.log("focus left on the root: taken back")
    # Again, with the window hidden and shown again at once (as when a dying
    # window manager's frame goes), so the loss is followed by a show.
    desk.x("xdotool", "windowfocus", str(int(root, 16)), "windowunmap", str(windows[0]),
           "windowmap", str(windows[0]))
    dt.wait_for("the focus back after a hide and show",
                lambda: desk.x("xdotool", "getwindowfocus").strip() == str(windows[0]), CLOSE_LIMIT)
    run.wait_scene("the whole scene after a hide and show")
    run.log("focus lost, then hidden and shown: taken back")
    close_with_alt_f4(run, process, windows[0])


def read_line(stream, timeout):
    """One line from a pipe, or None if none comes within `timeout` seconds."""
    if not select.select([stream], [], [], timeout)[0]:
        return None
    return stream.readline().decode(errors="replace").strip()


def run_past_a_dropped_map(run, program, forgetful_wm):
    """A window manager that is only starting drops the program's first map
    request: the program must ask again and play, not wait for ever."""
    desk = run.desk
    manager = desk.start(run.command(forgetful_wm), stdout=subprocess.PIPE)
    said = read_line(manager.stdout, 10 * len(run.launcher) + 10)
    assert said == "ready", f"the forgetful window manager did not start: {said!r}"
    process = desk.start(run.command(program), cwd=desk.env["HOME"])
    windows = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)
    view = run.wait_scene("the whole scene after a dropped map")
    dropped = read_line(manager.stdout, 1)
    assert dropped and dropped.startswith("dropped a map"), f"no map request was dropped: {dropped!r}"
    run.log(f"first map dropped ({dropped}): scene shown at {view.shown}")
    close_with_alt_f4(run, process, windows[0])
    dt.end_process(manager)


def run_when_no_map_is_carried_out(run, program, forgetful_wm):
    """A window manager that drops every map: the program asks again for a
    while, then gives up with exit code 1 and one line, not run on unseen."""
    desk = run.desk
    manager = desk.start(run.command(forgetful_wm) + ["--every"], stdout=subprocess.PIPE)
    said = read_line(manager.stdout, 10 * len(run.launcher) + 10)
    assert said == "ready", f"the forgetful window manager did not start: {said!r}"
    with tempfile.TemporaryFile() as said_file:
        started = time.monotonic()
        process = desk.start(run.command(program), cwd=desk.env["HOME"], stderr=said_file)
        code = dt.wait_for("the program to give up on its window",
                           lambda: process.poll() is not None and [process.returncode],
                           15 + 10 * len(run.launcher))[0]
        took = time.monotonic() - started
        said_file.seek(0)
        said = said_file.read().decode(errors="replace")
    run.log(f"no map carried out: exit code {code} after {took:.2f} s, said {said!r}")
    dropped = read_line(manager.stdout, 1)
    assert dropped and dropped.startswith("dropped a map"), f"no map request was dropped: {dropped!r}"
    assert code == 1, f"expected exit code 1, got {code}"
    expected = f"{os.path.basename(program)}: cannot start: the window manager never showed the window"
    assert said.splitlines() == [expected], f"expected one line {expected!r}: {said!r}"
    dt.end_process(manager)


def run_through_screen_resizes(run, program):
    """A bare X server's screen changes size under the playing scene: with no
    window manager, only the program can refit its window to the new screen."""
    desk = run.desk
    extra_env = None
    if sanitized(program):
        # SDL's own leak at each output change: its suppressions say why.
        extra_env = {"LSAN_OPTIONS": f"suppressions={SCREEN_CHANGE_SUPPRESSIONS}:print_suppressions=0"}
    process = desk.start(run.command(program), cwd=desk.env["HOME"], extra_env=extra_env)
    windows = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)
    run.wait_scene(f"the whole scene at {desk.width}x{desk.height}")
    for width, height in ((1920, 1080), (1024, 768)):
        desk.resize(width, height)
        fitted = f"Geometry: {width}x{height}"
        dt.wait_for(f"the window refitted to {width}x{height}",
                    lambda: fitted in desk.x("xdotool", "getwindowgeometry", str(windows[0])), 10)
        view = run.wait_scene(f"the whole scene on the {width}x{height} screen")
        run.log(f"screen resized to {width}x{height}: scene shown at {view.shown}")
    close_with_alt_f4(run, process, windows[0])


def run_without_display(run, program):
    """No X server and no Wayland compositor: exit 1 at once, saying so and
    naming the display that was tried."""
    dead = dt.unused_display()
    for display, named in ((None, "DISPLAY is not set"), (dead, f"no X server answered on DISPLAY={dead}")):
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        if display:
            env["DISPLAY"] = display
        started = time.monotonic()
        result = subprocess.run(run.command(program), env=env, cwd=os.path.dirname(program),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        took = time.monotonic() - started
        said = result.stderr.decode(errors="replace")
        run.log(f"DISPLAY={display}: exit code {result.returncode} after {took:.2f} s, said {said!r}")
        assert result.returncode == 1, f"expected exit code 1 without a display, got {result.returncode}"
        assert took < 1.0, f"took {took:.2f} s to give up"
        lines = said.splitlines()
        prefix = f"{os.path.basename(program)}: cannot start: no display found: "
        assert len(lines) == 1 and lines[0].startswith(prefix), f"expected one line saying so: {said!r}"
        assert named in lines[0], f"expected the line to say {named!r}: {said!r}"


def run_with_integer_scale(run, program):
    """--scale=integer on a 1920 x 1080 screen: the mode doubled to 1280 x 960,
    centred, every mode pixel a uniform 2 x 2 block, black all around, and
    Alt+F4 closes it with nothing said. Fit would fill the height instead."""
    desk = run.desk
    shown = ((desk.width - 1280) // 2, (desk.height - 960) // 2, 1280, 960)
    with tempfile.TemporaryFile() as stderr:
        process = desk.start(run.command(program) + ["--scale=integer"], cwd=desk.env["HOME"],
                             stderr=stderr)
        window = dt.wait_for("the program's window", lambda: desk.windows_named(TITLE), 15)[0]

        def doubled():
            view = SceneView(desk.screenshot(), run.markers, shown=shown)
            return view if view.scene_complete() and view.bars_black() else None

        view = dt.wait_for("the scene doubled and centred", doubled, 15)
        image, (sx, sy, _, _) = view.image, shown
        uneven = [(x, y) for y in range(480) for x in range(640)
                  if len({image.pixel(sx + 2 * x + i, sy + 2 * y + j) for i in (0, 1) for j in (0, 1)}) != 1]
        run.log(f"--scale=integer: shown at {shown}, {len(uneven)} uneven 2 x 2 blocks")
        assert not uneven, f"mode pixels not doubled whole, first at {uneven[:5]}"
        close_with_alt_f4(run, process, window)
        stderr.seek(0)
        said = stderr.read().decode(errors="replace")
    assert said == "", f"expected nothing on stderr with --scale=integer: {said!r}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the built executable")
    parser.add_argument("--forgetful-wm", required=True,
                        help="the window manager that drops each window's first map (built with the tests)")
    parser.add_argument("--launcher", default="",
                        help="what the program is started through, its words separated by spaces "
                             "(a cross build's emulator)")
    args = parser.parse_args()
    launcher = args.launcher.split()
    program = os.path.abspath(args.program)
    missing = dt.missing_tools(dt.TOOLS + dt.RESIZABLE_TOOLS)
    if missing:
        print(f"missing tools: {', '.join(missing)}", file=sys.stderr)
        return 1
    with dt.Desktop(1280, 720) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"desktop {desk.display} at {desk.width}x{desk.height}")
        run_and_close(run, program)
        run_without_background(run, program)
        run_minimised_beside_busy_loops(run, program)
        run_minimised_beside_loops_in_other_groups(run, program)
        run_in_a_pid_namespace(run, program)
        run_after_window_manager_dies(run, program)
        run_through_stops_signals_and_window_manager_deaths(run, program)
    with dt.Desktop(1280, 720, window_manager=False, second_screen=(1024, 768)) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"bare X server {desk.display} at {desk.width}x{desk.height}, "
                f"screen 1 at {desk.second_screen[0]}x{desk.second_screen[1]}")
        run_without_window_manager(run, program)
        run_signals_on_bare_server(run, program)
        run_on_second_screen(run, program)
        run_short_of_descriptors(run, program)
    with dt.Desktop(1280, 720, window_manager=False) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"X server {desk.display} with a window manager that drops first maps")
        run_past_a_dropped_map(run, program, os.path.abspath(args.forgetful_wm))
        run_when_no_map_is_carried_out(run, program, os.path.abspath(args.forgetful_wm))
    with dt.Desktop(1280, 720, window_manager=False) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"bare X server {desk.display}, to be killed under the scene")
        run_when_the_x_server_dies(run, program)
    with dt.Desktop(1280, 720, window_manager=False, resizable=True) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"bare resizable X server {desk.display} at {desk.width}x{desk.height}")
        run_through_screen_resizes(run, program)
    with dt.Desktop(1920, 1200) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"desktop {desk.display} at {desk.width}x{desk.height}, for a window")
        run_in_a_window(run, program)
    with dt.Desktop(2304, 768, window_manager=False, resizable=True) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"bare X server {desk.display} at {desk.width}x{desk.height}, to be split into two monitors")
        run_on_monitors(run, program)
    with dt.Desktop(1920, 1080) as desk:
        run = Run(desk, default_markers(), launcher)
        run.log(f"desktop {desk.display} at {desk.width}x{desk.height}")
        run_with_integer_scale(run, program)
    run_without_display(run, program)
    run_on_silent_display(run, program)
    print(f"end-to-end passed in {time.monotonic() - START:.1f} s", flush=True)
    return 0


START = time.monotonic()

if __name__ == "__main__":
    sys.exit(main())
