#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The program on a Wayland desktop, used as a person would use it.

Under sway with its headless backend (software rendering, two virtual
outputs, no input devices, so a virtual keyboard stands in for one: without a
keyboard no window ever has the focus): start the program, see the whole scene on the
first output with the sprite moving; move the focus to the other output and
see the scene stand still; bring the focus back and see it move again; close
its window through the compositor and see it exit with 0. Its app id is the
desktop entry's StartupWMClass, so a dock ties the window to its launcher.
After a virtual keyboard came and went (the seat's keyboard then has no
keymap), start it three times, each closed by Alt+F4 from a virtual keyboard
with exit code 0. On an output at 30 Hz, then switched to 144, 60 and 30 Hz
while playing, see it keep 60 frames a second and the sprite its speed. Then, under
weston's headless backend, which offers no input seat, see it refuse to
start with exit code 1 and one line saying why.

sway refuses to run as root: run as root, the test makes an unprivileged
user of its own for the compositor and the program, and removes it at the
end. Skips (exit 0, saying so) only when a tool it needs is not installed.
"""

import argparse
import configparser
import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktop as dt
from scene_view import SceneView, default_markers

TITLE = "Quorvel"
PICTURES = ("background.bmp", "sprite.bmp", "plane1.bmp")
NEEDED = ("sway", "swaymsg", "grim", "wtype")
# A sanitizer build's settings reach the program (its leak suppressions, say).
SANITIZER_SETTINGS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")
SWAY_CONFIG = """\
xwayland disable
output HEADLESS-1 resolution 1280x720 position 0 0
output HEADLESS-2 resolution 1280x720 position 1280 0
workspace 1 output HEADLESS-1
workspace 2 output HEADLESS-2
"""
# For a window of twice the mode: a larger first output, and (sway tiles
# every window by default) the program's window floating, as a user of a
# tiling compositor would ask for it.
WINDOW_SWAY_CONFIG = """\
xwayland disable
output HEADLESS-1 resolution 1920x1200 position 0 0
output HEADLESS-2 resolution 1280x720 position 1920 0
workspace 1 output HEADLESS-1
workspace 2 output HEADLESS-2
for_window [app_id="{app_id}"] floating enable
"""
WINDOW_2X = (1280, 960)


def log(text):
    print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)


class Account:
    """The user the compositor and the program run as: a new one when we are root."""

    def __init__(self):
        self.name = None
        self.made = False

    def __enter__(self):
        if os.geteuid() != 0:
            self.name = pwd.getpwuid(os.geteuid()).pw_name
            return self
        name = f"qv-wl-{os.getpid()}"
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        name], check=True, capture_output=True)
        self.name, self.made = name, True
        return self

    def __exit__(self, *exc):
        if self.made:
            subprocess.run(["userdel", self.name], capture_output=True)
        return False

    @property
    def uid(self):
        return pwd.getpwnam(self.name).pw_uid

    @property
    def gid(self):
        return pwd.getpwnam(self.name).pw_gid

    def chown(self, path):
        if os.geteuid() == 0:
            os.chown(path, self.uid, self.gid)


class Session:
    """A private folder (program copy, home, runtime dir) and the processes started in it."""

    def __init__(self, account, program):
        self.account = account
        self.root = tempfile.mkdtemp(prefix="qv-wayland-")
        os.chmod(self.root, 0o755)
        # The program and its pictures, where the other user can read them.
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        for name in (os.path.basename(program),) + PICTURES:
            shutil.copy2(os.path.join(os.path.dirname(program), name), self.bin)
        self.program = os.path.join(self.bin, os.path.basename(program))
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        for path in (self.home, self.runtime):
            os.mkdir(path, 0o700)
            account.chown(path)
        self.processes = []

    def env(self, **extra):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime}
        env.update({name: os.environ[name] for name in SANITIZER_SETTINGS if name in os.environ})
        env.update(extra)
        return env

    def _as_user(self):
        if os.geteuid() != 0:
            return {}
        return {"user": self.account.uid, "group": self.account.gid, "extra_groups": []}

    def spawn(self, argv, env, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL):
        process = subprocess.Popen(argv, env=env, cwd=self.home, stdin=stdin,
                                   stdout=subprocess.DEVNULL, stderr=stderr,
                                   start_new_session=True, **self._as_user())
        self.processes.append(process)
        return process

    def run(self, argv, env, timeout=20):
        return subprocess.run(argv, env=env, cwd=self.home, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout, **self._as_user())

    def close(self):
        for process in reversed(self.processes):
            dt.end_process(process)
        self.processes.clear()
        shutil.rmtree(self.root, ignore_errors=True)


class Sway:
    def __init__(self, session, config_text=SWAY_CONFIG):
        self.session = session
        config = os.path.join(session.root, "sway.config")
        with open(config, "w", encoding="utf-8") as out:
            out.write(config_text)
        os.chmod(config, 0o644)
        env = session.env(WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                          WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS="2")
        self.process = session.spawn(["sway", "--config", config], env)
        self.ipc = dt.wait_for("sway's IPC socket", self._ipc_socket, 15)
        self.display = dt.wait_for("sway's Wayland socket", self._wayland_socket, 15)
        dt.wait_for("sway to answer", lambda: self.msg("-t", "get_version", check=False), 10)
        # wtype's virtual keyboard lives until its input ends: the seat has a
        # keyboard, so focus moves as on a desktop.
        self.keyboard = session.spawn(["wtype", "-"], self.client_env(), stdin=subprocess.PIPE)
        dt.wait_for("the virtual keyboard", self._has_keyboard, 10)

    def _has_keyboard(self):
        inputs = self.msg("-t", "get_inputs", check=False)
        return inputs and any(device.get("type") == "keyboard" for device in json.loads(inputs))

    def _ipc_socket(self):
        assert self.process.poll() is None, f"sway ended with {self.process.returncode}"
        names = [n for n in os.listdir(self.session.runtime) if n.startswith("sway-ipc.")]
        return os.path.join(self.session.runtime, names[0]) if names else None

    def _wayland_socket(self):
        names = [n for n in os.listdir(self.session.runtime)
                 if n.startswith("wayland-") and not n.endswith(".lock")]
        return names[0] if names else None

    def client_env(self, **extra):
        return self.session.env(WAYLAND_DISPLAY=self.display, SWAYSOCK=self.ipc, **extra)

    def msg(self, *args, check=True):
        result = self.session.run(["swaymsg", "-s", self.ipc, *args], self.client_env())
        if check and result.returncode != 0:
            raise AssertionError(f"swaymsg {' '.join(args)} failed: "
                                 f"{result.stdout.decode(errors='replace')}"
                                 f"{result.stderr.decode(errors='replace')}")
        return result.returncode == 0 and result.stdout.decode(errors="replace")

    def screenshot(self, output="HEADLESS-1"):
        result = self.session.run(["grim", "-t", "ppm", "-o", output, "-"], self.client_env())
        if result.returncode != 0:
            raise AssertionError(f"grim failed: {result.stderr.decode(errors='replace')}")
        return dt.Image.from_ppm(result.stdout)

    def window(self):
        """The program's view in sway's tree, or None."""
        def find(node):
            if node.get("name") == TITLE and node.get("pid"):
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = find(child)
                if found:
                    return found
            return None
        tree = self.msg("-t", "get_tree", check=False)
        return find(json.loads(tree)) if tree else None


    def press(self, *keys):
        """Types keys as wtype's arguments say (-M alt -k Return -m alt, say)."""
        result = self.session.run(["wtype", *keys], self.client_env())
        assert result.returncode == 0, f"wtype {' '.join(keys)} failed: {result.stderr.decode(errors='replace')}"

    def client_area(self):
        """(x, y, width, height) of the program's own surface in the layout, title bar left out."""
        view = self.window()
        rect, inner = view["rect"], view["window_rect"]
        return rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]


def complete_view(sway, markers, area=None):
    image = sway.screenshot()
    if area:
        image = image.crop(*area)
    view = SceneView(image, markers)
    return view if view.scene_complete() else None


def wait_moving(sway, markers, what, area=None):
    """Two complete views with the sprite in different places (within `area`
    of the first output, or all of it)."""
    first = dt.wait_for(what, lambda: complete_view(sway, markers, area), 15)
    second = dt.wait_for(f"{what}: the sprite to move",
                         lambda: (v := complete_view(sway, markers, area))
                         and v.sprite_x() != first.sprite_x() and v, 5)
    return first, second


def run_in_a_window_on_sway(session, markers, app_id):
    """--window=2: a 1280 x 960 window with the scene; Alt+Enter and F11 each
    take it over the whole output and back to that size and place while it
    plays on; out of focus it pauses; closed by the compositor it exits 0."""
    sway = Sway(session, WINDOW_SWAY_CONFIG.format(app_id=app_id))
    process = session.spawn([session.program, "--window=2"], sway.client_env(SDL_VIDEODRIVER="wayland"))
    dt.wait_for("the program's window", sway.window, 15)
    # The compositor may place the window after giving it its size: the
    # place is the one the scene shows at.
    area = dt.wait_for(f"a {WINDOW_2X[0]}x{WINDOW_2X[1]} window with the scene",
                       lambda: (a := sway.client_area())[2:] == WINDOW_2X and complete_view(sway, markers, a)
                       and a, 10)
    first, _ = wait_moving(sway, markers, "the scene in the window", area)
    log(f"--window=2: client area {area}: {first.describe()}")
    assert not sway.window().get("fullscreen_mode"), "the window is fullscreen"
    for name, keys in (("Alt+Enter", ("-M", "alt", "-k", "Return", "-m", "alt")), ("F11", ("-k", "F11"))):
        sway.press(*keys)
        dt.wait_for(f"{name}: the whole output", lambda: sway.window().get("fullscreen_mode") == 1
                    and sway.client_area() == (0, 0, 1920, 1200), 5)
        wait_moving(sway, markers, f"{name}: the scene over the whole output")
        log(f"{name}: over the whole output, playing")
        sway.press(*keys)
        dt.wait_for(f"{name}: the window back at {area}", lambda: not sway.window().get("fullscreen_mode")
                    and sway.client_area() == area, 5)
        wait_moving(sway, markers, f"{name}: the scene back in the window", area)
        log(f"{name}: back in the window at {area}, playing")

    sway.msg("focus", "output", "HEADLESS-2")
    dt.wait_for("the program to lose the focus", lambda: not sway.window()["focused"], 5)
    dt.wait_for("a frame that stays", lambda: settled(sway, markers), 10)
    log("out of focus: the window's scene stays put")
    sway.msg("focus", "output", "HEADLESS-1")
    dt.wait_for("the program to get the focus back", lambda: sway.window()["focused"], 5)
    wait_moving(sway, markers, "the scene after the focus came back", area)

    sway.msg(f'[title="^{TITLE}$"]', "kill")
    code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode], 10)[0]
    log(f"window closed by the compositor: exit code {code}")
    assert code == 0, f"expected exit code 0 after its window was closed, got {code}"


def startup_wm_class(entry_path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    assert entry.read(entry_path, encoding="utf-8"), f"no desktop entry at {entry_path}"
    return entry["Desktop Entry"]["StartupWMClass"]


def run_on_sway(session, markers, app_id):
    sway = Sway(session)
    log(f"sway on {sway.display}")
    said = open(os.path.join(session.root, "program.stderr"), "w+b")
    process = session.spawn([session.program], sway.client_env(SDL_VIDEODRIVER="wayland"), stderr=said)
    view = dt.wait_for("the program's window", sway.window, 15)
    log(f"window: fullscreen {view.get('fullscreen_mode')}, focused {view.get('focused')}, "
        f"app id {view.get('app_id')}")
    assert view.get("app_id") == app_id, f"app id {view.get('app_id')!r}, the desktop entry's {app_id!r}"
    first, second = wait_moving(sway, markers, "the scene on the screen")
    log(f"scene shown at {first.shown}: {first.describe()}; then sprite x {second.sprite_x()}")

    # The focus goes to the other output: the program is in the background but
    # still in sight, so a paused scene shows as a picture that stays put.
    sway.msg("focus", "output", "HEADLESS-2")
    dt.wait_for("the program to lose the focus", lambda: not sway.window()["focused"], 5)
    still = dt.wait_for("a frame that stays", lambda: settled(sway, markers), 10)
    log(f"focus on the other output: the screen stays put ({still.describe()})")
    assert still.scene_complete(), "the paused scene is not whole on the screen"

    sway.msg("focus", "output", "HEADLESS-1")
    dt.wait_for("the program to get the focus back", lambda: sway.window()["focused"], 5)
    wait_moving(sway, markers, "the scene after the focus came back")
    log("focus back: the scene moves again")

    sway.msg(f'[title="^{TITLE}$"]', "kill")
    code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode], 10)[0]
    said.seek(0)
    said = said.read().decode(errors="replace")
    log(f"window closed by the compositor: exit code {code}, said {said!r}")
    assert code == 0, f"expected exit code 0 after its window was closed, got {code}"


def run_losing_sway(session, markers):
    """The compositor is killed under the playing program: exit 1, one line, as on X11."""
    sway = Sway(session)
    process = session.spawn([session.program], sway.client_env(SDL_VIDEODRIVER="wayland"),
                            stderr=subprocess.PIPE)
    wait_moving(sway, markers, "the scene before the compositor dies")
    sway.process.kill()
    try:
        _, said = process.communicate(timeout=5)
    except subprocess.TimeoutExpired:
        raise AssertionError("still running 5 s after the compositor died") from None
    said = said.decode(errors="replace")
    log(f"compositor killed: exit code {process.returncode}, said {said!r}")
    assert process.returncode == 1, f"expected exit code 1 after losing the compositor, got {process.returncode}"
    lines = said.splitlines()
    assert len(lines) == 1 and "lost the display" in lines[0], f"expected one line saying so: {said!r}"


def run_on_stopped_sway(session, markers):
    """The compositor stops answering: SIGTERM still ends the program within 2 s."""
    sway = Sway(session)
    process = session.spawn([session.program], sway.client_env(SDL_VIDEODRIVER="wayland"))
    wait_moving(sway, markers, "the scene before the compositor stops")
    sway.process.send_signal(signal.SIGSTOP)
    try:
        process.send_signal(signal.SIGTERM)
        sent = time.monotonic()
        try:
            code = process.wait(timeout=2.0)
        except subprocess.TimeoutExpired:
            raise AssertionError("still running 2 s after SIGTERM with the compositor stopped") from None
        log(f"compositor stopped: SIGTERM ended the program in {time.monotonic() - sent:.2f} s with {code}")
    finally:
        sway.process.send_signal(signal.SIGCONT)


def run_after_virtual_keyboards(session, markers, starts=3):
    """A virtual keyboard that came and went leaves the seat's keyboard without
    a keymap: the next client's keyboard gets the focus and the modifiers with
    none. The program still starts, plays, and closes on Alt+F4 from a virtual
    keyboard, every time."""
    sway = Sway(session)
    typed = session.run(["wtype", "a"], sway.client_env())
    assert typed.returncode == 0, f"wtype a failed: {typed.stderr.decode(errors='replace')}"
    for start in range(1, starts + 1):
        said = open(os.path.join(session.root, f"program-{start}.stderr"), "w+b")
        process = session.spawn([session.program], sway.client_env(SDL_VIDEODRIVER="wayland"),
                                stderr=said)
        try:
            dt.wait_for(f"start {start}: the program's window",
                        lambda: process.poll() is None and sway.window(), 15)
            dt.wait_for(f"start {start}: the focus", lambda: process.poll() is None
                        and (sway.window() or {}).get("focused"), 5)
            wait_moving(sway, markers, f"start {start}: the scene")
        except dt.Timeout as timeout:
            if process.poll() is None:
                # What the compositor made of the window, and what shows.
                view = sway.window() or {}
                shown = SceneView(sway.screenshot(), markers)
                raise AssertionError(f"{timeout}: window fullscreen {view.get('fullscreen_mode')}, "
                                     f"visible {view.get('visible')}, focused {view.get('focused')}, "
                                     f"rect {view.get('rect')}; the screen: {shown.describe()}") from None
            said.seek(0)
            raise AssertionError(f"start {start}: the program ended with {process.returncode} "
                                 f"while starting: {said.read().decode(errors='replace')!r}") from None
        # A virtual keyboard of its own: it comes and goes like the first.
        closed = session.run(["wtype", "-M", "alt", "-k", "F4", "-m", "alt"], sway.client_env())
        assert closed.returncode == 0, f"wtype alt+F4 failed: {closed.stderr.decode(errors='replace')}"
        code = dt.wait_for(f"start {start}: the program to exit after Alt+F4",
                           lambda: process.poll() is not None and [process.returncode], 10)[0]
        said.seek(0)
        said = said.read().decode(errors="replace")
        log(f"start {start} after a virtual keyboard came and went: Alt+F4, exit code {code}, "
            f"said {said!r}")
        assert code == 0, f"start {start}: expected exit code 0 after Alt+F4, got {code}: {said!r}"
        assert "Sanitizer" not in said, f"start {start}: a sanitizer report: {said}"


def set_refresh(sway, hz):
    sway.msg("--", "output", "HEADLESS-1", "mode", "--custom", f"1280x720@{hz}Hz")
    outputs = json.loads(sway.msg("-t", "get_outputs"))
    mode = next(o["current_mode"] for o in outputs if o["name"] == "HEADLESS-1")
    assert mode["refresh"] == hz * 1000, f"sway did not switch HEADLESS-1 to {hz} Hz: {mode}"


def commits_per_second(log_path, span=2.0):
    """The program's frame commits a second over the last `span` seconds of
    its WAYLAND_DEBUG log: the surface that commits most is the window's."""
    times = {}
    with open(log_path, "rb") as log:
        for line in log:
            if b".commit()" not in line or b"-> wl_surface@" not in line:
                continue
            try:
                stamp = float(line[line.index(b"[") + 1:line.index(b"]")])
                surface = line[line.index(b"wl_surface@"):line.index(b".commit")]
            except ValueError:
                continue
            times.setdefault(surface, []).append(stamp / 1000.0)
    assert times, "the program committed nothing"
    stamps = max(times.values(), key=len)
    end = stamps[-1]
    recent = [t for t in stamps if t > end - span]
    gaps = [b - a for a, b in zip(recent, recent[1:])]
    return len(recent) / span, gaps


def sprite_speed(sway, markers, tries=6):
    """Mode pixels a second, from three views half a second apart that see the
    sprite going one way at one speed (it turns at the edges)."""
    for _ in range(tries):
        seen = []
        for _ in range(3):
            before = time.monotonic()
            image = sway.screenshot()
            seen.append(((before + time.monotonic()) / 2, SceneView(image, markers).sprite_x()))
            time.sleep(0.5)
        if any(x is None for _, x in seen):
            continue
        (t0, x0), (t1, x1), (t2, x2) = seen
        first, second = (x1 - x0) / (t1 - t0), (x2 - x1) / (t2 - t1)
        # A turn in between shows as two speeds that differ.
        if first * second > 0 and abs(first - second) < 0.25 * max(abs(first), abs(second)):
            return abs(x2 - x0) / (t2 - t0)
    raise AssertionError("could not see the sprite go one way for a second")


def run_with_refresh_changes(session, markers):
    """An output at 30 Hz from the start, then switched to 144, 60 and back to
    30 while playing: the program keeps 60 frames a second, the screen showing
    what its refresh shows, and the sprite keeps its speed (120 mode pixels
    a second, 2 a frame) throughout. At 144 Hz the frames follow the new
    refresh: each on the one nearest its due time, 2 or 3 refreshes apart
    (13.9 or 20.8 ms), not at 60 Hz's even 16.7 ms."""
    sway = Sway(session)
    set_refresh(sway, 30)
    log_path = os.path.join(session.root, "program.wayland-log")
    said = open(log_path, "w+b")
    process = session.spawn([session.program], sway.client_env(SDL_VIDEODRIVER="wayland", WAYLAND_DEBUG="1"),
                            stderr=said)
    wait_moving(sway, markers, "the scene on a 30 Hz output")
    for hz in (None, 144, 60, 30):
        if hz is not None:
            set_refresh(sway, hz)
        time.sleep(2.5)
        assert process.poll() is None, f"the program ended with {process.returncode}"
        rate, gaps = commits_per_second(log_path)
        speed = sprite_speed(sway, markers)
        what = "from the start" if hz is None else "after the switch"
        log(f"{hz or 30} Hz {what}: {rate:.1f} commits a second, sprite at {speed:.0f} px/s")
        assert 54 <= rate <= 66, f"{hz or 30} Hz {what}: {rate:.1f} commits a second, not 60"
        assert 100 <= speed <= 140, f"{hz or 30} Hz {what}: the sprite at {speed:.0f} px/s, not 120"
        if hz == 144:
            on_refreshes = sum(1 for g in gaps if min(abs(g - 2 / 144), abs(g - 3 / 144)) < 0.0015)
            log(f"144 Hz: {on_refreshes} of {len(gaps)} frames 2 or 3 refreshes after the one before")
            assert on_refreshes >= 0.7 * len(gaps), \
                f"144 Hz: only {on_refreshes} of {len(gaps)} frames 2 or 3 refreshes apart"
    sway.msg(f'[title="^{TITLE}$"]', "kill")
    code = dt.wait_for("the program to exit", lambda: process.poll() is not None and [process.returncode], 10)[0]
    assert code == 0, f"expected exit code 0 after its window was closed, got {code}"


def settled(sway, markers):
    """A view when two screenshots a second apart are the same, else None."""
    before = sway.screenshot()
    time.sleep(1.0)  # long enough for 60 frames of a moving sprite
    after = sway.screenshot()
    return SceneView(after, markers) if before.rgb == after.rgb else None


def run_on_weston_without_seat(session):
    weston = session.spawn(["weston", "--backend=headless-backend.so", "--socket=wayland-qv",
                            "--idle-time=0"], session.env())
    socket = os.path.join(session.runtime, "wayland-qv")
    dt.wait_for("weston's socket", lambda: os.path.exists(socket) or weston.poll() is not None, 15)
    assert weston.poll() is None, f"weston ended with {weston.returncode}"
    started = time.monotonic()
    result = session.run([session.program], session.env(WAYLAND_DISPLAY="wayland-qv",
                                                         SDL_VIDEODRIVER="wayland"), timeout=10)
    took = time.monotonic() - started
    said = result.stderr.decode(errors="replace")
    log(f"weston without a seat: exit code {result.returncode} after {took:.2f} s, said {said!r}")
    assert result.returncode == 1, f"expected exit code 1 without a seat, got {result.returncode}"
    assert took < 2.0, f"took {took:.2f} s to give up"
    lines = said.splitlines()
    expected = f"{os.path.basename(session.program)}: cannot start: the Wayland display wayland-qv has no input seat"
    assert lines == [expected], f"expected one line, {expected!r}: {said!r}"
    dt.end_process(weston)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the built executable")
    parser.add_argument("--desktop-entry", help="the build's desktop entry (default: the one in "
                        "the program's build folder)")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    entries = [args.desktop_entry] if args.desktop_entry else glob.glob(
        os.path.join(os.path.dirname(os.path.dirname(program)), "packaging", "*.desktop"))
    assert len(entries) == 1, f"expected the build's one desktop entry, found {entries}"
    app_id = startup_wm_class(entries[0])
    missing = [tool for tool in NEEDED if shutil.which(tool) is None]
    if os.geteuid() == 0:
        missing += [tool for tool in ("useradd", "userdel") if shutil.which(tool) is None]
    if missing:
        print(f"SKIPPED: the Wayland end-to-end test needs {', '.join(missing)}", flush=True)
        return 0
    markers = default_markers()
    with Account() as account:
        log(f"compositor and program run as {account.name}")
        runs = (lambda session: run_on_sway(session, markers, app_id),
                lambda session: run_in_a_window_on_sway(session, markers, app_id),
                lambda session: run_losing_sway(session, markers),
                lambda session: run_on_stopped_sway(session, markers),
                lambda session: run_after_virtual_keyboards(session, markers),
                lambda session: run_with_refresh_changes(session, markers))
        for run in runs:
            session = Session(account, program)
            try:
                run(session)
            finally:
                session.close()
        if shutil.which("weston"):
            session = Session(account, program)
            try:
                run_on_weston_without_seat(session)
            finally:
                session.close()
        else:
            print("SKIPPED: the start without a seat needs weston", flush=True)
    print(f"Wayland end-to-end passed in {time.monotonic() - START:.1f} s", flush=True)
    return 0


START = time.monotonic()

if __name__ == "__main__":
    sys.exit(main())
