/*
 * Runs the statement lists of a state, where a true result means that the list must stop. Calls
 * return false and let the next statement run, while goto and break return true. An if passes on
 * the result of its chosen branch, so a goto nested in it also ends the enclosing lists. Goto only
 * hands the next state to the owner.
 */
#include "event/statement.h"

#include <cstring>

#include "event/fsm.h"
#include "event/message.h"

bool RunList(const CEventStatementList& list) {
  for (CEventStatement* s : list) {
    if (s->Run()) return true;
  }
  return false;
}

bool CEventCallStatement::Run() {
  // A global call never restarts its process while it runs.
  if (!m_bLocal && m_pProcess->IsRunning()) return false;
  CEventScheduler* scheduler = m_pOwner ? m_pOwner->GetRunScheduler() : nullptr;
  if (!scheduler) return false;
  m_pProcess->Start(scheduler, m_fDelay, m_fDuration);
  if (m_bLocal) m_pOwner->AddLocal(m_pProcess);
  return false;
}

CEventGotoStatement::CEventGotoStatement(const char* target) {
  if (!target) target = "";
  std::size_t n = std::strlen(target);
  m_pTargetName = new char[n + 1];
  std::memcpy(m_pTargetName, target, n + 1);
}

CEventGotoStatement::~CEventGotoStatement() { delete[] m_pTargetName; }

bool CEventGotoStatement::Run() {
  if (!m_pOwner) return true;
  if (!m_pTarget) {
    CEventState* target = m_pOwner->GetFSM() ? m_pOwner->GetFSM()->FindState(m_pTargetName) : nullptr;
    if (!target) {
      EventMessage("invalid state name '%s'", m_pTargetName);
      m_pOwner->KeepRunning();
      return true;
    }
    // Kept only after a successful lookup, so an unknown name is looked up again at the next run.
    m_pTarget = target;
  }
  m_pOwner->SetNextState(m_pTarget);
  return true;
}

void CEventIfStatement::SetOwner(CEventState* owner) {
  m_pOwner = owner;
  for (CEventStatement* s : m_Then) s->SetOwner(owner);
  for (CEventStatement* s : m_Else) s->SetOwner(owner);
}

bool CEventIfStatement::Run() {
  m_pCondition->Evaluate();
  return RunList(m_pCondition->GetResult().GetBoolByte() ? m_Then : m_Else);
}

void CEventIfStatement::AddThen(CEventStatement* statement) {
  m_Then.push_back(statement);
  // Gives the statement the present owner; a later SetOwner reaches it through the list, so either
  // order works.
  statement->SetOwner(m_pOwner);
}

void CEventIfStatement::AddElse(CEventStatement* statement) {
  m_Else.push_back(statement);
  statement->SetOwner(m_pOwner);
}
