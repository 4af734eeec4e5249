// CGUI_BindingFactory<T>: the factory of one window class T for the class
// registry. Its class word is learned from a throw-away T (constructed and
// deleted, never created), so a class bound to an id is registered under the
// word its own constructors give it, and no class word is written twice.
// Without an id it is a type factory; with one, a binding of that id.
#pragma once

#include <memory>
#include <new>
#include <string>

#include "gui/framework/registry.h"
#include "gui/framework/window.h"

template <class T>
class CGUI_BindingFactory : public CGUI_WindowFactory {
 public:
  explicit CGUI_BindingFactory(const char* id = nullptr) : CGUI_WindowFactory("", "") {
    std::unique_ptr<CGUI_Window> prototype(new T);
    prototype->GetClassName(m_strClassName);
    if (id) m_strId = id;
  }
  // A new T, not created; the caller owns it.
  CGUI_Window* Create() override { return new (std::nothrow) T; }
};

// The nine drawn control types over the built-in class words (DIALOG,
// STATIC, BITMAP, EDIT, LIST, PUSHBUTTON, ROTATEBUTTON, ROTATETEXTBUTTON,
// SLIDER), in this order, replacing what is registered. (skintypes.cpp)
void RegisterSkinTypes(CGUI_ClassRegistry* registry);
