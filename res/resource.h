// SPDX-License-Identifier: MIT
// The program's own resource identifiers; the class library's are in
// <afxres.h>.
#pragma once

#define IDR_MAINFRAME 128  // icon, menu, accelerators and the title string
#define IDD_ABOUTBOX 100
#define VS_VERSION_INFO 1
