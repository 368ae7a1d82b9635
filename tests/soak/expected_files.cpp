// soak-expected-files FOLDER ADDRESS: writes the two files a new window's
// Start writes when its address field shows ADDRESS.

#include <cstdio>

#include "tests/soak/expected_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soak-expected-files FOLDER ADDRESS\n");
    return 2;
  }
  if (!quenzart::soak::WriteExpectedFiles(argv[1], argv[2])) {
    std::fprintf(stderr, "soak-expected-files: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
