/*
 * Keeps the read index on the last word taken, not on the next one. Write equal to read therefore
 * means full, and write one step ahead of read means empty.
 */
#include "gui/framework/inputqueue.h"

CGUI_InputQueue::CGUI_InputQueue() : m_pWords(new std::uint32_t[CAPACITY]()) {}

CGUI_InputQueue::~CGUI_InputQueue() { delete[] m_pWords; }

void CGUI_InputQueue::Put(std::uint32_t word) {
  if (m_dwWrite == m_dwRead) Flush();
  m_pWords[m_dwWrite] = word;
  m_dwWrite = (m_dwWrite + 1) % CAPACITY;
}

bool CGUI_InputQueue::Get(std::uint32_t* out) {
  std::uint32_t next = (m_dwRead + 1) % CAPACITY;
  if (next == m_dwWrite) return false;
  m_dwRead = next;
  *out = m_pWords[next];
  return true;
}

void CGUI_InputQueue::Flush() {
  m_dwWrite = 0;
  m_dwRead = CAPACITY - 1;
}
