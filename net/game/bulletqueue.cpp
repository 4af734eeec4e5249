/*
 * Hands bullets to a firing callback in the order they were pushed, at most one per Process call.
 */
#include "net/game/bulletqueue.h"

#include "net/game/weaponkind.h"

bool NET_IsBulletKind(int kind) {
  return kind == WEAPON_KIND_GUN || kind == WEAPON_KIND_FLAME || kind == WEAPON_KIND_SHOT_OBJECT ||
         kind == WEAPON_KIND_MACHINE_GUN || kind == WEAPON_KIND_BOUNDING_OBJ || kind == WEAPON_KIND_HEAVY_GUN;
}

bool CBulletQueue::Push(const float* data, BYTE kind, BYTE index) {
  // Equal indices mean full: after a reset, 29 pushes bring the write index to 29, where the read
  // index rests.
  if (m_nWrite == m_nRead) return false;
  SBullet& b = m_aEntries[m_nWrite];
  for (int i = 0; i < 3; ++i) b.afData[i] = data ? data[i] : 0.0f;
  b.byKind = kind;
  b.byIndex = index;
  m_nWrite = (m_nWrite + 1) % SIZE;
  return true;
}

const SBullet* CBulletQueue::Get() const {
  return PopAvailable() ? &m_aEntries[(m_nRead + 1) % SIZE] : nullptr;
}

void CBulletQueue::Pop() {
  if (PopAvailable()) m_nRead = (m_nRead + 1) % SIZE;
}

int CBulletQueue::Process(CHARACTER* character, FireFn fire) {
  const SBullet* b = Get();
  if (!b) return 0;
  // Removed unfired, or it would block the bullets behind it for good.
  if (!NET_IsBulletKind(b->byKind)) {
    Pop();
    return -1;
  }
  int r = fire ? fire(character, *b) : -1;
  // A null callback counts as a refusal, so the bullet stays in front.
  if (r == -1) return -1;
  Pop();
  return 1;
}
