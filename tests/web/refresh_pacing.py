# SPDX-License-Identifier: MIT
"""The scene's pace on displays of other refresh rates.

The page gets a display of its own before anything of it runs: its animation
frames come only when the test asks, back to back, each stamped with its own
refresh time. So a 144 Hz or 240 Hz display is simulated exactly, however
fast the machine is, and the scene is judged in the display's time: frames
per second, and where the sprite stands after a given time, against the same
run at 60 Hz.
"""

import time

import page_run

# A display with no clock of its own: refresh(n) runs its next n refreshes.
DISPLAY = """
(function () {
  var hz = %(hz)d, waiting = [], refreshes = 0, frames = 0, shown = [];
  window.requestAnimationFrame = function (callback) { waiting.push(callback); return waiting.length; };
  window.cancelAnimationFrame = function () {};
  window.qvDisplay = {
    waiting: function () { return waiting.length; },
    // The times of the refreshes that showed a new frame.
    shown: function () { return shown; },
    refresh: function (count) {
      for (var i = 0; i < count; i++) {
        var at = refreshes++ * 1000 / hz, due = waiting;
        waiting = [];
        due.forEach(function (callback) { callback(at); });
        var now = Module.qvStats().frames;
        if (now > frames) shown.push(at);
        frames = now;
      }
      return refreshes;
    },
  };
})();
"""

RATES = (60, 144, 240)
SETTLE_S = 1      # after the first frame, before counting
COUNTED_S = 4
MODE_HZ = 60
FPS_TOLERANCE = 0.5
# Two frames either way, 2 pixels each: a frame shown one refresh early or
# late at the start and at the end of the counted time.
SPRITE_TOLERANCE_PX = 4


def run_display(page, hz, seconds):
    """Runs the display for seconds of its time, in slices the page answers between."""
    left = round(seconds * hz)
    while left:
        step = min(left, hz // 2)
        page.evaluate(f"qvDisplay.refresh({step})", timeout=30)
        left -= step


def measure(browser, url, hz, view_of):
    """Frames per second and where the sprite stands, in the display's time."""
    page = browser.open(url, before_load=DISPLAY % {"hz": hz})
    page.wait_for(f"{hz} Hz: the program to wait for its first refresh",
                  "typeof qvDisplay !== 'undefined' && typeof qvPage !== 'undefined' && "
                  "(qvPage.exitCode !== null || (qvPage.started && qvDisplay.waiting() > 0))", timeout=30)
    if page_run.exit_code(page) is not None:
        raise AssertionError(f"{hz} Hz: the program ended: {page_run.status_text(page)!r}")
    run_display(page, hz, SETTLE_S)
    first, settled = page_run.frames(page), view_of(page)
    run_display(page, hz, COUNTED_S)
    last, counted = page_run.frames(page), view_of(page)
    # How far each counted frame landed from a series of due times one mode
    # frame apart, for the series' best phase: half the spread of the lags.
    shown = page.evaluate("qvDisplay.shown()")[-(last - first):]
    lags = [at - n * 1000 / MODE_HZ for n, at in enumerate(shown)]
    return {"fps": (last - first) / COUNTED_S, "sprite": (settled.sprite_x(), counted.sprite_x()),
            "views": (settled, counted), "refresh_ms": page.evaluate("Module.qvStats().refreshMs"),
            "off_due_ms": (max(lags) - min(lags)) / 2}


def check_pacing(browser, url, view_of, check, log):
    started = time.monotonic()
    runs = {hz: measure(browser, url, hz, view_of) for hz in RATES}
    at_mode = runs[MODE_HZ]
    for hz, run in runs.items():
        log(f"{hz} Hz display (measured refresh {run['refresh_ms']:.3f} ms): {run['fps']:.2f} frames/s, "
            f"sprite at x {run['sprite'][0]} after {SETTLE_S} s and {run['sprite'][1]} after "
            f"{SETTLE_S + COUNTED_S} s")
        check(all(v.scene_complete() for v in run["views"]),
              f"{hz} Hz: the whole scene is there ({run['views'][1].describe()})")
        check(abs(run["fps"] - MODE_HZ) <= FPS_TOLERANCE,
              f"{hz} Hz: the mode keeps {MODE_HZ} frames a second ({run['fps']:.2f})")
        # Half a refresh, and what the floating-point sums may round away.
        check(run["off_due_ms"] <= 500 / hz + 0.01,
              f"{hz} Hz: each frame on the refresh nearest an even {MODE_HZ} Hz beat (at most "
              f"{run['off_due_ms']:.2f} ms off it, half a refresh is {500 / hz:.2f})")
        check(all(abs(a - b) <= SPRITE_TOLERANCE_PX for a, b in zip(run["sprite"], at_mode["sprite"])),
              f"{hz} Hz: the sprite stands where it stands at {MODE_HZ} Hz at the same times, so it "
              f"moves as fast ({run['sprite']} against {at_mode['sprite']})")
    log(f"pacing on {len(RATES)} displays: {time.monotonic() - started:.1f} s")
