# SPDX-License-Identifier: MIT
"""Reads the scene off a screenshot: where the 640 x 480 mode lands on the
screen (scaled, aspect kept, centred), and where the pictures' markers are.

The markers' places and colours come from the picture tool's own header, so
the two cannot drift apart; the scene's positions are the program's constants.
"""

import os
import re

MODE_WIDTH = 640
MODE_HEIGHT = 480

# The scene's constants: the sprite slides along y 60 between x 0 and 490 in
# steps of 2; the airplane stays at (100, 300).
SPRITE_Y = 60
SPRITE_X_RANGE = (0, 490)
PLANE_X, PLANE_Y = 100, 300

TOLERANCE = 8  # per channel: scaling and the X server may round colours


def _expand565(value):
    r, g, b = (value >> 11) & 0x1F, (value >> 5) & 0x3F, value & 0x1F
    return (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)


def _pack565(r, g, b):
    return (r << 11) | (g << 5) | b


class Markers:
    """The marker blocks and colours of tools/make_pictures/picture_markers.h."""

    def __init__(self, header_path):
        with open(header_path, encoding="utf-8") as header:
            text = header.read()

        def block(name):
            match = re.search(rf"{name}\{{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\}}", text)
            if not match:
                raise ValueError(f"{name} not found in {header_path}")
            return tuple(int(v) for v in match.groups())

        def colour(name):
            match = re.search(rf"{name}\s*=\s*pack565\(\s*(\d+),\s*(\d+),\s*(\d+)\s*\)", text)
            if not match:
                raise ValueError(f"{name} not found in {header_path}")
            return _expand565(_pack565(*(int(v) for v in match.groups())))

        def number(name):
            match = re.search(rf"{name}\s*=\s*(\d+)", text)
            if not match:
                raise ValueError(f"{name} not found in {header_path}")
            return int(match.group(1))

        self.background_block = block("kBackgroundMarker")
        self.background_colour = colour("kBackgroundMarker565")
        self.sprite_block = block("kSpriteMarker")
        self.sprite_colour = colour("kSpriteMarker565")
        self.plane_block = block("kPlaneMarker")
        frames = number("kPlaneFrames")
        match = re.search(r"plane_marker565\(int frame\)\s*\{\s*return pack565\(\s*(\d+),\s*"
                          r"(\d+)\s*\*\s*frame\s*\+\s*(\d+),\s*(\d+)\s*\)", text)
        if not match:
            raise ValueError(f"plane_marker565 not found in {header_path}")
        red, step, base, blue = (int(v) for v in match.groups())
        self.plane_colours = [_expand565(_pack565(red, step * f + base, blue)) for f in range(frames)]


def default_markers():
    here = os.path.dirname(os.path.abspath(__file__))
    return Markers(os.path.join(here, "..", "..", "tools", "make_pictures", "picture_markers.h"))


def close(a, b, tolerance=TOLERANCE):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class SceneView:
    """A screenshot seen as the mode's pixels."""

    def __init__(self, image, markers, shown=None):
        self.image = image
        self.markers = markers
        if shown is not None:
            # Where another scale than fit puts the mode: (x, y, width, height).
            self.shown = tuple(shown)
            return
        # The mode fitted into the screen, as the host fits it.
        if image.width * MODE_HEIGHT <= image.height * MODE_WIDTH:
            width = image.width
            height = max(1, (image.width * MODE_HEIGHT + MODE_WIDTH // 2) // MODE_WIDTH)
        else:
            height = image.height
            width = max(1, (image.height * MODE_WIDTH + MODE_HEIGHT // 2) // MODE_HEIGHT)
        self.shown = ((image.width - width) // 2, (image.height - height) // 2, width, height)

    def mode_pixel(self, x, y):
        """The screen pixel at the centre of mode pixel (x, y)."""
        sx, sy, sw, sh = self.shown
        return self.image.pixel(sx + (2 * x + 1) * sw // (2 * MODE_WIDTH),
                                sy + (2 * y + 1) * sh // (2 * MODE_HEIGHT))

    def block_is(self, x, y, width, height, colour):
        return all(close(self.mode_pixel(x + i, y + j), colour)
                   for j in range(height) for i in range(width))

    # -- what must be on the screen -----------------------------------------

    def bars_black(self):
        """True when the screen outside the mode's picture is black."""
        sx, sy, sw, sh = self.shown
        img = self.image
        samples = []
        if sx > 0:  # bars left and right
            for y in range(0, img.height, max(1, img.height // 16)):
                samples += [(0, y), (sx - 1, y), (sx + sw, y), (img.width - 1, y)]
        if sy > 0:  # bars above and below
            for x in range(0, img.width, max(1, img.width // 16)):
                samples += [(x, 0), (x, sy - 1), (x, sy + sh), (x, img.height - 1)]
        return all(close(img.pixel(x, y), (0, 0, 0)) for x, y in samples)

    def has_background(self):
        x, y, w, h = self.markers.background_block
        return self.block_is(x, y, w, h, self.markers.background_colour)

    def plane_frame(self):
        """The airplane's frame (0-11) from its tail plate, or None."""
        x, y, w, h = self.markers.plane_block
        for frame, colour in enumerate(self.markers.plane_colours):
            if self.block_is(PLANE_X + x, PLANE_Y + y, w, h, colour):
                return frame
        return None

    def sprite_x(self):
        """The sliding sprite's x from its nose, or None."""
        mx, my, mw, mh = self.markers.sprite_block
        colour = self.markers.sprite_colour
        row = SPRITE_Y + my + mh // 2
        lo, hi = SPRITE_X_RANGE
        x = lo + mx
        while x <= hi + mx:
            if close(self.mode_pixel(x, row), colour):
                left = x - mx
                if self.block_is(left + mx, SPRITE_Y + my, mw, mh, colour):
                    return left
                x += mw
            else:
                x += 1
        return None

    def describe(self):
        return (f"background {'yes' if self.has_background() else 'no'}, "
                f"sprite x {self.sprite_x()}, plane frame {self.plane_frame()}, "
                f"bars {'black' if self.bars_black() else 'not black'}")

    def scene_complete(self):
        return (self.bars_black() and self.has_background() and self.sprite_x() is not None
                and self.plane_frame() is not None)
