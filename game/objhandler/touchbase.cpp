/*
 * Passes a character's first touch in a frame to the callback and gives every touch the same fixed
 * answer.
 */
#include "game/objhandler/touchbase.h"

#include "Engine/timing/frameclock.h"

COH_Touch::COH_Touch(OBJECT* object, DWORD type, int answer) : CObjectHandler(object, type, 0), m_nAnswer(answer) {
  m_bCollide = 1;
}

int COH_Touch::Collide(int kind, void* who, FACE*) {
  auto* c = static_cast<CHARACTER*>(who);
  if (m_bTouched && m_pLastToucher == c && m_dwLastTouch == dwV3DCurrentFrameTick) return m_nAnswer;
  // Recorded before the callback runs, so a repeated touch from inside it only answers.
  m_bTouched = true;
  m_pLastToucher = c;
  m_dwLastTouch = dwV3DCurrentFrameTick;
  if (m_pCallback) m_pCallback(m_pUserData, m_pObject, kind, c);
  return m_nAnswer;
}
