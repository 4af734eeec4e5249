// CEventDictionary: an ordered, case-insensitive map from names to
// pointer-wide values (an object pointer, or the bits of a float for timers).
// One global instance holds the built-in factories and the scripts started
// by path; every scheduler has its own for a script's names.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CEventDictionary {
 public:
  using VALUE = std::uintptr_t;

  bool Contains(const char* name) const;
  // Inserts the key, or replaces the value of an existing one.
  void Insert(const char* name, VALUE value);
  // The value, 0 when the key is missing.
  VALUE Lookup(const char* name) const;
  void Erase(const char* name);
  void Clear() { m_Map.clear(); }
  std::size_t GetCount() const { return m_Map.size(); }

  // Float values (timers) are kept as their 32 bits.
  static VALUE FromFloat(float f);
  static float ToFloat(VALUE v);

 private:
  // Keys are stored lower-cased (ASCII A-Z only), so lookups ignore case.
  static std::string Key(const char* name);
  std::map<std::string, VALUE> m_Map;
};

// The library's global dictionary.
CEventDictionary& EventGlobalDictionary();
