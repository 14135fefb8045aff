// SPDX-License-Identifier: MIT
// A function the page's script calls into the program: kept (and exported)
// in the browser build; an ordinary function in the native build the host
// tests make.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define QV_WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define QV_WEB_EXPORT
#endif
