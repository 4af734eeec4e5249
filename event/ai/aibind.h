// How an AI built-in finds its character: its script through "g_fsm" in the
// dictionary of the scheduler it runs on (found once and kept), the
// script's owner (kept once set), and the owner's character at each run.
#pragma once

#include "event/ai/aifsm.h"
#include "event/ai/target.h"
#include "event/scheduler.h"

struct CHARACTER;

class CEventAIBinding {
 public:
  // False when there is no owner yet or its character has left PlayerList.
  bool Bind(CEventScheduler* scheduler) {
    if (!m_pScript && scheduler)
      m_pScript = CEventAIFSM::FromObject(reinterpret_cast<void*>(scheduler->GetDictionary()->Lookup("g_fsm")));
    if (!m_pOwner && m_pScript) m_pOwner = m_pScript->GetOwner();
    if (!m_pOwner || !m_pOwner->IsValid()) return false;
    m_pCharacter = static_cast<CHARACTER*>(m_pOwner->GetTargetObject());
    return true;
  }
  // The script's current target when it exists and is valid.
  CEventTarget* UsableTarget() const {
    CEventTarget* t = m_pScript ? m_pScript->GetTarget() : nullptr;
    return t && t->IsValid() ? t : nullptr;
  }

  CEventAIFSM* m_pScript = nullptr;
  CEventTarget* m_pOwner = nullptr;
  CHARACTER* m_pCharacter = nullptr;
};

// The registration of the three sets, in the order RegisterAIBuiltins
// calls them.
void RegisterAIExpressions();
void RegisterAICommands();
void RegisterAIProcesses();
// locate_on_np: a command registered with the process flag.
void RegisterLocateOnNp();
