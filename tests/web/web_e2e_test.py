"""The scene in headless Chromium, looked at as a visitor would see it.

Serves the web build's folder, loads the page, and checks on screenshots that
the scene stands where the desktop test finds it and moves; that the scene
pauses while the page is hidden or has lost the focus and comes back after;
that without a usable background the page says why and the program ends with
exit code 1; and that the console stays free of errors.

Usage: web_e2e_test.py BUILD_BIN_FOLDER
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import chromium  # noqa: E402
import page_run  # noqa: E402
from scene_view import PLANE_X, PLANE_Y, SPRITE_Y, SceneView, default_markers  # noqa: E402
from served import Served  # noqa: E402

START = time.monotonic()
PAGE_FILES = ("index.html", "page.js", "Quorvel.js", "Quorvel.wasm")
PICTURES = ("background.bmp", "sprite.bmp", "plane1.bmp")


def log(text):
    print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    log(f"ok: {what}")


def view_of(page, markers):
    return SceneView(page_run.image_from_png(page.screenshot_png()), markers)


def region_differs(a, b, x, y, width, height, step=2):
    """Whether any mode pixel of the rectangle differs between two views."""
    return any(a.mode_pixel(i, j) != b.mode_pixel(i, j)
               for j in range(y, y + height, step) for i in range(x, x + width, step))


def check_scene_moves(page, markers):
    started = time.monotonic()
    views = [view_of(page, markers)]
    check(views[0].scene_complete(), f"the scene stands where the desktop finds it ({views[0].describe()})")
    # Screenshots asked for half a second apart. The airplane has twelve
    # frames of at least 50 ms: half a second is about eight of them, and a
    # third look gives a second chance should a slow machine come round.
    for n in (1, 2):
        time.sleep(max(0.0, started + 0.5 * n - time.monotonic()))
        views.append(view_of(page, markers))
        check(views[-1].scene_complete(), f"and half a second later ({views[-1].describe()})")
    pairs = list(zip(views, views[1:]))
    for a, b in pairs:
        check(a.sprite_x() != b.sprite_x() and region_differs(a, b, 0, SPRITE_Y, 640, 64),
              f"the sprite moved: x {a.sprite_x()} then {b.sprite_x()}")
    check(any(region_differs(a, b, PLANE_X, PLANE_Y, 96, 64) for a, b in pairs),
          "the airplane changed: frames " + ", ".join(str(v.plane_frame()) for v in views))
    bx, by, bw, bh = markers.background_block
    check(not any(region_differs(a, b, bx, by, bw, bh, step=1) for a, b in pairs),
          "the background's marker stays")


def hide_by_minimising(browser, page, hidden):
    browser.set_minimized(page, hidden)
    page.wait_for("the page's visibility", "document.visibilityState === "
                  + ("'hidden'" if hidden else "'visible'"), timeout=10)


def hide_by_blur(browser, page, hidden):
    # A headless window never loses the focus by itself: the page gets the
    # events a browser sends when another window takes it.
    page.evaluate("window.dispatchEvent(new Event('" + ("blur" if hidden else "focus") + "'))")


def check_pause(browser, page, markers, how, hide):
    hide(browser, page, True)
    time.sleep(0.3)  # a frame already on its way may still land
    before = page_run.frames(page)
    time.sleep(1.0)
    after = page_run.frames(page)
    check(after == before, f"{how}: no new frames ({before} then {after})")
    hide(browser, page, False)
    page.wait_for(f"frames after {how}", f"Module.qvStats().frames >= {after + 10}", timeout=10)
    log(f"ok: {how}: frames again ({page_run.frames(page)})")
    view = view_of(page, markers)
    check(view.scene_complete(), f"{how}: the whole scene is back ({view.describe()})")


def check_normal_run(browser, folder, markers):
    with Served(folder) as url:
        page = browser.open(url + "index.html")
        page_run.wait_running(page)
        check(page_run.status_text(page) == "", "the page shows no words over the scene")
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=browser.width // 2, y=browser.height // 2)
        page.wait_for("the pointer to go", "document.getElementById('screen').style.cursor === 'none'",
                      timeout=5)
        log("ok: no mouse pointer over the scene")
        check_scene_moves(page, markers)
        # The page's own counters: the time the program held the main
        # thread, per frame drawn (a figure for the README, not a limit).
        frames, busy = page_run.frames(page), page_run.busy_ms(page)
        time.sleep(2)
        frames, busy = page_run.frames(page) - frames, page_run.busy_ms(page) - busy
        log(f"main thread: {busy / max(frames, 1):.2f} ms per frame over {frames} frames")
        check_pause(browser, page, markers, "minimised (page hidden)", hide_by_minimising)
        check_pause(browser, page, markers, "page lost the focus", hide_by_blur)
        check(page_run.exit_code(page) is None, "the program is still running")
        errors = page.console_errors()
        check(not errors, f"no errors in the console ({errors})")


def check_without_background(browser, folder, case, background):
    with tempfile.TemporaryDirectory(prefix="qv-web-") as scratch:
        for name in PAGE_FILES + PICTURES[1:]:
            shutil.copy(os.path.join(folder, name), scratch)
        if background is not None:
            with open(os.path.join(scratch, "background.bmp"), "wb") as f:
                f.write(background)
        with Served(scratch) as url:
            page = browser.open(url + "index.html")
            page.wait_for(f"{case}: the program's end",
                          "typeof qvPage !== 'undefined' && qvPage.exitCode !== null", timeout=30)
            check(page_run.exit_code(page) == 1, f"{case}: exit code 1 ({page_run.exit_code(page)})")
            words = page_run.status_text(page)
            check("background.bmp" in words and "exit code 1" in words,
                  f"{case}: the page says so: {words!r}")
            check(page_run.frames(page) == 0, f"{case}: no frame was drawn")
            # Only the missing file's own 404 may be in the console.
            errors = [e for e in page.console_errors() if "404" not in e or background is not None]
            check(not errors, f"{case}: no other errors in the console ({errors})")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    folder = sys.argv[1]
    markers = default_markers()
    with chromium.Browser() as browser:
        check_normal_run(browser, folder, markers)
    for case, background in (("no background.bmp", None),
                             ("background.bmp not a picture", b"BM" + b"\x00" * 60)):
        with chromium.Browser() as browser:
            check_without_background(browser, folder, case, background)
    log("browser end-to-end test passed")


if __name__ == "__main__":
    main()
