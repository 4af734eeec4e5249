// Writes the settings file the game writes on its first start (every
// section with its defaults) to the path given: the first input of the
// settings reader's fuzz corpus.
#include <cstdio>
#include <cstring>

#include "game/settings/gameini.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "platform/files/fs.h"
#include "platform/files/profile.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) >= sizeof sINIFileName) {
    std::fprintf(stderr, "usage: profile_seed <settings file>\n");
    return 2;
  }
  std::snprintf(sINIFileName, sizeof sINIFileName, "%s", argv[1]);
  plat::RemoveFile(sINIFileName);
  ReadGameINI();
  ApplyGraphicsOptions();
  WriteGameINI();
  ReleaseOption();
  char version[32];
  plat::GetPrivateProfileStringA("QUARN", "VERSION", "", version, sizeof version, sINIFileName);
  if (!version[0]) {
    std::fprintf(stderr, "profile_seed: %s was not written\n", sINIFileName);
    return 1;
  }
  return 0;
}
