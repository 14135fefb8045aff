#include "platform/quorvel/window_bridge.h"

namespace platform::quorvel {

// TODO(USER32): answer with IsWindow (a live top-level window) once the USER
// layer exists; until then any non-null handle is taken for a window.
bool window_is_valid(HWND window) { return window != nullptr; }

}  // namespace platform::quorvel
