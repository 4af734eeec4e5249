#include "event/registry.h"

void CEventRegistry::DeleteAll() {
  // A holder's object may be a factory or a script that other holders'
  // objects point to; nothing dereferences them while they go.
  for (CEventHolder* h : m_List) delete h;
  m_List.clear();
}

CEventRegistry& EventRegistry() {
  static CEventRegistry registry;
  return registry;
}
