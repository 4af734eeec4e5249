// The base of the items whose use runs one effect for a while: a boost, a
// defence field, cooling, stealth, a pulse in flight, a countdown, a
// lightning chain. The network follows that effect as it follows a
// projectile: each use is a new shot, which ends when the effect does, and
// a copy of the item whose shot the server ends stops its effect at once.
#pragma once
#include "game/equipment/option.h"

class COPT_Effect : public COPT_Option {
 public:
  using COPT_Option::COPT_Option;

  // The running use's shot (back 0 only); null while nothing runs.
  void* GetShot(int back) override;
  // A shot of this item: ended once its effect stopped or a later use
  // replaced it. Never placed: the effect goes with the robot (a pulse's
  // copy flies on its own from the same direction).
  bool GetShotState(void* shot, SShotState* out) override;
  // Stops the effect when the shot is the running use's.
  void EndShot(void* shot, CHARACTER* victim) override;

 protected:
  // A use began (called by Fire once it has accepted): a new shot, told
  // apart from the earlier uses' shots.
  void BeginEffect();
  // Whether the current use's effect still runs.
  virtual bool EffectRunning() const = 0;
  // Stops the running effect as its own end would.
  virtual void StopEffect() = 0;

 private:
  bool IsCurrent(const void* shot) const;
  int Token(const void* shot) const;

  // The shots of the last uses; a port of an old use compares unequal to
  // the current one for the next kTokens - 1 uses, far longer than a port
  // waits for its end.
  static constexpr int kTokens = 4;
  char m_abyToken[kTokens] = {};
  int m_nUse = -1;
};
