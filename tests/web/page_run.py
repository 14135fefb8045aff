# SPDX-License-Identifier: MIT
"""The scene's page in headless Chromium: what it shows and what it says."""

import subprocess
import sys
import os

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktop import Image  # noqa: E402


def image_from_png(png):
    """A screenshot's PNG as the desktop test's RGB image."""
    ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png,
                         capture_output=True, check=True, timeout=30).stdout
    return Image.from_ppm(ppm)


def frames(page):
    return page.evaluate("Module.qvStats().frames")


def busy_ms(page):
    return page.evaluate("Module.qvStats().busyMs")


def exit_code(page):
    return page.evaluate("qvPage.exitCode")


def status_text(page):
    """The page's own words, when it shows any."""
    return page.evaluate("document.getElementById('status').hidden ? '' : "
                         "document.getElementById('status').textContent")


def wait_running(page, at_least=10, timeout=30):
    """Waits until the scene has presented some frames; fails on an early end."""
    page.wait_for("the page to load", "typeof qvPage !== 'undefined' && typeof Module !== 'undefined'",
                  timeout)
    page.wait_for(f"{at_least} frames", f"qvPage.exitCode !== null || "
                  f"(Module.qvStats && Module.qvStats().frames >= {at_least})", timeout)
    code = exit_code(page)
    if code is not None:
        raise AssertionError(f"the program ended with exit code {code}: {status_text(page)!r}")
