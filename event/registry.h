// The object registry, which owns every object made when built-ins are
// registered or a script is compiled until the library is released, and the
// factories through which the compiler creates built-ins and script types by
// name.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/system/types.h"

class CEventFunction;

// An owning holder: its destructor frees what it holds.
class CEventHolder {
 public:
  virtual ~CEventHolder() = default;
};

// Holds one object and deletes it through its virtual destructor.
template <class T>
class TEventObjectHolder : public CEventHolder {
 public:
  explicit TEventObjectHolder(T* object) : m_pObject(object) {}
  ~TEventObjectHolder() override { delete m_pObject; }

 private:
  T* m_pObject;
};

class CEventRegistry {
 public:
  // Takes ownership of the holder.
  void Append(CEventHolder* holder) { m_List.push_back(holder); }
  // Empties the list without deleting anything.
  void ForgetAll() { m_List.clear(); }
  // Deletes every holder (and so its object) in list order, then empties
  // the list.
  void DeleteAll();
  std::size_t GetCount() const { return m_List.size(); }

 private:
  std::vector<CEventHolder*> m_List;
};

// The library's one registry.
CEventRegistry& EventRegistry();

// Hands `object` to the registry and returns it.
template <class T>
T* RegisterObject(T* object) {
  EventRegistry().Append(new TEventObjectHolder<T>(object));
  return object;
}

// Makes new objects of one built-in or script-type class.
class CEventFactory {
 public:
  virtual ~CEventFactory() = default;
  // A new object, owned by the registry.
  virtual CEventFunction* Create() = 0;
};

template <class T>
class TEventFactory : public CEventFactory {
 public:
  CEventFunction* Create() override { return RegisterObject(new T); }
};
