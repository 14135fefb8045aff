// SPDX-License-Identifier: MIT
// Where a display mode lands on an output, for each way of scaling it: the
// one rule every host follows, so the picture, the bars and the mouse agree.
// Does not scale pixels (scaler.h does).
#pragma once

#include "geometry.h"
#include "platform/settings/settings.h"

namespace platform::host {

struct ScaleBox {
  Rect shown;  // the picture on the output; black around it
  // Sharp only: the whole multiple of the mode the picture is first enlarged
  // to, before the linear step to `shown`'s size. Otherwise `shown`'s size.
  int whole_width = 0;
  int whole_height = 0;
  // Whether that linear step is taken: false where the whole multiple is
  // already the fitted size, so sharp is then exactly integer.
  bool linear = false;
  friend bool operator==(const ScaleBox&, const ScaleBox&) = default;
};

// Nearest neighbour straight into `shown`.
inline ScaleBox nearest_box(const Rect& shown) {
  return ScaleBox{shown, shown.width, shown.height, false};
}

// The box `scale` gives a mode_width x mode_height mode on an output of
// output_width x output_height. All empty when a size is not positive.
ScaleBox scale_box(settings::Scale scale, int output_width, int output_height, int mode_width,
                   int mode_height);

// The largest rectangle of the mode's aspect that fits the output, centred
// (the fit rule).
Rect fit_box(int output_width, int output_height, int mode_width, int mode_height);

// An output position back in mode pixels through the picture's rectangle;
// positions on the bars clamp to the nearest edge pixel of the mode.
Point output_to_mode(const Rect& shown, int mode_width, int mode_height, int x, int y);

}  // namespace platform::host
