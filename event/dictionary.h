// CEventDictionary: an ordered, case-insensitive map from names to
// pointer-wide values (an object pointer, or the bits of a float for timers).
// One global instance holds the built-in factories and the scripts started
// by path; every scheduler has its own for a script's names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

  // Keys are stored lower-cased (ASCII A-Z only), so lookups ignore case.
  // A caller that looks the same name up again and again makes its key once
  // and finds it with Find: one search, no copy of the name.
  static std::string Key(const char* name);
  // The value stored under a key made by Key; false when it is missing.
  bool Find(std::string_view key, VALUE* value) const {
    auto it = m_Map.find(key);
    if (it == m_Map.end()) return false;
    *value = it->second;
    return true;
  }

 private:
  std::map<std::string, VALUE, std::less<>> m_Map;
};

// The library's global dictionary.
CEventDictionary& EventGlobalDictionary();
