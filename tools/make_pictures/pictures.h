// SPDX-License-Identifier: MIT
// The program's three pictures, drawn from scratch, and the check that keeps
// their markers unambiguous.
#pragma once

#include <string>

#include "canvas.h"

namespace pictures {

Canvas draw_background();
Canvas draw_sprite();
Canvas draw_plane_strip();

// Empty when every marker colour stands only in its marker blocks and no
// pixel of a keyed picture's drawing could turn into the black key; else
// what is wrong.
std::string check_markers(const Canvas& background, const Canvas& sprite, const Canvas& plane);

// Draws, checks and writes the three files into the folder (which ends in a
// path separator or is empty). Empty on success, else the reason.
std::string write_pictures(const std::string& folder);

}  // namespace pictures
