#include "platform/files/registry.h"

#include <cstdlib>

#include "platform/files/fs.h"
#include "platform/files/profile.h"

namespace plat {
namespace {

std::string Section(const char* root, const char* key) {
  std::string k = key ? key : "";
  while (!k.empty() && (k.back() == '\\' || k.back() == '/')) k.pop_back();
  return std::string(root ? root : "") + "\\" + k;
}

// A default no stored value can take: tells a missing value from an empty one.
constexpr const char* kMissing = "\x01missing\x01";

}  // namespace

std::string RegistryFile() {
  if (const char* f = std::getenv("QUARN_REGISTRY"); f && *f) return f;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base = xdg && *xdg ? xdg : std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
  return base + "/quarn/registry.ini";
}

bool RegQueryString(const char* root, const char* key, const char* name, std::string& value) {
  std::string file = RegistryFile();
  if (!FileExists(file)) return false;
  char buf[1024];
  GetPrivateProfileStringA(Section(root, key).c_str(), name, kMissing, buf, sizeof buf, file.c_str());
  if (std::string(buf) == kMissing) return false;
  value = buf;
  return true;
}

bool RegSetString(const char* root, const char* key, const char* name, const char* value) {
  std::string file = RegistryFile();
  // Every missing folder on the way is made: on a fresh account even
  // ~/.config may not exist yet.
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
    MakeFolder(file.substr(0, slash));
  return WritePrivateProfileStringA(Section(root, key).c_str(), name, value, file.c_str());
}

}  // namespace plat
