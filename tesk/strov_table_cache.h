// A store of the look-up tables the Strov engine derives from a language's
// tables (the scanner's flattened automaton, the parser's action table), so
// every scanner and parser of one language shares a single build instead of
// making its own each time.
//
// An entry is found by the bytes of the tables it was built from, never by
// their address alone: tables that live in memory later reused for other
// tables (a language built at run time, a damaged copy) then get a build of
// their own, never a stale one. Comparing the bytes costs a fraction of a
// build.
//
// Thread-safe. A store is an ordinary object; each module that carries the
// library keeps its own (the library is hidden in every module).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#pragma GCC visibility push(hidden)

namespace tesk {

// One run of bytes a derived table depends on.
struct STROV_TABLE_SOURCE {
  const void* pData;
  std::size_t size;
};

template <class T>
class CStrovTableCache {
 public:
  // At most `capacity` builds are kept (the least recently used goes
  // first); a build handed out stays alive with its holders.
  explicit CStrovTableCache(std::size_t capacity = 8) : m_Capacity(capacity ? capacity : 1) {}

  // The table that `build` () -> T makes from `sources`, shared with every
  // earlier caller whose sources held the same bytes. Never null.
  template <class Build>
  std::shared_ptr<const T> Get(std::initializer_list<STROV_TABLE_SOURCE> sources, Build build) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
      if (!Matches(m_Entries[i], sources)) continue;
      // Most recently used first.
      std::rotate(m_Entries.begin(), m_Entries.begin() + static_cast<std::ptrdiff_t>(i),
                  m_Entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return m_Entries.front().pTable;
    }
    ENTRY entry;
    for (const STROV_TABLE_SOURCE& s : sources) {
      const auto* p = static_cast<const unsigned char*>(s.pData);
      entry.sources.emplace_back(p, p + (p ? s.size : 0));
    }
    entry.pTable = std::make_shared<const T>(build());
    if (m_Entries.size() >= m_Capacity) m_Entries.pop_back();
    m_Entries.insert(m_Entries.begin(), std::move(entry));
    return m_Entries.front().pTable;
  }

  // How many builds are kept.
  std::size_t GetCount() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
  }

 private:
  struct ENTRY {
    std::vector<std::vector<unsigned char>> sources;
    std::shared_ptr<const T> pTable;
  };

  static bool Matches(const ENTRY& e, std::initializer_list<STROV_TABLE_SOURCE> sources) {
    if (e.sources.size() != sources.size()) return false;
    std::size_t k = 0;
    for (const STROV_TABLE_SOURCE& s : sources) {
      const std::vector<unsigned char>& kept = e.sources[k++];
      std::size_t size = s.pData ? s.size : 0;
      if (kept.size() != size) return false;
      if (size && std::memcmp(kept.data(), s.pData, size) != 0) return false;
    }
    return true;
  }

  std::mutex m_Mutex;
  std::size_t m_Capacity;
  std::vector<ENTRY> m_Entries;  // most recently used first
};

}  // namespace tesk

#pragma GCC visibility pop
