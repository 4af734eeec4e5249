// The bullets of a character's guns waiting to be fired, one per frame:
// a ring of 30 entries that holds at most 29 (the read index rests on the
// entry taken last).
#pragma once

#include "platform/system/types.h"

struct CHARACTER;

struct SBullet {
  float afData[3];
  BYTE byKind;
  BYTE byIndex;
};

class CBulletQueue {
 public:
  static constexpr int SIZE = 30;

  // Fires one bullet of the character: 1 taken, -1 refused (kept for the
  // next frame).
  using FireFn = int (*)(CHARACTER* character, const SBullet& bullet);

  CBulletQueue() { Reset(); }
  void Reset() {
    m_nWrite = 0;
    m_nRead = SIZE - 1;
  }
  // False (the bullet dropped) when the ring is full.
  bool Push(const float* data, BYTE kind, BYTE index);
  // The next bullet without taking it; null when none waits.
  const SBullet* Get() const;
  void Pop();
  bool PopAvailable() const { return (m_nRead + 1) % SIZE != m_nWrite; }
  int Count() const { return (m_nWrite - m_nRead - 1 + SIZE) % SIZE; }
  // Fires the next bullet through fire: a bullet of a kind that is not a
  // gun's is -1 and taken; a refused one stays. 0 when none waits.
  int Process(CHARACTER* character, FireFn fire);

 private:
  SBullet m_aEntries[SIZE] = {};
  int m_nWrite;
  int m_nRead;
};

// The kinds that travel through the bullet queue: gun, flame, shot object,
// machine gun, bounding object and heavy gun.
bool NET_IsBulletKind(int kind);
