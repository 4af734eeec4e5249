// gamepath FOLDER: records FOLDER's absolute path as the game folder in the
// registry file (platform/files/registry.h), where the patch package program looks
// for the installed game. `./setup.sh play` runs it on build/game.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "patch/kestrane.h"
#include "platform/files/fs.h"
#include "platform/files/registry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gamepath FOLDER\n");
    return 2;
  }
  char absolute[PATH_MAX];
  if (!plat::FolderExists(argv[1]) || !::realpath(argv[1], absolute)) {
    std::fprintf(stderr, "gamepath: no folder %s\n", argv[1]);
    return 1;
  }
  if (!plat::RegSetString(kRegistryRoot, kRegistryKey, kRegistryGamePath, absolute)) {
    std::fprintf(stderr, "gamepath: cannot write %s\n", plat::RegistryFile().c_str());
    return 1;
  }
  return 0;
}
