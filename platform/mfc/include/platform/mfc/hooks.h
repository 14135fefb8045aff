// Test seams of the class library.
#pragma once

#include <windows.h>

#include <functional>

namespace platform::mfc {

// Asked by CWnd::CreateEx, after PreCreateWindow, whether the window may be
// made. A refusal fails CreateEx exactly as a refused window creation does,
// disposal of the object included; it lets tests reach that path through
// code that makes plain frame windows. Empty (the default) refuses nothing.
using CreateFilter = std::function<bool(const CREATESTRUCTA& cs)>;
void set_create_filter(CreateFilter filter);

}  // namespace platform::mfc
