/*
 * Keeps a table of numbered 16-bit values with a changed mark on each, and a list of multipliers
 * that is folded into one percentage. SetFlag looks an id up with Find and takes a new slot
 * through Add when it is missing. GetUpdateData empties the marks into records, and Update feeds
 * such records through SetFlag unmarked, so what arrives is not sent on again. The used slots are
 * the first m_nCount, and no method frees one.
 */
#include "game/world/optionflag.h"

#include <cstdint>

int COptionFlag::Find(BYTE id) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_Slots[i].id == id) return i;
  return -1;
}

int COptionFlag::Add(BYTE id, WORD value, int dirty) {
  // Add does not look for the id itself; SetFlag calls it only after Find has failed, which keeps
  // ids unique.
  if (m_nCount >= kSlots) return 0;
  m_Slots[m_nCount++] = Slot{id, value, static_cast<BYTE>(dirty ? 1 : 0)};
  return 1;
}

int COptionFlag::SetFlag(BYTE id, unsigned long value, int dirty) {
  int i = Find(id);
  if (i < 0) return Add(id, static_cast<WORD>(value), dirty);
  // Only the low 16 bits are kept, so 65537 is stored as 1.
  m_Slots[i].value = static_cast<WORD>(value);
  m_Slots[i].dirty = static_cast<BYTE>(dirty ? 1 : 0);
  return 1;
}

int COptionFlag::GetFlag(BYTE id, unsigned long* value) const {
  int i = Find(id);
  if (i < 0) return 0;
  if (value) *value = m_Slots[i].value;
  return 1;
}

BYTE COptionFlag::GetUpdateData(void* out) {
  if (!out) return 0;
  auto* p = static_cast<std::uint8_t*>(out);
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    Slot& s = m_Slots[i];
    if (s.dirty != 1) continue;
    p[n] = s.id;
    p[n + 1] = static_cast<std::uint8_t>(s.value & 0xFF);
    p[n + 2] = static_cast<std::uint8_t>(s.value >> 8);
    n += kRecordSize;
    s.dirty = 0;
  }
  return static_cast<BYTE>(n);
}

void COptionFlag::Update(const void* data, int length) {
  if (!data || length <= 0) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (int at = 0; at + kRecordSize <= length; at += kRecordSize)
    SetFlag(p[at], static_cast<unsigned long>(p[at + 1] | (p[at + 2] << 8)), 0);
}

unsigned long CMotionFrame::Add_Tail(float rate) {
  float* f = new float(rate);
  m_List.AddTail(f);
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(f));
}

bool CMotionFrame::Delete(unsigned long handle) {
  for (auto* n = m_List.GetHead(); n; n = n->next)
    if (static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(n->value)) == handle) {
      delete n->value;
      m_List.RemoveNode(n);
      return true;
    }
  return false;
}

void CMotionFrame::DeleteAll() {
  for (auto* n = m_List.GetHead(); n; n = n->next) delete n->value;
  m_List.RemoveAll();
}

int CMotionFrame::GetMotionRate() {
  float product = 1.0f;
  // Multipliers 0.5 and 3 give 150; 0.5 and 0.5 give 25, which is raised to 50.
  for (auto* n = m_List.GetHead(); n; n = n->next) product *= *n->value;
  float rate = 100.0f * product;
  if (!(rate >= 50.0f)) rate = 50.0f;  // NaN also lands on the floor
  if (rate > 200.0f) rate = 200.0f;
  return static_cast<int>(rate);
}
