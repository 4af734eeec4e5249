// The machine of an AI script: a script that knows its own character (the
// owner) and one current target, and the attach, reset and path operations
// behind the console words "ai" and "ai_reset".
#pragma once

#include "event/fsm.h"

struct CHARACTER;
class CEventTarget;

class CEventAIFSM : public CEventFSM {
 public:
  explicit CEventAIFSM(const char* type);
  ~CEventAIFSM() override;

  // No target, then the script's own start.
  bool Start(CEventScheduler* scheduler, float delay, float duration) override;
  // Ends the machine (true) once its character has left PlayerList; runs
  // the states only while the character's AI flag is set.
  bool Update(DWORD count) override;
  // A new owner target of the machine's kind for the character (held by
  // the registry).
  virtual void SetOwner(CHARACTER* character) = 0;

  CEventTarget* GetTarget() const { return m_pTarget; }
  void SetTarget(CEventTarget* target) { m_pTarget = target; }
  CEventTarget* GetOwner() const { return m_pOwner; }

  // The live AI machine stored at that address, or null for anything else.
  static CEventAIFSM* FromObject(void* object);

 protected:
  CEventTarget* m_pTarget = nullptr;
  CEventTarget* m_pOwner = nullptr;
};

// TYPE "default": an ordinary walker.
class CEventAIDefaultFSM : public CEventAIFSM {
 public:
  CEventAIDefaultFSM() : CEventAIFSM("default") {}
  void SetOwner(CHARACTER* character) override;
};

// TYPE "ai_jakolanding": lands and never jumps.
class CEventAILandingFSM : public CEventAIFSM {
 public:
  CEventAILandingFSM() : CEventAIFSM("ai_jakolanding") {}
  void SetOwner(CHARACTER* character) override;
};

// TYPE "ai_jakoflying": flies.
class CEventAIFlyingFSM : public CEventAIFSM {
 public:
  CEventAIFlyingFSM() : CEventAIFSM("ai_jakoflying") {}
  void SetOwner(CHARACTER* character) override;
};

// "data/script/ai/<script>.txt" in one static buffer, valid until the next
// call; null when the name does not fit (it is never cut into another
// script's name).
const char* AIScriptPath(const char* script);
