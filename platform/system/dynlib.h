// Loading a module of the game by its Windows-era name from the program's own
// folder. "event.dll" (or "event") is the file "libquarn_event.so".
#pragma once
#include <string>
#include <string_view>

namespace plat {

// File name of a module: "X.dll" / "X" -> "libquarn_x.so" (lower case).
std::string ModuleFileName(std::string_view name);

class CDynLib {
 public:
  CDynLib() = default;
  ~CDynLib() { Unload(); }
  CDynLib(const CDynLib&) = delete;
  CDynLib& operator=(const CDynLib&) = delete;

  // Loads <folder>/<ModuleFileName(name)>; folder defaults to the program's
  // folder. false (with LastError()) when it cannot be loaded.
  bool Load(std::string_view name, std::string_view folder = {});
  // dlopen of an explicit path.
  bool LoadPath(const std::string& path);
  void Unload();
  bool IsLoaded() const { return m_handle != nullptr; }
  void* Symbol(const char* name) const;
  template <class F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }
  const std::string& LastError() const { return m_error; }

 private:
  void* m_handle = nullptr;
  std::string m_error;
};

}  // namespace plat
