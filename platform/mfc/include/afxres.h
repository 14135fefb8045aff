// SPDX-License-Identifier: MIT
// Identifiers the class library reserves for its own strings and commands;
// resource tables and programs refer to them by these names.
#pragma once

// Strings.
#define AFX_IDS_APP_TITLE 0xE000u    // the application's name
#define AFX_IDS_IDLEMESSAGE 0xE001u  // the status bar's text when nothing happens

// Commands, each with a prompt string of the same identifier.
#define ID_APP_ABOUT 0xE140u
#define ID_APP_EXIT 0xE141u

// Status-bar indicators.
#define ID_INDICATOR_EXT 0xE700u
#define ID_INDICATOR_CAPS 0xE701u
#define ID_INDICATOR_NUM 0xE702u
#define ID_INDICATOR_SCRL 0xE703u
#define ID_INDICATOR_OVR 0xE704u
#define ID_INDICATOR_REC 0xE705u

// Dialog controls.
#define IDOK 1
#define IDCANCEL 2
#define IDC_STATIC (-1)
