// SPDX-License-Identifier: MIT
// The functions web_host.js gives the host. The waits sleep: the program's
// stack is put away while the browser runs, and comes back when they end.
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
// Hands width x height RGBA pixels to the canvas. They are read, and shown,
// on the animation frame the mode's 60 Hz makes them due in, so the memory
// must live until the next present or set_mode; a newer present's pixels
// take the place of any not yet shown.
void qv_web_present(const std::uint32_t* rgba, int width, int height);
// Yields to the browser until the last presented frame is shown, an event
// comes, or timeout_ms has passed; 1 when it has been shown. A hidden page
// shows nothing: its frame waits until the page is shown again.
int qv_web_wait_frame(int timeout_ms);
// Yields to the browser until the page has an event or timeout_ms passed.
void qv_web_wait_event(int timeout_ms);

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
