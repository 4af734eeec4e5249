#include "patch/usage.h"

#include <cstdio>
#include <cstring>

bool CheckNoArguments(int argc, char** argv, const char* program, const char* summary) {
  if (argc <= 1) return true;
  // A package program may carry any file name: the usage names the file that
  // was started.
  const char* name = program;
  if (argv[0] && *argv[0]) {
    const char* slash = std::strrchr(argv[0], '/');
    name = slash ? slash + 1 : argv[0];
  }
  std::fprintf(stderr, "%s: unknown argument '%s'\nusage: %s\n  %s\n  It takes no arguments.\n", name, argv[1], name,
               summary);
  return false;
}
