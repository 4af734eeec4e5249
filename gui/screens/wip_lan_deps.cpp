// Weak stand-ins for the map chooser's two free functions (see the header).
#include "gui/screens/wip_lan_deps.h"

#include <cstdio>
#include <cstring>

#include "game/startup/archives.h"
#include "game/world/charload.h"
#include "gui/framework/gui.h"

// Being weak, this gives way at link time to an ordinary definition of the same name.
__attribute__((weak)) char* GetMapLogoPath(const char* mapPart) {
  static char result[256];
  char copy[256] = {};
  std::snprintf(copy, sizeof copy, "%s", mapPart ? mapPart : "");
  const std::size_t n = std::strlen(copy);
  // Overwrites the last three characters, so "city.bmp" becomes "city.TGA"; null and names under
  // three characters end at the default picture.
  if (n >= 3) std::memcpy(copy + n - 3, "TGA", 3);
  std::snprintf(result, sizeof result, "data/texture/interface/%s", GUI_GetTexPath(copy));
  // The archive is asked with the full path, but the caller gets the name alone.
  if (n >= 3 && FindFilesInDVA(result)) {
    std::snprintf(result, sizeof result, "%s", copy);
    return result;
  }
  std::snprintf(result, sizeof result, "%s", "maplogo.tga");
  return result;
}

// A null name is looked up as an empty one.
__attribute__((weak)) bool IsMapFileInArchive(const char* mapName) {
  char path[512];
  std::snprintf(path, sizeof path, "data/%s", GetGNDPath(mapName ? mapName : ""));
  return FindFilesInDVA(path) != nullptr;
}
