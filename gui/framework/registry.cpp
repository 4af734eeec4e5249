/*
 * Maps class words, alone or joined with an id, to the factories that build windows. Start-up
 * fills one global registry with the built-in types, and a look-up tries the bindings before the
 * types. A stored factory belongs to the map that holds it, so replacing, unregistering or
 * clearing deletes it.
 */
#include "gui/framework/registry.h"

#include "gui/framework/control.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/framework/slider.h"

CGUI_ClassRegistry::~CGUI_ClassRegistry() {
  ClearBindings();
  ClearTypes();
}

bool CGUI_ClassRegistry::Register(std::map<std::string, CGUI_WindowFactory*>& map, const std::string& key,
                                  CGUI_WindowFactory* factory, bool replace) {
  if (!factory) return false;
  auto it = map.find(key);
  if (it != map.end()) {
    if (!replace) return false;
    // Registering the same object again has to stop here: going on would delete the factory and
    // then store the dangling pointer.
    if (it->second == factory) return true;
    delete it->second;
    map.erase(it);
  }
  map[key] = factory;
  return true;
}

// The factory given to the public calls supplies just the key; the object deleted is the one
// stored under it. The key is the caller's own string, so it outlives that factory.
bool CGUI_ClassRegistry::Unregister(std::map<std::string, CGUI_WindowFactory*>& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end()) return false;
  delete it->second;
  map.erase(it);
  return true;
}

bool CGUI_ClassRegistry::RegisterType(CGUI_WindowFactory* factory, bool replace) {
  return factory && Register(m_Types, factory->GetClassName(), factory, replace);
}

bool CGUI_ClassRegistry::RegisterBinding(CGUI_WindowFactory* factory, bool replace) {
  // Class word and id are joined without a separator, LIST and Main giving "LISTMain"; Find must
  // build its key the same way.
  return factory && Register(m_Bindings, factory->GetClassName() + factory->GetId(), factory, replace);
}

bool CGUI_ClassRegistry::UnregisterType(CGUI_WindowFactory* factory) {
  return factory && Unregister(m_Types, factory->GetClassName());
}

bool CGUI_ClassRegistry::UnregisterBinding(CGUI_WindowFactory* factory) {
  return factory && Unregister(m_Bindings, factory->GetClassName() + factory->GetId());
}

void CGUI_ClassRegistry::ClearTypes() {
  for (auto& e : m_Types) delete e.second;
  m_Types.clear();
}

void CGUI_ClassRegistry::ClearBindings() {
  for (auto& e : m_Bindings) delete e.second;
  m_Bindings.clear();
}

CGUI_WindowFactory* CGUI_ClassRegistry::Find(const std::string& className, const std::string& id) {
  // The key is built in a buffer kept from look-up to look-up: a script's
  // compile looks up every window it makes.
  m_strFindKey.assign(className).append(id);
  auto b = m_Bindings.find(m_strFindKey);
  if (b != m_Bindings.end()) return b->second;
  auto t = m_Types.find(className);
  return t != m_Types.end() ? t->second : nullptr;
}

CGUI_Window* CGUI_ClassRegistry::CreateWindow(const std::string& className, const std::string& id) {
  CGUI_WindowFactory* f = Find(className, id);
  return f ? f->Create() : nullptr;
}

namespace {
CGUI_ClassRegistry* g_pRegistry = nullptr;
bool g_bBuiltinRegistered = false;
}  // namespace

void RegisterBuiltinClasses() {
  if (g_bBuiltinRegistered) return;
  g_bBuiltinRegistered = true;
  g_pRegistry = new CGUI_ClassRegistry;
  // Each of these factories builds and discards one window to learn its class word, so
  // constructors and destructors of the classes run here, before CGUI_Root::Init. With replace set
  // a non-null factory is not refused, so ignoring the result loses no ownership.
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Dialog>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Control>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Button>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Bitmap>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_PushButton>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Edit>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_List>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Slider>, true);
  g_pRegistry->RegisterType(new CGUI_TypeFactory<CGUI_Custom>, true);
  CGUI_Root::Init();
  GUI_InitPalette();
}

void ReleaseBuiltinClasses() {
  if (!g_bBuiltinRegistered) return;
  delete g_pRegistry;
  g_pRegistry = nullptr;
  // A later start-up (a test's, or a library loaded again) registers anew.
  g_bBuiltinRegistered = false;
}

CGUI_ClassRegistry* GUI_GetClassRegistry() { return g_pRegistry; }
