// Reference counting for the objects of our DirectX-like layer: each object
// starts with one reference, AddRef adds one, Release drops one and deletes the
// object at zero, as the engine's code expects of its interface pointers.
#pragma once
#include "platform/system/types.h"

namespace plat {

class CComObject {
 public:
  CComObject(const CComObject&) = delete;
  CComObject& operator=(const CComObject&) = delete;

  DWORD AddRef() { return ++m_ref; }
  DWORD Release() {
    DWORD r = --m_ref;
    if (r == 0) delete this;
    return r;
  }

 protected:
  CComObject() = default;
  virtual ~CComObject() = default;

 private:
  DWORD m_ref = 1;
};

}  // namespace plat
