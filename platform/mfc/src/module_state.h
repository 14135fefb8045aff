// SPDX-License-Identifier: MIT
// The library's process-wide state: the module's handles and the one
// application object. Reached through a function so that objects built
// during static initialisation may use it, whatever the order of files.
#pragma once

#include <afxwin.h>

namespace platform::mfc {

struct ModuleState {
  HINSTANCE instance = NULL;
  HINSTANCE resources = NULL;
  CWinApp* app = nullptr;
};

ModuleState& module_state();

}  // namespace platform::mfc
