// SPDX-License-Identifier: MIT
// Linked into the program of the sanitizer build only. Libraries that SDL
// and Mesa load for the display (the EGL driver, the DRI driver) and unload
// when the window goes keep memory they allocated in their own globals; once
// unmapped, LeakSanitizer sees that memory as leaked and cannot even name
// the library (its frames are "<unknown module>", which no suppression
// matches). Kept loaded, that memory is reachable as it really is, while a
// leak anywhere (theirs or ours) is still reported.
extern "C" int dlclose(void*) { return 0; }
