// The class library: application object and entry, windows, GDI wrappers and
// the string class.
#pragma once

#include <windows.h>

#include "afxstr.h"
