/* The C host of the README, compiled as it stands there: the program gives
   it path, the file's path, and it returns 1 when the library refused the
   file, so that a sample that no longer fits the interface fails to build
   and one that no longer works fails to run. */
#include "readme_c_includes.inc"

#include <stdio.h>
#include <string.h>

static int run(const char* path) {
#include "readme_c_body.inc"
  return 0;
}

int main(int argc, char** argv) { return argc == 2 ? run(argv[1]) : 2; }
