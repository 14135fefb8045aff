// SPDX-License-Identifier: MIT
// make_pictures FOLDER: draws the program's three pictures and writes them
// into FOLDER as background.bmp, sprite.bmp and plane1.bmp.
#include <cstdio>
#include <string>

#include "pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string problem = pictures::write_pictures(folder);
  if (!problem.empty()) {
    std::fprintf(stderr, "make_pictures: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
