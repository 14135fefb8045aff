// SPDX-License-Identifier: MIT
#include "module_state.h"

namespace platform::mfc {

ModuleState& module_state() {
  // Constant-initialised: usable before any constructor of any file has run.
  static constinit ModuleState state;
  return state;
}

}  // namespace platform::mfc

CWinApp* AfxGetApp() { return platform::mfc::module_state().app; }

HINSTANCE AfxGetInstanceHandle() { return platform::mfc::module_state().instance; }

HINSTANCE AfxGetResourceHandle() { return platform::mfc::module_state().resources; }

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
  // One module holds every resource here: the executable. The instance is
  // asked as well, in case the resource module was never set.
  const HINSTANCE hResources = AfxGetResourceHandle();
  if (hResources != NULL && ::FindResourceA(hResources, lpszName, lpszType) != NULL)
    return hResources;
  const HINSTANCE hInstance = AfxGetInstanceHandle();
  if (hInstance != NULL && ::FindResourceA(hInstance, lpszName, lpszType) != NULL) return hInstance;
  return hResources;
}
