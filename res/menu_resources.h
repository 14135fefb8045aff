// SPDX-License-Identifier: MIT
// The menu, the accelerator table and the About dialog the resources carry.
// The program loads none of them; they are kept in the standard templates.
#pragma once

#include <cstdint>
#include <vector>

namespace res {

std::vector<std::uint8_t> encode_main_menu();
std::vector<std::uint8_t> encode_accelerators();
std::vector<std::uint8_t> encode_about_dialog();

}  // namespace res
