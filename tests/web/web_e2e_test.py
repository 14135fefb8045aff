# SPDX-License-Identifier: MIT
"""The scene in headless Chromium, looked at as a visitor would see it.

Serves the web build's folder, loads the page, and checks on screenshots that
the scene stands where the desktop test finds it and moves; that the scene
pauses while the page is hidden or has lost the focus (no flip while hidden)
and comes back after; that a page loaded hidden or unfocused keeps answering
and starts the scene only once shown and focused; that full screen comes and
goes; that the mode keeps its 60 frames a second on faster displays; that
every way the scene cannot start gets its own plain words; that each scale
puts the scene where the hosts' rule says on a 1920 x 1080 page (integer in
exact 2 x 2 blocks), chosen from the address or the page's control, which is
remembered on reload and loses to the address; and that the console stays
free of errors.

Usage: web_e2e_test.py BUILD_BIN_FOLDER
Set QV_WEB_SHOTS to a folder to keep a screenshot of each page looked at.
"""

import os
import struct
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import chromium  # noqa: E402
import page_failures  # noqa: E402
import page_run  # noqa: E402
import refresh_pacing  # noqa: E402
from scene_view import PLANE_X, PLANE_Y, SPRITE_Y, SceneView, default_markers  # noqa: E402
from served import Served  # noqa: E402

START = time.monotonic()
# How long a page may take to answer before it counts as frozen.
ANSWER_S = 2


def log(text):
    print(f"[{time.monotonic() - START:6.2f} s] {text}", flush=True)


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    log(f"ok: {what}")


def save_shot(page, name):
    folder = os.environ.get("QV_WEB_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "".join(c if c.isalnum() else "-" for c in name) + ".png")
        with open(path, "wb") as f:
            f.write(page.screenshot_png())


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


def wait_visibility(page, hidden):
    page.wait_for("the page's visibility", "document.visibilityState === "
                  + ("'hidden'" if hidden else "'visible'"), timeout=10)


def hide_by_minimising(browser, page, hidden):
    browser.set_minimized(page, hidden)
    wait_visibility(page, hidden)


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


def click(page, x, y, count=1):
    for kind in ("mousePressed", "mouseReleased"):
        page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=count)


def press_escape(page):
    for kind in ("rawKeyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape", windowsVirtualKeyCode=27)


def wait_fullscreen(page, how, on):
    page.wait_for(f"{how}: full screen {'on' if on else 'off'}",
                  "document.fullscreenElement " + ("=== document.getElementById('stage')" if on else "=== null"),
                  timeout=5)
    log(f"ok: {how}: the scene {'fills the screen' if on else 'is back in the page'}")


def check_fullscreen(browser, page, markers):
    box = page.evaluate("(function (b) { return [b.left, b.top, b.width, b.height]; })"
                        "(document.getElementById('fullscreen').getBoundingClientRect())")
    check(box[2] > 0 and box[3] > 0, f"a full-screen button is shown ({box})")
    click(page, box[0] + box[2] / 2, box[1] + box[3] / 2)
    wait_fullscreen(page, "the button", True)
    view = view_of(page, markers)
    save_shot(page, "full screen")
    check(view.scene_complete(), f"full screen: the whole scene, aspect kept ({view.describe()})")
    press_escape(page)
    wait_fullscreen(page, "Escape", False)
    for count in (1, 2):
        click(page, browser.width // 2, browser.height // 2, count)
    wait_fullscreen(page, "a double-click", True)
    press_escape(page)
    wait_fullscreen(page, "Escape", False)


def check_icon(page, url):
    href = page.evaluate("document.querySelector('link[rel=icon]').href")
    check(href == url + "icon.png", f"the page's icon is icon.png beside it ({href})")
    with urllib.request.urlopen(href, timeout=10) as reply:
        png = reply.read()
    size = struct.unpack(">II", png[16:24]) if png[12:16] == b"IHDR" else None
    check(png[:8] == b"\x89PNG\r\n\x1a\n" and size == (32, 32), f"icon.png is a 32 x 32 PNG ({size})")


def check_normal_run(browser, folder, markers):
    with Served(folder) as url:
        page = browser.open(url + "index.html")
        page_run.wait_running(page)
        check(page_run.status_text(page) == "", "the page shows no words over the scene")
        save_shot(page, "scene")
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
        log(f"main thread: {busy / max(frames, 1):.2f} ms per frame over {frames} frames; the display's "
            f"refresh measured as {page.evaluate('Module.qvStats().refreshMs'):.3f} ms")
        check_pause(browser, page, markers, "minimised (page hidden)", hide_by_minimising)
        flips = page.evaluate("Module.qvStats().hiddenFlips")
        check(flips == 0, f"minimised: the program's flips waited while the page was hidden ({flips} made)")
        check_pause(browser, page, markers, "page lost the focus", hide_by_blur)
        check_fullscreen(browser, page, markers)
        check_icon(page, url)
        check(page_run.exit_code(page) is None, "the program is still running")
        errors = page.console_errors()
        check(not errors, f"no errors in the console ({errors})")


def check_answers(page, how, seconds=1.0):
    """The tab answers within ANSWER_S every time it is asked, for a while."""
    deadline, slowest = time.monotonic() + seconds, 0.0
    while time.monotonic() < deadline:
        asked = time.monotonic()
        try:
            page.evaluate("1", timeout=ANSWER_S)
        except TimeoutError:
            raise AssertionError(f"{how}: the tab stopped answering (none within {ANSWER_S} s)") from None
        slowest = max(slowest, time.monotonic() - asked)
        time.sleep(0.1)
    log(f"ok: {how}: the tab answers (slowest {slowest * 1000:.0f} ms)")


def check_background_start(folder, markers, minimized):
    how = "loaded hidden and unfocused" if minimized else "loaded unfocused"
    with Served(folder) as url, chromium.Browser() as browser:
        page = browser.open(url + "index.html", focused=False, minimized=minimized)
        try:
            page.wait_for(f"{how}: the program to start", "typeof qvPage !== 'undefined' && "
                          "(qvPage.started || qvPage.exitCode !== null)", timeout=30, answer=ANSWER_S)
        except TimeoutError as e:
            raise AssertionError(f"{how}: the tab stopped answering while the program started ({e})") from None
        check_answers(page, how)
        check(page_run.exit_code(page) is None and page_run.frames(page) == 0,
              f"{how}: the scene waits ({page_run.frames(page)} frames)")
        if minimized:
            browser.set_minimized(page, False)
            wait_visibility(page, False)
            check_answers(page, "shown, still unfocused", seconds=0.5)
            check(page_run.frames(page) == 0, f"shown, still unfocused: the scene waits "
                                              f"({page_run.frames(page)} frames)")
        page.call("Page.bringToFront")
        page_run.wait_running(page, timeout=10)
        check_answers(page, f"{how}, then focused", seconds=0.3)
        view = view_of(page, markers)
        check(view.scene_complete(), f"{how}, then focused: the scene plays ({view.describe()})")


# On a 1920 x 1080 page: the box each scale gives the 640 x 480 mode.
SCALE_BOXES = {
    "fit": (240, 0, 1440, 1080),
    "integer": (320, 60, 1280, 960),
    "sharp": (240, 0, 1440, 1080),
    "stretch": (0, 0, 1920, 1080),
}


def canvas_box(page):
    return tuple(round(v) for v in page.evaluate(
        "(function (b) { return [b.left, b.top, b.width, b.height]; })"
        "(document.getElementById('screen').getBoundingClientRect())"))


def not_whole_blocks(image, shown, n):
    """The first n x n block of the picture whose pixels are not all one, or None."""
    sx, sy, sw, sh = shown
    for y in range(sy, sy + sh, n):
        for x in range(sx, sx + sw, n):
            first = image.pixel(x, y)
            if any(image.pixel(x + i, y + j) != first for j in range(n) for i in range(n)):
                return x, y
    return None


def run_in_scale(browser, url, scale, markers, measure=False):
    """Loads the page, waits for the scene, checks it in the scale's box; the main thread's ms per frame."""
    page = browser.open(url)
    page_run.wait_running(page)
    check(page.evaluate("Module.qvStats().scale") == scale, f"{url}: the page runs in {scale}")
    shown = SCALE_BOXES[scale]
    if scale != "fit":
        check(canvas_box(page) == shown, f"{scale}: the canvas is the rule's box {shown} ({canvas_box(page)})")
    view = SceneView(page_run.image_from_png(page.screenshot_png()), markers, shown)
    save_shot(page, f"scale {scale}")
    check(view.scene_complete(), f"{scale}: the scene stands in its box ({view.describe()})")
    per_frame = None
    if measure:
        frames, busy = page_run.frames(page), page_run.busy_ms(page)
        time.sleep(3)
        frames, busy = page_run.frames(page) - frames, page_run.busy_ms(page) - busy
        per_frame = busy / max(frames, 1)
        log(f"{scale}: main thread {per_frame:.2f} ms per frame over {frames} frames")
    return page, view


def check_scales(folder, markers):
    with Served(folder) as url, chromium.Browser(1920, 1080) as browser:
        page, view = run_in_scale(browser, url + "index.html?scale=integer", "integer", markers, measure=True)
        block = not_whole_blocks(view.image, SCALE_BOXES["integer"], 2)
        check(block is None, f"integer: every mode pixel is a whole 2 x 2 block (first that is not: {block})")
        check(view.bars_black(), "integer: black around the box")
        colours = {}
        for scale in ("sharp", "stretch", "fit"):
            _, seen = run_in_scale(browser, url + f"index.html?scale={scale}", scale, markers, measure=True)
            x, y, w, h = SCALE_BOXES[scale]
            colours[scale] = len({seen.image.pixel(i, j) for j in range(y, y + h, 3) for i in range(x, x + w, 3)})
        # Nearest shows the mode's own colours only; sharp's linear step
        # blends neighbours, which makes many more.
        check(colours["sharp"] > 2 * colours["fit"], f"sharp: the picture is smoothed ({colours['sharp']} "
              f"colours against fit's {colours['fit']})")
        # Chosen on the page: remembered, and the address still wins.
        page, _ = run_in_scale(browser, url + "index.html", "fit", markers)
        page.evaluate("(function (c) { c.value = 'integer'; c.dispatchEvent(new Event('change')); })"
                      "(document.getElementById('scale'))")
        page.wait_for("the control's integer", "Module.qvStats().scale === 'integer'", timeout=5)
        check(canvas_box(page) == SCALE_BOXES["integer"], f"the control: integer at once ({canvas_box(page)})")
        page, view = run_in_scale(browser, url + "index.html", "integer", markers)
        check(page.evaluate("document.getElementById('scale').value") == "integer",
              "reloaded: the control still says integer")
        check(not_whole_blocks(view.image, SCALE_BOXES["integer"], 2) is None, "reloaded: whole 2 x 2 blocks")
        page, _ = run_in_scale(browser, url + "index.html?scale=stretch", "stretch", markers)
        errors = page.console_errors()
        check(not errors, f"scales: no errors in the console ({errors})")
    # Two device pixels to a CSS pixel: a 1000 x 800 page is 2000 x 1600
    # device pixels, where integer is three times the mode. Sized in CSS
    # pixels it would be once the mode, shown twice: the canvas must be sized
    # in device pixels. (At ratios such as 1.5 the browser places the box's
    # edge between device pixels, so one column at each side is blended.)
    with Served(folder) as url, chromium.Browser(1000, 800) as browser:
        page = browser.open(url + "index.html?scale=integer", pixel_ratio=2)
        page_run.wait_running(page)
        check(canvas_box(page) == (20, 40, 960, 720), f"pixel ratio 2: the canvas is 1920 x 1440 device pixels "
                                                      f"at 40, 80 ({canvas_box(page)} in CSS pixels)")
        # The controls stand over the bar above the box at this size.
        page.evaluate("document.getElementById('controls').hidden = true")
        image = page_run.image_from_png(page.screenshot_png())
        check((image.width, image.height) == (2000, 1600), f"pixel ratio 2: a 2000 x 1600 screenshot "
                                                           f"({image.width} x {image.height})")
        shown = (40, 80, 1920, 1440)
        view = SceneView(image, markers, shown)
        check(view.scene_complete(), f"pixel ratio 2: the scene in the box ({view.describe()})")
        block = not_whole_blocks(image, shown, 3)
        check(block is None, f"pixel ratio 2: whole 3 x 3 blocks of device pixels (first that is not: {block})")

def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    folder = sys.argv[1]
    markers = default_markers()
    with chromium.Browser() as browser:
        check_normal_run(browser, folder, markers)
    check_scales(folder, markers)
    for minimized in (True, False):
        check_background_start(folder, markers, minimized)
    with Served(folder) as url, chromium.Browser() as browser:
        refresh_pacing.check_pacing(browser, url + "index.html", lambda page: view_of(page, markers), check, log)
    with chromium.Browser() as browser:
        page_failures.check_failures(browser, folder, check, save_shot)
    log("browser end-to-end test passed")


if __name__ == "__main__":
    main()
