// Scripts as state machines: CEventState (a process that runs its ENTER
// list when it starts, its UPDATE list at each update and its LEAVE list
// when it finishes), the transition command that starts the next state, and
// CEventFSM, the script itself, with its own scheduler and dictionary.
#pragma once

#include <vector>

#include "event/function.h"
#include "event/scheduler.h"
#include "event/statement.h"

class CEventFSM;
class CEventState;

// Starts its target state on its own scheduler when it executes.
class CEventStateTransition : public CEventCommand {
 public:
  CEventStateTransition() : CEventCommand("dummy_state_transition") {}
  void Execute() override;
  CEventState* m_pTarget = nullptr;
};

class CEventState : public CEventProcess {
 public:
  CEventState() : CEventProcess("state") {}

  // Enters the state: base start 0.01 s later than asked (its first update
  // comes in a later frame), then the ENTER list; the script's previous and
  // current state move on.
  bool Start(CEventScheduler* scheduler, float delay, float duration) override;
  // Runs the UPDATE list: a goto or break there ends the state.
  bool Update(DWORD count) override;
  // Runs the LEAVE list, stops the local processes and starts the
  // transition to the next state when a goto set one.
  void Finish() override;

  void AddEnter(CEventStatement* statement);
  void AddLeave(CEventStatement* statement);
  void AddUpdate(CEventStatement* statement);
  void AddLocal(CEventProcess* process) { m_Locals.push_back(process); }

  CEventFSM* GetFSM() const { return m_pFSM; }
  void SetFSM(CEventFSM* fsm) { m_pFSM = fsm; }
  void SetNextState(CEventState* next) { m_pNextState = next; }
  CEventState* GetNextState() const { return m_pNextState; }
  // The scheduler the state's statements run on: the one it runs on, or
  // its script's own while it is not running.
  CEventScheduler* GetRunScheduler();
  const CEventStatementList& GetEnter() const { return m_Enter; }
  const CEventStatementList& GetLeave() const { return m_Leave; }
  const CEventStatementList& GetUpdate() const { return m_Update; }
  std::size_t GetLocalCount() const { return m_Locals.size(); }
  // A goto whose target does not exist stops its list but not the state.
  void KeepRunning() { m_bKeepRunning = true; }

 private:
  std::vector<CEventProcess*> m_Locals;
  CEventStatementList m_Enter;
  CEventStatementList m_Leave;
  CEventStatementList m_Update;
  CEventFSM* m_pFSM = nullptr;
  CEventState* m_pNextState = nullptr;
  bool m_bKeepRunning = false;
  CEventStateTransition m_Transition;
};

class CEventFSM : public CEventProcess {
 public:
  explicit CEventFSM(const char* name = "fsm") : CEventProcess(name) {}
  ~CEventFSM() override;

  // Base start, then a fresh own scheduler holding "g_fsm" and the states.
  bool Start(CEventScheduler* scheduler, float delay, float duration) override;
  // At the first update the start state is entered; every update runs one
  // pass of the own scheduler's group 0. A script never ends by itself.
  bool Update(DWORD count) override;
  // Base finish, then the own scheduler is released (the current state's
  // LEAVE list runs).
  void Finish() override;

  void AddState(CEventState* state);
  // The state of that name (own dictionary), null when none. A state whose
  // entry the script's own names have taken ("g_fsm", or a timer set under
  // its name) is not found, and the clash is reported on the script console.
  CEventState* FindState(const char* name);
  // The state that a value of the own dictionary stands for, null when the
  // value is no state of this script (the script itself, a timer, nothing).
  CEventState* StateOf(CEventDictionary::VALUE value) const;

  void SetDescription(const char* text);
  const char* GetDescription() const { return m_pDescription ? m_pDescription : ""; }
  void SetStartStateName(const char* name);
  const char* GetStartStateName() const { return m_pStartState ? m_pStartState : ""; }
  const std::vector<CEventState*>& GetStates() const { return m_States; }
  CEventScheduler* GetOwnScheduler() { return &m_Own; }
  CEventState* GetPreviousState() const { return m_pPrevious; }
  CEventState* GetCurrentState() const { return m_pCurrent; }
  // Called by a state when it has been entered.
  void StateEntered(CEventState* state);

 private:
  char* m_pDescription = nullptr;
  std::vector<CEventState*> m_States;
  char* m_pStartState = nullptr;
  CEventScheduler m_Own;
  CEventState* m_pPrevious = nullptr;
  CEventState* m_pCurrent = nullptr;
};
