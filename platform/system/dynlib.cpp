/*
 * Maps module names to shared library files and wraps dlopen, holding one handle per object.
 */
#include "platform/system/dynlib.h"

#include <dlfcn.h>

#include "platform/files/fs.h"
#include "platform/system/text.h"

namespace plat {

std::string ModuleFileName(std::string_view name) {
  std::string n = NormalizePath(name);
  std::size_t slash = n.rfind('/');
  if (slash != std::string::npos) n = n.substr(slash + 1);
  // A bare ".dll" is left whole, so a stem always remains.
  if (n.size() > 4) {
    std::string ext = n.substr(n.size() - 4);
    if (EqualNoCase(ext, ".dll")) n.resize(n.size() - 4);
  }
  for (char& c : n) c = AsciiLower(c);
  return "libquarn_" + n + ".so";
}

bool CDynLib::Load(std::string_view name, std::string_view folder) {
  std::string dir = folder.empty() ? GetProgramFolder() : std::string(folder);
  return LoadPath(dir + "/" + ModuleFileName(name));
}

bool CDynLib::LoadPath(const std::string& path) {
  // The old module goes first, so a failed load leaves none. Pointers taken from it with Symbol
  // become invalid.
  Unload();
  m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* e = ::dlerror();
    m_error = e ? e : "dlopen failed";
    return false;
  }
  m_error.clear();
  return true;
}

void CDynLib::Unload() {
  if (m_handle) ::dlclose(m_handle);
  m_handle = nullptr;
}

void* CDynLib::Symbol(const char* name) const {
  // glibc takes a null handle as RTLD_DEFAULT and would search the whole program.
  if (!m_handle) return nullptr;
  return ::dlsym(m_handle, name);
}

}  // namespace plat
