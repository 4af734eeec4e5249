// The base of the aimed weapon kinds (gun, laser, rocket, bouncing shot,
// heavy gun, machine gun, scatter gun, missile launcher and hold laser):
// the crosshairs the owner aims with, the pacing of shots (frames since the
// last one and heat on the gauge), the input step that fires at the aimed
// point, and the reading of the target a fire carries. Each kind keeps its
// own init block, projectiles, drawing and damage.
#pragma once
#include "Engine/math/vector.h"
#include "game/weapon/weaponhandler.h"
#include "net/game/weaponkind.h"
#include "platform/system/types.h"

class CCrosshairs;

class CAimedShotHandler : public CWeaponHandler {
 public:
  // How IsReady decides. PACED: interval frames since the last shot, an
  // owner that can act (motion state 16 cannot) and room on the gauge for
  // the heat. CONTROLLER: the same with the robot controller's ready test
  // (ROBOT_WEAPON_READY) for the owner's state.
  enum class EReadyRule { PACED, CONTROLLER };

  // The reach is how far (in crosshair steps) the character's aim turns
  // towards the crosshairs each input step.
  CAimedShotHandler(_WEAPON* weapon, int type, EReadyRule rule, int reach = 30);
  ~CAimedShotHandler() override;
  CAimedShotHandler(const CAimedShotHandler&) = delete;
  CAimedShotHandler& operator=(const CAimedShotHandler&) = delete;

  // The kinds whose damage is dealt as their shots fly (in Update or
  // FireAt) have nothing to do here; 1.
  DWORD Handler() override { return 1; }
  // Aims the character within reach of the crosshairs; while the fire
  // command is held and QueryFire agrees, fires at ShotTarget (through the
  // server in a network game). 1.
  DWORD InputHandler() override;
  // Fire(const __3DCOORD* target): FireAt with the target (a point or a
  // direction, as the kind takes it).
  int Fire(...) override;
  int IsReady(int, ...) override;
  // When ready, the shot is counted from this frame; 1, else 0.
  int QueryFire(int, ...) override;
  // Puts the owner in aiming mode.
  int Select() override;

  // One shot at the target (never null when called from the input step;
  // it may be from the network, so each kind checks what it reads).
  virtual int FireAt(const __3DCOORD* target);

  DWORD m_dwLastShot = 0;
  int m_nInterval = 0;
  float m_fHeat = 0;
  CCrosshairs* m_pCrosshairs;

 protected:
  // What the input step fires at, from the point the aim hits and the aim
  // direction: the point itself unless the kind fires along a direction.
  virtual __3DCOORD ShotTarget(const __3DCOORD& point, const __3DCOORD& direction);

 private:
  EReadyRule m_eReady;
  int m_nReach;
};
