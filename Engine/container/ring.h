// CRing: a fixed history ring. Recording into a full ring drops the oldest
// item.
#pragma once
#include <memory>

// Records into a slot array with two indices that wrap at the capacity. The read index rests on
// the slot just before the oldest item, so at most capacity - 1 items count as history. The index
// setters and At check no range.
template <typename T>
class CRing {
 public:
  explicit CRing(int capacity)
      : m_nCapacity(capacity > 1 ? capacity : 2), m_pItems(new T[m_nCapacity]()), m_nRead(m_nCapacity - 1) {}
  virtual ~CRing() = default;
  CRing(const CRing&) = delete;
  CRing& operator=(const CRing&) = delete;

  void Record(const T& item) {
    if (m_nWrite == m_nRead) m_nRead = (m_nRead + 1) % m_nCapacity;
    if (m_nWrite != m_nRead) {
      m_pItems[m_nWrite] = item;
      m_nWrite = (m_nWrite + 1) % m_nCapacity;
    }
  }

  int GetCapacity() const { return m_nCapacity; }
  int GetWriteIndex() const { return m_nWrite; }
  int GetReadIndex() const { return m_nRead; }
  void SetWriteIndex(int i) { m_nWrite = i; }
  void SetReadIndex(int i) { m_nRead = i; }
  T& At(int i) { return m_pItems[i]; }

 private:
  int m_nCapacity;
  // Declared after m_nCapacity, because its initialiser reads that member.
  std::unique_ptr<T[]> m_pItems;
  int m_nWrite = 0;
  int m_nRead;
};
