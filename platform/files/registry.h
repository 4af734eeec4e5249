// The few registry values the programs read, kept in a small settings file:
// $QUARN_REGISTRY when set, else $XDG_CONFIG_HOME/quarn/registry.ini (or
// ~/.config/quarn/registry.ini). Each key is a section named by its root and
// path, e.g. [HKEY_LOCAL_MACHINE\Software\Wemba\Quarn], holding
// "name=value" lines.
#pragma once
#include <string>

namespace plat {

// The file the values live in.
std::string RegistryFile();
// The value `name` of `key` (a trailing "\" of the key does not matter) under
// `root`; false when the file, the key or the value is missing.
bool RegQueryString(const char* root, const char* key, const char* name, std::string& value);
// Writes the value, creating the file and its folder; false when it cannot.
bool RegSetString(const char* root, const char* key, const char* name, const char* value);

}  // namespace plat
