# SPDX-License-Identifier: MIT
"""Headless Chromium driven over its DevTools protocol.

A fresh profile per run, a page target reached through the DevTools
websocket, and a small protocol client. The websocket client is our own (the
standard library has none): text frames only, which is all DevTools sends.
"""

import base64
import json
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request

FLAGS = ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-default-apps", "--mute-audio")


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class ProtocolError(RuntimeError):
    pass


class WebSocket:
    """A client websocket over one TCP connection (RFC 6455, text frames)."""

    def __init__(self, url, timeout=30):
        match = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        if not match:
            raise ValueError(f"not a local websocket address: {url}")
        host, port, path = match.group(1), int(match.group(2)), match.group(3)
        self.sock = socket.create_connection((host, port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("websocket handshake closed")
            head += chunk
        head, self.buffer = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ProtocolError(f"websocket handshake refused: {head[:80]!r}")

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ProtocolError("websocket closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            header = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 1 << 16:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def receive(self):
        """The next whole text message (fragments joined, pings answered)."""
        message = b""
        while True:
            first, second = self._read(2)
            opcode, length = first & 0x0F, second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x8:
                raise ProtocolError("websocket closed by the browser")
            if opcode == 0x9:  # ping: answer, keep reading
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()


class Page:
    """One page target: protocol calls, and the events seen on the way."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, timeout=30, **params):
        """The result of one protocol call; TimeoutError when the page takes
        longer than timeout seconds to answer (a frozen tab never does)."""
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({"id": wanted, "method": method, "params": params}))
        self.ws.sock.settimeout(timeout)
        try:
            while True:
                message = json.loads(self.ws.receive())
                if message.get("id") == wanted:
                    if "error" in message:
                        raise ProtocolError(f"{method}: {message['error']}")
                    return message.get("result", {})
                if "method" in message:
                    self.events.append(message)
        except socket.timeout:
            raise TimeoutError(f"{method}: no answer within {timeout} s") from None

    def evaluate(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, what, expression, timeout=20, interval=0.05, answer=30):
        """Polls expression until it is true; each poll may take answer seconds."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression, timeout=answer)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out waiting for {what}")
            time.sleep(interval)

    def screenshot_png(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def console_errors(self):
        """Errors the page logged or threw so far."""
        self.evaluate("0")  # flush events that arrived since the last call
        errors = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled" and event["params"]["type"] in ("error", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                       for a in event["params"]["args"]))
            elif event["method"] == "Runtime.exceptionThrown":
                errors.append(event["params"]["exceptionDetails"].get("text", "exception"))
            elif event["method"] == "Log.entryAdded" and event["params"]["entry"]["level"] == "error":
                errors.append(event["params"]["entry"].get("text", ""))
        return errors


class Browser:
    """Headless Chromium with a fresh profile, closed on exit."""

    def __init__(self, width=1280, height=720):
        self.width, self.height = width, height
        self.profile = None
        self.process = None
        self.page = None

    def __enter__(self):
        chromium = find_chromium()
        if chromium is None:
            raise FileNotFoundError("chromium not found on PATH")
        self.profile = tempfile.mkdtemp(prefix="qv-chromium-")
        argv = [chromium, *FLAGS, f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                f"--window-size={self.width},{self.height}"]
        # The sandbox cannot start as root; everyone else keeps it.
        if os.geteuid() == 0:
            argv.append("--no-sandbox")
        argv.append("about:blank")
        self.process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, start_new_session=True)
        self.port = self._read_port()
        return self

    def _read_port(self, timeout=30):
        deadline = time.monotonic() + timeout
        seen = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stderr], [], [], 0.2)
            if ready:
                chunk = os.read(self.process.stderr.fileno(), 4096)
                if not chunk:
                    break
                seen += chunk
                match = re.search(rb"DevTools listening on ws://127\.0\.0\.1:(\d+)/", seen)
                if match:
                    return int(match.group(1))
        raise RuntimeError(f"chromium did not start: {seen[-400:].decode(errors='replace')}")

    def open(self, url, focused=True, minimized=False, before_load=None, scripts=True, pixel_ratio=1):
        """A page at url with the browser window's size, its console watched.

        focused: the page has the focus, as after a visitor's click (a
        headless window has none of its own). minimized: loaded into a
        minimised window, hidden from its first moment. before_load: a script
        run in the page before any of its own. scripts: False loads it as a
        browser with JavaScript turned off would. pixel_ratio: device pixels
        per CSS pixel, as on a high-density screen.
        """
        if self.page:
            self.page.ws.close()  # what the last page's session set up goes with it
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=10) as reply:
            targets = json.load(reply)
        target = next(t for t in targets if t["type"] == "page")
        page = self.page = Page(target["webSocketDebuggerUrl"])
        page.call("Runtime.enable")
        page.call("Log.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height,
                  deviceScaleFactor=pixel_ratio, mobile=False)
        # No focus emulation: it would keep the page visible when minimised.
        if focused:
            page.call("Page.bringToFront")
        if minimized:
            self.set_minimized(page, True)
        if before_load:
            page.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        page.call("Emulation.setScriptExecutionDisabled", value=not scripts)
        # What a page loaded before in this tab logged came back on enabling.
        page.call("Log.clear")
        page.events.clear()
        page.call("Page.navigate", url=url)
        return page

    def set_minimized(self, page, minimized):
        """Minimises (the page becomes hidden) or restores the page's window."""
        window = page.call("Browser.getWindowForTarget")["windowId"]
        page.call("Browser.setWindowBounds", windowId=window,
                  bounds={"windowState": "minimized" if minimized else "normal"})

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, 15)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()
        if self.process:
            self.process.stderr.close()
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
