// The class registry: which C++ class is built for a window of the UI
// script. A type factory answers for every window of a class word; a binding
// factory for one class word together with one id (in whichever dialog it
// stands), and wins over the type. The registry owns every factory.
#pragma once

#include <map>
#include <string>

class CGUI_Window;

class CGUI_WindowFactory {
 public:
  CGUI_WindowFactory(const std::string& className, const std::string& id) : m_strClassName(className), m_strId(id) {}
  virtual ~CGUI_WindowFactory() = default;
  // The class word it answers for.
  virtual std::string GetClassName() { return m_strClassName; }
  // The bound id; empty for a type factory.
  virtual std::string GetId() { return m_strId; }
  // A new window; the caller owns it.
  virtual CGUI_Window* Create() = 0;

 protected:
  std::string m_strClassName;
  std::string m_strId;
};

// A factory that builds T. As a type factory it learns its class word from a
// window of T; as a binding it is given class word and id.
template <class T>
class CGUI_TypeFactory : public CGUI_WindowFactory {
 public:
  CGUI_TypeFactory() : CGUI_WindowFactory(ClassWordOf(), "") {}
  CGUI_TypeFactory(const std::string& className, const std::string& id) : CGUI_WindowFactory(className, id) {}
  CGUI_Window* Create() override { return new T; }

 private:
  static std::string ClassWordOf() {
    T window;
    std::string name;
    window.GetClassName(name);
    return name;
  }
};

class CGUI_ClassRegistry {
 public:
  CGUI_ClassRegistry() = default;
  // Deletes every factory.
  virtual ~CGUI_ClassRegistry();
  CGUI_ClassRegistry(const CGUI_ClassRegistry&) = delete;
  CGUI_ClassRegistry& operator=(const CGUI_ClassRegistry&) = delete;

  // Takes the factory over and returns true; when its class word is taken
  // and replace is false, returns false and the caller keeps the factory.
  bool RegisterType(CGUI_WindowFactory* factory, bool replace);
  // The same for class word + id.
  bool RegisterBinding(CGUI_WindowFactory* factory, bool replace);
  // Delete and erase the entry under the factory's key; false when none.
  bool UnregisterType(CGUI_WindowFactory* factory);
  bool UnregisterBinding(CGUI_WindowFactory* factory);
  void ClearTypes();
  void ClearBindings();
  // The binding of class + id, else the type of class, else null.
  CGUI_WindowFactory* Find(const std::string& className, const std::string& id);
  // A new window from Find's factory (caller owns it), or null.
  CGUI_Window* CreateWindow(const std::string& className, const std::string& id);
  // The tables as they stand, for inspection: bindings keyed by class word
  // followed by id, types by class word. The factories stay the registry's.
  const std::map<std::string, CGUI_WindowFactory*>& Bindings() const { return m_Bindings; }
  const std::map<std::string, CGUI_WindowFactory*>& Types() const { return m_Types; }

 private:
  static bool Register(std::map<std::string, CGUI_WindowFactory*>& map, const std::string& key,
                       CGUI_WindowFactory* factory, bool replace);
  static bool Unregister(std::map<std::string, CGUI_WindowFactory*>& map, const std::string& key);

  std::map<std::string, CGUI_WindowFactory*> m_Bindings;
  std::map<std::string, CGUI_WindowFactory*> m_Types;
  std::string m_strFindKey;  // Find's key, its buffer kept
};

// Once per library: the registry, the nine built-in types (DIALOG, CONTROL,
// BUTTON, BITMAP, PUSHBUTTON, EDIT, LIST, SLIDER, CUSTOM), the root window's
// set-up and the palette. Later calls do nothing.
void RegisterBuiltinClasses();
// Deletes the registry and every factory.
void ReleaseBuiltinClasses();
// The registry; null before RegisterBuiltinClasses and after the release.
CGUI_ClassRegistry* GUI_GetClassRegistry();
