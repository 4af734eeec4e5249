// Object handlers that react when a character touches the object: the trap
// an equipment object lays (type 4), a damage zone (16), a jump pad (26) and
// a lift (50). Each sets its collide flag so the collision query calls
// Collide with kind 1 and the character.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/handler/eventhandler.h"

struct CHARACTER;

// Remembers the last character and frame tick, so a handler acts at most
// once per frame for the same character.
struct TOUCH_GUARD {
  CHARACTER* last = nullptr;
  DWORD tick = 0;
  bool valid = false;
  // True the first time in this frame for c.
  bool First(CHARACTER* c);
};

// Type 4: knocks a character away once and ends the equipment that laid it.
class COH_OwnerTrap : public CObjectHandler {
 public:
  explicit COH_OwnerTrap(OBJECT* object);
  DWORD Handler() override { return 1; }
  int Collide(int kind, void* who, FACE* face) override;
  // The equipment's flags word (2: armed; the trap sets 3, its finished
  // mark) and the sound it plays when sprung (-1 none).
  void SetOwner(DWORD* flags, int sound) {
    m_pOwnerFlags = flags;
    m_nSound = sound;
  }

  static constexpr float kPush = 2.0f;
  static constexpr float kLift = 1.3f;
  static constexpr int kFrames = 30;

  DWORD* m_pOwnerFlags = nullptr;
  int m_nSound = -1;
  TOUCH_GUARD m_Guard;
};

// Type 16: damages a character standing in it. Block: +0 damage.
class COH_DamageZone : public CObjectHandler {
 public:
  explicit COH_DamageZone(OBJECT* object);
  DWORD Handler() override { return 1; }
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Collide(int kind, void* who, FACE* face) override;

  int m_nDamage = 0;
  _ANIMATEEX m_Overlay;  // 2D animation 101, over the screen of the one hurt
  TOUCH_GUARD m_Guard;
};

// Type 26: throws a character up and along the touched face's normal.
// Block: +4 frames of the throw.
class COH_JumpPad : public CObjectHandler {
 public:
  explicit COH_JumpPad(OBJECT* object);
  DWORD Handler() override { return 1; }
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Collide(int kind, void* who, FACE* face) override;

  int m_nFrames = 0;
};

// Type 50: a lift that rises to top when touched, holds and sinks back.
// Block: +0 direction x, y, z, +12 top, +16 rise step, +20 fall step
// (negative), +24 hold frames. Its phase is kept apart from the display
// state, which the renderer reads. The body is solid to the characters that
// touch it, and those standing on it since its last step move with it.
class COH_Elevator : public CObjectHandler {
 public:
  enum { IDLE = 0, RISING = 1, HOLDING = 2, FALLING = 3 };
  explicit COH_Elevator(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;
  int Collide(int kind, void* who, FACE* face) override;

  __3DCOORD m_Direction{};
  float m_fTop = 0, m_fRise = 0, m_fFall = 0;
  int m_nHold = 0;
  float m_fValue = 0;
  int m_nPhase = IDLE;
  int m_nHeld = 0;  // frames spent holding
  // The characters that stood on it since its last step.
  static constexpr int kRiders = 8;
  CHARACTER* m_apRider[kRiders] = {};
  int m_nRiders = 0;
};
