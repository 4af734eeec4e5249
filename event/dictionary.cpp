#include "event/dictionary.h"

#include <cstring>

#include "event/exports.h"

std::string CEventDictionary::Key(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool CEventDictionary::Contains(const char* name) const { return m_Map.count(Key(name)) != 0; }

void CEventDictionary::Insert(const char* name, VALUE value) { m_Map[Key(name)] = value; }

CEventDictionary::VALUE CEventDictionary::Lookup(const char* name) const {
  auto it = m_Map.find(Key(name));
  return it == m_Map.end() ? 0 : it->second;
}

void CEventDictionary::Erase(const char* name) { m_Map.erase(Key(name)); }

CEventDictionary::VALUE CEventDictionary::FromFloat(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float CEventDictionary::ToFloat(VALUE v) {
  std::uint32_t bits = static_cast<std::uint32_t>(v);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

CEventDictionary& EventGlobalDictionary() {
  static CEventDictionary dictionary;
  return dictionary;
}

// ---- exports over the global dictionary ----

EVT_API void EVT_InitDictionary() { EventGlobalDictionary().Clear(); }

EVT_API void EVT_UpdateDictionary(const char* name, void* object) {
  EventGlobalDictionary().Insert(name, reinterpret_cast<CEventDictionary::VALUE>(object));
}

EVT_API bool EVT_SearchDictionary(const char* name) { return EventGlobalDictionary().Contains(name); }

EVT_API void* EVT_LookAtDictionary(const char* name) {
  return reinterpret_cast<void*>(EventGlobalDictionary().Lookup(name));
}

EVT_API void EVT_EraseDictionary(const char* name) { EventGlobalDictionary().Erase(name); }
