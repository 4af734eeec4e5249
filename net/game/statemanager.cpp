/*
 * The states sit in an array that doubles when full, and the current and requested states are
 * indices into it, with -1 for none. RequestTransition only records a target and AckTransition
 * moves to it; Jump does without both.
 */
#include "net/game/statemanager.h"

#include <cstring>

CStateManager::~CStateManager() { delete[] m_states; }

// Only the name's pointer is kept, so the text must outlive the machine. A repeated id is appended
// too, but FindState returns the first.
int CStateManager::AddState(int id, const char* name) {
  if (id < 0) return -1;
  if (m_count == m_capacity) {
    int capacity = m_capacity ? m_capacity * 2 : 2;
    SState* grown = new SState[capacity];
    if (m_count) std::memcpy(grown, m_states, sizeof(SState) * m_count);
    delete[] m_states;
    m_states = grown;
    m_capacity = capacity;
  }
  m_states[m_count++] = {id, name};
  if (m_current < 0) m_current = 0;
  return 1;
}

int CStateManager::FindState(int id) const {
  for (int i = 0; i < m_count; ++i)
    if (m_states[i].id == id) return i;
  return -1;
}

int CStateManager::Jump(int index) {
  if (index < 0 || index >= m_count) return -1;
  m_current = index;
  m_requested = -1;
  return 1;
}

int CStateManager::RequestTransition(int mode, int id) {
  if (m_requested >= 0 || m_current < 0) return -1;
  int target;
  switch (mode) {
    case 0:
      target = m_current + 1;
      break;
    case 1:
      target = m_current - 1;
      break;
    case 2:
      target = FindState(id);
      break;
    default:
      return -1;
  }
  // This catches a failed FindState as well as a step off either end: from the last of three
  // states, mode 0 gives index 3 and is refused.
  if (target < 0 || target >= m_count) return -1;
  m_requested = target;
  return 1;
}

int CStateManager::AckTransition(int expected) {
  if (m_requested < 0) return -1;
  // A wrong answer leaves the request pending, so the right one can still complete it.
  if (expected != -1 && m_states[m_requested].id != expected) return -1;
  m_current = m_requested;
  m_requested = -1;
  return 1;
}

// In modes 0 and 1 id must be -1 or the neighbour's id; with any other the acknowledgement fails
// and the request stays pending.
int CStateManager::ReqAndAckTransition(int mode, int id) {
  if (RequestTransition(mode, id) < 0) return -1;
  return AckTransition(id);
}

int CStateManager::GetCurrentID() const { return m_current < 0 ? -1 : m_states[m_current].id; }

const char* CStateManager::GetCurrentName() const { return m_current < 0 ? nullptr : m_states[m_current].name; }
