// SPDX-License-Identifier: MIT
// The functions web_host.js gives the host. The waits sleep: the program's
// stack is put away while the browser runs, and comes back when they end.
// The page only reports: its events, and the time of each animation frame
// the host asked for. Which frame goes out on which animation frame is the
// host's to decide (the shared RefreshTimeline), as on every host. The host
// tests give the host a page of their own with these functions.
#pragma once

#include <cstdint>

extern "C" {

// The next page event: 0 when none is waiting; 1, the page became active
// (shown and focused); 2, it went to the background (hidden, or lost the
// focus); 3, the mouse moved over the canvas to mode pixel (xy[0], xy[1]).
int qv_web_next_event(int* xy);
// Whether the page is shown and has the focus (a page opened in the
// background or behind another window starts without).
int qv_web_page_active();
// A canvas of width x height, black.
void qv_web_set_mode(int width, int height);
// Shows or hides the mouse pointer over the canvas.
void qv_web_set_cursor_visible(int visible);
// performance.now(): milliseconds since the page started.
double qv_web_now();
// Puts width x height RGBA pixels on the canvas now (inside the animation
// frame the host chose). The page may put them again later, when the canvas
// is resized, so the memory must live until the next show or set_mode.
// refresh_ms is the display's refresh as the host measured it (0 until
// known), for the page's counters.
void qv_web_show(const std::uint32_t* rgba, int width, int height, double refresh_ms);
// The program flipped (the page counts the flips made while it is hidden).
void qv_web_flipped();
// Yields to the browser until its next animation frame, a new page event,
// or timeout_ms has passed: the animation frame's time (performance.now's
// clock) when it came, else -1. A hidden page has no animation frames.
double qv_web_wait_frame(int timeout_ms);
// Yields to the browser until the page has an event or timeout_ms passed,
// or, when want_frame, its next animation frame comes: that frame's time,
// else -1.
double qv_web_wait_event(int timeout_ms, int want_frame);

// Given to the page: the box the shared rule gives scale (0 fit, 1 integer,
// 2 sharp, 3 stretch; anything else fit) on an output of output_width x
// output_height device pixels: x, y, width, height, the whole multiple's
// width and height, and 1 when sharp takes its linear step. The answer
// lasts until the next call.
const int* qv_web_scale_box(int scale, int output_width, int output_height, int mode_width,
                            int mode_height);

}  // extern "C"

namespace platform::host::web {

enum PageEvent : int { kNoPageEvent = 0, kPageActive = 1, kPageInactive = 2, kMouseMoved = 3 };

}  // namespace platform::host::web
