// CList: the program's doubly linked list of values (in practice pointers).
// It remembers the last position reached by index so that walks by
// increasing index cost one step each, and keeps a cursor for the walk form
// the whole program uses: take the node in the cursor, move the cursor on,
// then process the value, so the processing may remove the node it holds.
#pragma once

template <typename T>
class CList {
 public:
  struct Node {
    T value;
    Node* prev;
    Node* next;
  };

  CList() = default;
  // Shares the source's nodes without owning them: the copy never frees them.
  CList(const CList& other)
      : m_bNoFree(true), m_nCount(other.m_nCount), m_pHead(other.m_pHead), m_pTail(other.m_pTail) {}
  // Frees this list's own nodes (whatever the no-free mark), then builds a
  // private chain with the source's values; the no-free mark stays.
  CList& operator=(const CList& other) {
    if (this == &other) return *this;
    FreeNodes();
    for (Node* n = other.m_pHead; n; n = n->next) AddTail(n->value);
    return *this;
  }
  ~CList() { RemoveAll(); }

  // Appends a node holding value; returns it.
  Node* AddTail(T value) {
    Node* n = new Node{value, m_pTail, nullptr};
    if (m_pTail)
      m_pTail->next = n;
    else
      m_pHead = n;
    m_pTail = n;
    ++m_nCount;
    ClearCache();
    return n;
  }
  // Inserts a node before the head; returns it.
  Node* AddHead(T value) {
    Node* n = new Node{value, nullptr, m_pHead};
    if (m_pHead)
      m_pHead->prev = n;
    else
      m_pTail = n;
    m_pHead = n;
    ++m_nCount;
    ClearCache();
    return n;
  }
  // Inserts a node before at (at the tail when at is null); returns it.
  Node* InsertBefore(Node* at, T value) {
    if (!at) return AddTail(value);
    if (at == m_pHead) return AddHead(value);
    Node* n = new Node{value, at->prev, at};
    at->prev->next = n;
    at->prev = n;
    ++m_nCount;
    ClearCache();
    return n;
  }
  // The node at index (0 = head), null when out of range. Walks on from the
  // cached position when the index is not below it.
  Node* GetAt(int index) {
    if (index < 0 || index >= m_nCount) return nullptr;
    Node* n = m_pHead;
    int i = 0;
    if (m_pCached && m_nCachedIndex >= 0 && index >= m_nCachedIndex) {
      n = m_pCached;
      i = m_nCachedIndex;
    }
    for (; n && i < index; ++i) n = n->next;
    m_nCachedIndex = index;
    m_pCached = n;
    return n;
  }
  // Unlinks and frees the node; false on an empty list.
  bool RemoveNode(Node* n) {
    if (!m_pHead || !n) return false;
    if (n->prev)
      n->prev->next = n->next;
    else
      m_pHead = n->next;
    if (n->next)
      n->next->prev = n->prev;
    else
      m_pTail = n->prev;
    if (m_pCursor == n) m_pCursor = n->next;
    delete n;
    --m_nCount;
    ClearCache();
    return true;
  }
  // Removes the first node holding value; false when there is none.
  bool Remove(T value) {
    int index = Find(value);
    return index >= 0 && RemoveNode(GetAt(index));
  }
  // Index of the first node holding value, -1 when none.
  int Find(T value) const {
    int i = 0;
    for (Node* n = m_pHead; n; n = n->next, ++i)
      if (n->value == value) return i;
    return -1;
  }
  // Frees every node (not the values) unless the list only shares them.
  void RemoveAll() {
    if (m_bNoFree) return;
    FreeNodes();
  }

  // The walk: Begin, then Next until it returns false.
  void Begin() { m_pCursor = m_pHead; }
  bool Next(T* value) {
    Node* n = m_pCursor;
    if (!n) return false;
    m_pCursor = n->next;
    *value = n->value;
    return true;
  }
  // The node the walk will take next (for removing the current one use the
  // node returned by NextNode).
  Node* NextNode() {
    Node* n = m_pCursor;
    if (n) m_pCursor = n->next;
    return n;
  }

  int GetCount() const { return m_nCount; }
  Node* GetHead() const { return m_pHead; }
  Node* GetTail() const { return m_pTail; }
  bool IsNoFree() const { return m_bNoFree; }

 private:
  void ClearCache() {
    m_nCachedIndex = -1;
    m_pCached = nullptr;
  }
  void FreeNodes() {
    Node* n = m_pHead;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_pHead = m_pTail = m_pCursor = nullptr;
    m_nCount = 0;
    ClearCache();
  }

  bool m_bNoFree = false;
  int m_nCachedIndex = -1;
  Node* m_pCached = nullptr;
  int m_nCount = 0;
  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  Node* m_pCursor = nullptr;
};
