/*
 * Names are folded to lower case before they reach the map, so look-ups ignore case. Insert makes
 * an owning key with Key, while Contains, Lookup and Erase search through a LowerName view, which
 * needs no string for short names. The EVT_ functions at the end pass object pointers to and from
 * the one global instance as pointer-wide integers.
 */
#include "event/dictionary.h"

#include <cstring>

#include "event/exports.h"

// A null name gives the empty key, the same one LowerName makes, so both paths agree. Bytes
// outside A-Z stay as they are: "Timer_É" changes only its T.
std::string CEventDictionary::Key(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

namespace {

// The lower-cased form of a name in a buffer of the caller's when it fits
// (names are short), so that a look-up makes no string.
class LowerName {
 public:
  explicit LowerName(const char* name) {
    if (!name) name = "";
    std::size_t n = std::strlen(name);
    // No terminator is stored, so a name of exactly 64 characters still fits the buffer; 65 go to
    // the string.
    char* out = n <= sizeof m_Buffer ? m_Buffer : (m_Long.resize(n), m_Long.data());
    for (std::size_t i = 0; i < n; ++i) {
      char c = name[i];
      out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    m_View = std::string_view(out, n);
  }
  // The view points into this object's own buffer, so a copy would refer to the storage of the
  // original.
  LowerName(const LowerName&) = delete;
  LowerName& operator=(const LowerName&) = delete;
  std::string_view View() const { return m_View; }

 private:
  char m_Buffer[64];
  std::string m_Long;
  std::string_view m_View;
};

}  // namespace

bool CEventDictionary::Contains(const char* name) const { return m_Map.find(LowerName(name).View()) != m_Map.end(); }

void CEventDictionary::Insert(const char* name, VALUE value) { m_Map[Key(name)] = value; }

// A stored 0 and a missing key look alike here; Contains tells them apart.
CEventDictionary::VALUE CEventDictionary::Lookup(const char* name) const {
  VALUE value = 0;
  return Find(LowerName(name).View(), &value) ? value : 0;
}

void CEventDictionary::Erase(const char* name) {
  auto it = m_Map.find(LowerName(name).View());
  if (it != m_Map.end()) m_Map.erase(it);
}

CEventDictionary::VALUE CEventDictionary::FromFloat(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Takes the low 32 bits only, the reverse of FromFloat: 1.0f is kept as 0x3F800000 and comes back
// as 1.0f.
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
