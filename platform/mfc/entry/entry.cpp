// SPDX-License-Identifier: MIT
// The process entry: the runtime's main hands over to WinMain as the system
// start-up would, and WinMain to the class library.
#include <afxwin.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nShowCmd);
}

int main() {
  // The program takes no command line: WinMain gets an empty one.
  static char szCmdLine[] = "";
  return WinMain(::GetModuleHandleA(NULL), NULL, szCmdLine, SW_SHOWDEFAULT);
}
