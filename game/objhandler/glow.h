// Object handlers that draw 2D effects at named point dummies: glows
// (type 1) and looping 2D animations (type 15).
#pragma once
#include <memory>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/handler/eventhandler.h"

struct POINT_DUMMY;
class CEH_GlowSprite;

// Type 1 (deferred): a glow sprite at every dummy of a name, following the
// object. Block: +0 size, +4 2D animation, +8 second value, +12 name. The
// hold laser makes one directly and calls AttachToDummies itself.
class COH_Glow : public CObjectHandler {
 public:
  // Keeps size, animation and second value; makes no glow yet (the name is
  // not used here).
  COH_Glow(OBJECT* object, const char* name, float size, int animation, float second);
  ~COH_Glow() override;
  DWORD Handler() override;
  using CEventHandler::Initialize;
  // Reads the block and attaches to the dummies of its name; 0 only when
  // the block is short (an absent name leaves no glow).
  int Initialize(void* data) override;
  int Appear() override;
  int Disappear() override;
  // One glow per dummy named name (letter case ignored); the number made.
  int AttachToDummies(const char* name);

  float m_fSize;
  int m_nAnimation;
  float m_fSecond;
  std::vector<POINT_DUMMY*> m_Dummies;
  std::vector<std::unique_ptr<CEH_GlowSprite>> m_Glows;  // one per dummy
};

// Type 15: the looping 2D animation at every dummy of a name. Block: +0 2D
// animation, +4 unused, +8 name.
class COH_DummyAnimation : public CObjectHandler {
 public:
  explicit COH_DummyAnimation(OBJECT* object);
  DWORD Handler() override;
  using CEventHandler::Initialize;
  int Initialize(void* data) override;

  int m_nAnimation = 0;
  std::vector<POINT_DUMMY*> m_Dummies;
  std::vector<_ANIMATEEX> m_Instances;  // one per dummy
};
