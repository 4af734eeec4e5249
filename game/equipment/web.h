// WEB (id 60): throws a web from the option pole that bursts where it hits
// into ten strands. Each strand leaves a decal where it sticks and, where
// this machine decides the game, an invisible block whose object handler
// (type 100) slows any robot that touches it.
#pragma once
#include <memory>

#include "Engine/anim2d/anim2d.h"
#include "Engine/cache/objectresource.h"
#include "Engine/collision/aabbbsp.h"
#include "Engine/math/boundbox.h"
#include "game/equipment/optcharges.h"
#include "game/equipment/thrownoption.h"

class CToss;

class COPT_Web : public COPT_ThrownOption {
 public:
  static constexpr int kId = 60;
  static constexpr int kStrands = 10;
  // The object-handler type of a strand's block.
  static constexpr DWORD kStrandHandlerType = 100;
  enum { IDLE = 0, FLYING = 1, STRANDS_OUT = 2, BURST = 3, REMOVE = 4 };
  enum { STRAND_FLYING = 5, STRAND_STUCK = 6, STRAND_DONE = 7 };

  struct SStrand {
    std::unique_ptr<CToss> path;
    _ANIMATEEX animation = {};
    int state = STRAND_DONE;
    OBJECT* object = nullptr;  // owned; carries the type-100 handler
    _AABB_BSP leaf = {};
    _AABB_BSP* node = nullptr;  // the ground BSP node holding the leaf
  };

  explicit COPT_Web(_WEAPON* weapon);
  ~COPT_Web() override;

  DWORD Handler() override { return 1; }
  DWORD InputHandler() override;
  // Fire (__3DCOORD* velocity): the velocity is computed again from the pole.
  int Fire(...) override;
  int IsReady(int, ...) override;
  int QueryFire(int, ...) override;
  int Update() override;
  int Reset() override;
  int LoadParam(COPT_ParamList* params, unsigned long side) override;
  // The thrown web as the network follows it (see CWeaponHandler): one at
  // a time, held from the throw until its strands are gone; it ends when
  // its time is over. One ended from outside takes its strands away in its
  // next frame. Only a flying web can be moved.
  void* GetShot(int back) override;
  bool GetShotState(void* shot, SShotState* out) override;
  void EndShot(void* shot, CHARACTER* victim) override;
  void PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) override;

  int Throw();
  int State() const { return m_nState; }
  const SStrand& Strand(int i) const { return m_Strands[i]; }
  OBJECT_PACKAGE* WebPackage() const { return m_pWeb; }
  // The speed factor of strand i: ((37 i mod 100) x 0.01 + 0.5) x 1.5.
  static float StrandSpeed(int i);

 private:
  void ThrowVelocity(__3DCOORD* out) const;
  void Burst();
  void RemoveLeaves();
  void UpdateHud();

  int m_nDuration = 0;  // ms from the throw
  int m_nRecovery = 0;  // ms
  int m_nStrandAnim = 0;
  float m_fBlockSize = 0;
  int m_nSoundThrow = 0, m_nSoundBurst = 0, m_nSoundLoop = 0;
  DWORD m_dwLoopLength = 0;
  POINT_DUMMY* m_pMuzzle = nullptr;
  CResourceCache<PAK_OBJECTS>::Entry* m_pWebEntry = nullptr;
  OBJECT_PACKAGE* m_pWeb = nullptr;  // owned copy of the web model
  std::unique_ptr<CToss> m_pPath;
  D3DMATRIX m_World = {};
  int m_nState = IDLE;
  DWORD m_dwFireTime = 0;
  SStrand m_Strands[kStrands];
  _BOUNDBOX m_StrandBox = {};
};

// When any web item last started its loop sound (one stamp for all).
extern DWORD dwWebLoopSoundTick;
