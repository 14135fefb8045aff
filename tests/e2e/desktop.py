# SPDX-License-Identifier: MIT
"""A private X desktop for driving the program as a person would.

Starts its own virtual X server (which picks a free display itself, so runs in
parallel never share one) and a window manager, with a home and caches in a
temporary folder. Every process it starts is remembered and ended on exit;
nothing else is touched. Does not fake input at any lower level than xdotool,
and waits only by polling the screen or the window list against a deadline.
"""

import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

TOOLS = ("Xvfb", "openbox", "xdotool", "import", "xprop", "xmessage")
# A desktop whose screen can change size: Xvfb's cannot.
RESIZABLE_TOOLS = ("Xvnc", "xrandr")


def missing_tools(tools=TOOLS):
    return [tool for tool in tools if shutil.which(tool) is None]


class Timeout(AssertionError):
    pass


def wait_for(what, predicate, timeout, interval=0.05):
    """Polls predicate until it returns something true; that value is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"gave up after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


class Image:
    """A screenshot: width, height and packed RGB bytes, top row first."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def crop(self, x, y, width, height):
        """The part of the image at (x, y) of that size (which must lie within it)."""
        assert 0 <= x and 0 <= y and x + width <= self.width and y + height <= self.height, \
            f"{width}x{height}+{x}+{y} is not within {self.width}x{self.height}"
        rows = [self.rgb[((y + j) * self.width + x) * 3:((y + j) * self.width + x + width) * 3]
                for j in range(height)]
        return Image(width, height, b"".join(rows))

    @staticmethod
    def from_ppm(data):
        # P6, maxval 255: "P6 <w> <h> <max>" then one whitespace byte.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] not in (b"255", b"65535"):
            raise ValueError(f"not a binary PPM of 8 or 16 bits: {fields[:4]}")
        width, height = int(fields[1]), int(fields[2])
        size = 1 if fields[3] == b"255" else 2
        samples = data[pos + 1:pos + 1 + width * height * 3 * size]
        if len(samples) != width * height * 3 * size:
            raise ValueError("PPM shorter than its size says")
        # 16-bit samples are big-endian: their high bytes are the 8-bit values.
        return Image(width, height, samples if size == 1 else samples[::2])


class Desktop:
    def __init__(self, width=1280, height=720, window_manager=True, second_screen=None,
                 resizable=False):
        self.width = width
        self.height = height
        # An X server whose screen can be resized (resize()); one screen only.
        self.resizable = resizable
        assert not (resizable and second_screen), "a resizable desktop has one screen"
        # (width, height) of an X screen 1 beside screen 0, or None.
        self.second_screen = second_screen
        # Without one, a bare X server: nothing places or sizes windows.
        self.window_manager = window_manager
        self._processes = []
        self._root = None
        self.env = None
        self.display = None
        self.server = None  # the X server's process
        self._window_manager = None

    # -- life --------------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        self._root = tempfile.mkdtemp(prefix="qv-desktop-")
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
        for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                          ("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data"),
                          ("XDG_RUNTIME_DIR", "runtime")):
            path = os.path.join(self._root, sub)
            os.makedirs(path, mode=0o700)
            env[name] = path
        self.env = env

        read_end, write_end = os.pipe()
        try:
            if self.resizable:
                # No VNC port and no password: only the local socket, as Xvfb.
                server = ["Xvnc", "-geometry", f"{self.width}x{self.height}", "-depth", "24",
                          "-rfbport", "-1", "-SecurityTypes", "None"]
            else:
                server = ["Xvfb", "-screen", "0", f"{self.width}x{self.height}x24"]
                if self.second_screen:
                    server += ["-screen", "1", f"{self.second_screen[0]}x{self.second_screen[1]}x24"]
            self.server = self._spawn([*server, "-displayfd", str(write_end),
                                       "-nolisten", "tcp", "-br", "-noreset"], pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            number = self._read_display_number(read_end, timeout=15)
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display

        if self.window_manager:
            self._window_manager = self._spawn(["openbox"])
            wait_for("the window manager", self._window_manager_running, timeout=15)

    def resize(self, width, height):
        """Changes the screen's size as a user's xrandr would; the server's
        output takes the mode, and the screen follows it."""
        out = self.x("xrandr", "--query")
        output = re.search(r"^(\S+) (?:dis)?connected", out, re.MULTILINE)
        assert output, f"no output to resize: {out}"
        self.x("xrandr", "--output", output.group(1), "--mode", f"{width}x{height}")
        self.width = width
        self.height = height

    def start_window_manager(self):
        """Starts the window manager again after kill_window_manager."""
        self._window_manager = self._spawn(["openbox"])
        wait_for("the window manager", self._window_manager_running, timeout=15)
        self.window_manager = True

    def kill_window_manager(self):
        """Kills the window manager as a crash would; the desktop is bare afterwards."""
        self._window_manager.kill()
        self._window_manager.wait(timeout=5)
        self.window_manager = False

    def _read_display_number(self, fd, timeout):
        deadline = time.monotonic() + timeout
        text = b""
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise Timeout("the X server did not say its display")
            chunk = os.read(fd, 64)
            if not chunk:
                raise AssertionError("the X server ended before saying its display")
            text += chunk
        return int(text.strip())

    def _window_manager_running(self):
        # A dead one's window is still named on the root: the window it
        # names must name itself too.
        out = self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        named = re.search(r"window id # (0x[0-9a-f]+)", out)
        if not named:
            return False
        again = self.x("xprop", "-id", named.group(1), "_NET_SUPPORTING_WM_CHECK", check=False)
        return f"window id # {named.group(1)}" in again

    def _spawn(self, argv, cwd=None, pass_fds=(), stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
               extra_env=None, ignored_signals=()):
        # Its own session: the process and anything it starts can be found
        # (and ended) by session id, and a signal to us never reaches it.
        env = dict(self.env, **(extra_env or {}))

        def ignore():
            for number in ignored_signals:
                signal.signal(number, signal.SIG_IGN)

        process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=stdout, stderr=stderr, pass_fds=pass_fds, start_new_session=True,
                                   preexec_fn=ignore if ignored_signals else None)
        self._processes.append(process)
        return process

    def start(self, argv, cwd=None, stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL, extra_env=None,
              ignored_signals=()):
        """Starts a program on this desktop; ended with the desktop at the latest.
        Its stderr and stdout go where asked (a file, a pipe), else nowhere;
        extra_env is added to the desktop's environment; ignored_signals are
        ignored from its start (as a shell without job control does for SIGINT
        and SIGQUIT in a background command)."""
        return self._spawn(argv, cwd=cwd, stderr=stderr, stdout=stdout, extra_env=extra_env,
                           ignored_signals=ignored_signals)

    def close(self):
        # Newest first: clients before the window manager before the server.
        for process in reversed(self._processes):
            end_process(process)
        self._processes.clear()
        if self._root:
            shutil.rmtree(self._root, ignore_errors=True)
            self._root = None

    # -- looking and acting ------------------------------------------------

    def x(self, *argv, check=True, timeout=10):
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def windows_named(self, title):
        """Ids of the visible-or-not windows whose title is exactly `title`."""
        out = self.x("xdotool", "search", "--name", f"^{re.escape(title)}$", check=False)
        return [int(line) for line in out.split()]

    def wm_state(self, window):
        """'Normal', 'Iconic', 'Withdrawn' or None (ICCCM WM_STATE)."""
        out = self.x("xprop", "-id", str(window), "WM_STATE", check=False)
        match = re.search(r"window state: (\w+)", out)
        return match.group(1) if match else None

    def client_area(self, window):
        """(x, y, width, height) of a window's own area on the screen, frame left out."""
        out = self.x("xwininfo", "-id", str(window))
        fields = [int(re.search(rf"{name}:\s+(-?\d+)", out).group(1))
                  for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        return tuple(fields)

    def ask_to_close(self, window):
        """Sends the window WM_PROTOCOLS/WM_DELETE_WINDOW, as a window manager's
        close button does (xdotool's windowclose destroys the window instead)."""
        self.x(sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "ask_to_close.py"),
               str(window))

    def screenshot(self):
        return Image.from_ppm(subprocess.run(
            ["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, stdin=subprocess.DEVNULL,
            capture_output=True, timeout=20, check=True).stdout)

    def save_screenshot(self, path):
        self.x("import", "-window", "root", path, timeout=20)


class SilentDisplay:
    """An X display whose socket accepts connections and never answers them."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.display = None
        # Xlib tries the abstract socket first: one there needs no file, and
        # a number far above what X servers pick meets no real one.
        for number in range(600, 700):
            try:
                self.socket.bind(f"\0/tmp/.X11-unix/X{number}")
            except OSError:
                continue
            self.display = f":{number}"
            break
        if self.display is None:
            self.socket.close()
            raise AssertionError("no free display number for a silent socket")
        self.socket.listen(16)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.socket.close()
        return False


def unused_display():
    """An X display name that no server listens on."""
    for number in range(700, 800):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            return f":{number}"
        finally:
            probe.close()
    raise AssertionError("no unused display number")


def end_process(process, grace=3.0):
    """Ends a process this harness started, and whatever is left in its session."""
    if process.poll() is None:
        try:
            process.terminate()
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=grace)
    for pid in session_members(process.pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def session_members(session_id):
    """Live processes (not zombies) whose session is `session_id`."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        # After the name: state, ppid, pgrp, session.
        if fields[0] != b"Z" and int(fields[3]) == session_id:
            members.append(int(entry))
    return members


def cpu_seconds(pid):
    """User plus system CPU time of a live process."""
    with open(f"/proc/{pid}/stat", "rb") as stat:
        fields = stat.read().rsplit(b")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """The fraction of one core the process used over the next `seconds`."""
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)  # a measurement window, not synchronisation
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


# Libraries of GL and its drivers: the loaders, Mesa's drivers and its LLVM
# rasteriser, by file name. (SDL links libgbm and libwayland-egl itself: small
# helpers that load no driver.)
GL_LIBRARY = re.compile(r"^(lib(GL|GLX|EGL|GLESv[12]|GLdispatch|gallium|LLVM)\b.*\.so|.*_dri\.so)")


def gl_libraries(pid):
    """The GL libraries mapped into a live process, by file name."""
    names = set()
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            if len(fields) == 6 and GL_LIBRARY.match(os.path.basename(fields[5].strip())):
                names.add(os.path.basename(fields[5].strip()))
    return sorted(names)


def thread_names(pid):
    """The names of a live process's threads."""
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm", encoding="utf-8", errors="replace") as comm:
                names.append(comm.read().strip())
        except OSError:
            pass  # ended meanwhile
    return names


def render_nodes():
    """The machine's DRM render nodes: where GL could draw on a GPU."""
    try:
        return sorted(name for name in os.listdir("/dev/dri") if name.startswith("renderD"))
    except OSError:
        return []
