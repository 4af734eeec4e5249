// CQueue: a fixed-capacity ring buffer. One slot stays free to tell full
// from empty, so it holds at most capacity - 1 items; a push into a full
// queue is dropped.
#pragma once
#include <memory>

template <typename T>
class CQueue {
 public:
  explicit CQueue(int capacity)
      : m_pItems(new T[capacity > 1 ? capacity : 2]()), m_nCapacity(capacity > 1 ? capacity : 2) {}
  CQueue(const CQueue&) = delete;
  CQueue& operator=(const CQueue&) = delete;

  // False when full (the item is dropped).
  bool Push(T item) {
    int next = NextIndex(m_nWrite);
    if (next == m_nRead) return false;
    m_pItems[m_nWrite] = item;
    m_nWrite = next;
    ++m_nCount;
    return true;
  }
  // The oldest item into *out; false when empty.
  bool Pop(T* out) {
    if (m_nRead == m_nWrite) return false;
    if (out) *out = m_pItems[m_nRead];
    m_nRead = NextIndex(m_nRead);
    --m_nCount;
    return true;
  }
  int NextIndex(int i) const { return i + 1 >= m_nCapacity ? 0 : i + 1; }
  void Clear() { m_nRead = m_nWrite = m_nCount = 0; }

  // The walk from the oldest item to the newest.
  void Begin() { m_nCursor = m_nRead; }
  bool Next(T* value) {
    if (m_nCursor == m_nWrite) return false;
    *value = m_pItems[m_nCursor];
    m_nCursor = NextIndex(m_nCursor);
    return true;
  }

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }

 private:
  int m_nRead = 0;
  int m_nWrite = 0;
  std::unique_ptr<T[]> m_pItems;
  int m_nCapacity;
  int m_nCursor = 0;
  int m_nCount = 0;
};
