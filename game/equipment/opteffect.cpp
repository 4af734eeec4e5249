/*
 * Represents each use of an effect item as a shot whose handle is the address of one of four
 * bytes, taken in turn. BeginEffect moves to the next byte, and the shot queries compare handles
 * by address.
 */
#include "game/equipment/opteffect.h"

void COPT_Effect::BeginEffect() { m_nUse = (m_nUse + 1) % kTokens; }

int COPT_Effect::Token(const void* shot) const {
  for (int i = 0; i < kTokens; ++i)
    if (shot == &m_abyToken[i]) return i;
  return -1;
}

// The m_nUse test matters before the first use: a foreign pointer gives Token -1, which would
// equal the initial m_nUse of -1.
bool COPT_Effect::IsCurrent(const void* shot) const { return m_nUse >= 0 && Token(shot) == m_nUse; }

void* COPT_Effect::GetShot(int back) {
  if (back != 0 || m_nUse < 0 || !EffectRunning()) return nullptr;
  return &m_abyToken[m_nUse];
}

bool COPT_Effect::GetShotState(void* shot, SShotState* out) {
  if (Token(shot) < 0) return false;
  *out = {};
  out->ended = !(IsCurrent(shot) && EffectRunning());
  return true;
}

void COPT_Effect::EndShot(void* shot, CHARACTER*) {
  if (IsCurrent(shot) && EffectRunning()) StopEffect();
}
