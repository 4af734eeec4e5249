// Reference-counted caches of loaded resources by lower-cased name: a
// resource is loaded on its first request and unloaded with its last
// holder's release. Holders keep the entry as their handle.
#pragma once
#include <cctype>
#include <cstring>
#include <map>
#include <string>

template <typename V>
class CResourceCache {
 public:
  struct Entry {
    int count = 0;
    V value{};
    std::string name;
  };

  CResourceCache() = default;
  CResourceCache(const CResourceCache&) = delete;
  CResourceCache& operator=(const CResourceCache&) = delete;
  // Empties the map without unloading.
  virtual ~CResourceCache() = default;

  virtual V Load(const char* name, void* extra) = 0;
  virtual void Unload(V) {}

  virtual bool Find(const char* name, Entry** entry) {
    auto it = m_map.find(name);
    if (it == m_map.end()) return false;
    *entry = &it->second;
    return true;
  }

  // The resource of that name (loaded when missing) and its entry; one user
  // more.
  virtual V GetResource(Entry** entry, V* value, const char* name, void* extra) {
    char key[256];
    std::size_t n = 0;
    for (; name && name[n] && n < sizeof key - 1; ++n)
      key[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
    key[n] = '\0';
    Entry* e = nullptr;
    if (Find(key, &e)) {
      ++e->count;
    } else {
      V loaded = Load(name, extra);
      e = &m_map[key];
      e->count = 1;
      e->value = loaded;
      e->name = key;
    }
    if (entry) *entry = e;
    if (value) *value = e->value;
    return e->value;
  }

  // One user less; the last one unloads the resource and drops the entry.
  void ReleaseResource(Entry* e) {
    if (!e || --e->count > 0) return;
    V v = e->value;
    std::string key = e->name;
    m_map.erase(key);
    Unload(v);
  }

  std::size_t GetEntryCount() const { return m_map.size(); }

 private:
  std::map<std::string, Entry> m_map;
};
