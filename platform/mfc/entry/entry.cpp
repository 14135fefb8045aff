// SPDX-License-Identifier: MIT
// The process entry: the runtime's main reads the platform's display
// settings, then hands over to WinMain as the system start-up would, and
// WinMain to the class library.
#include <afxwin.h>

#include "start_settings.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nShowCmd);
}

int main(int argc, char** argv) {
  if (const auto exit_code = platform::mfc::start_settings(argc, argv)) return *exit_code;
  // The program takes no command line: WinMain gets an empty one.
  static char szCmdLine[] = "";
  return WinMain(::GetModuleHandleA(NULL), NULL, szCmdLine, SW_SHOWDEFAULT);
}
