#include "event/fsm.h"

#include <cmath>
#include <cstring>

#include "event/message.h"

namespace {
char* CopyText(const char* text) {
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

// Whether text begins with prefix, letter case aside as in the dictionary
// (ASCII A-Z only); `whole` asks for the whole text.
bool NameStarts(const char* text, const char* prefix, bool whole) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *prefix; ++prefix, ++text) {
    if (lower(*text) != lower(*prefix)) return false;
  }
  return !whole || *text == '\0';
}
}  // namespace

// ---- transition ----

void CEventStateTransition::Execute() {
  if (m_pTarget) m_pTarget->Start(m_pScheduler, 0.0f, 0.0f);
}

// ---- state ----

CEventScheduler* CEventState::GetRunScheduler() {
  if (m_pScheduler) return m_pScheduler;
  return m_pFSM ? m_pFSM->GetOwnScheduler() : nullptr;
}

bool CEventState::Start(CEventScheduler* scheduler, float delay, float duration) {
  m_pNextState = nullptr;
  bool ok = CEventProcess::Start(scheduler, delay + 0.01f, duration);
  // Late in a long run the script clock's float steps grow past 0.01 s and
  // now + 0.01 rounds back to now; the state would then be updated in the
  // pass that entered it, and two states whose UPDATE lists go to each other
  // would hand over forever within one pass. Its first update always comes
  // in a later pass.
  float now = GetScriptTime();
  if (m_fStartTime <= now) {
    m_fStartTime = std::nextafter(now, 2.0f * now + 1.0f);
    if (m_fEndTime < m_fStartTime) m_fEndTime = m_fStartTime;
  }
  // A goto here only sets the next state; a break only ends the list.
  RunList(m_Enter);
  if (m_pFSM) m_pFSM->StateEntered(this);
  return ok;
}

bool CEventState::Update(DWORD) {
  m_bKeepRunning = false;
  bool done = RunList(m_Update);
  return done && !m_bKeepRunning;
}

void CEventState::Finish() {
  CEventState* next = m_pNextState;
  CEventScheduler* scheduler = m_pScheduler;
  // A goto in the LEAVE list no longer changes this transition.
  RunList(m_Leave);
  for (CEventProcess* p : m_Locals) p->RequestStop();
  m_Locals.clear();
  CEventProcess::Finish();
  if (next && scheduler) {
    m_Transition.m_pTarget = next;
    m_Transition.Start(scheduler, 0.0f, 0.0f);
  }
}

void CEventState::AddEnter(CEventStatement* statement) {
  m_Enter.push_back(statement);
  statement->SetOwner(this);
}

void CEventState::AddLeave(CEventStatement* statement) {
  m_Leave.push_back(statement);
  statement->SetOwner(this);
}

void CEventState::AddUpdate(CEventStatement* statement) {
  m_Update.push_back(statement);
  statement->SetOwner(this);
}

// ---- script ----

CEventFSM::~CEventFSM() {
  delete[] m_pDescription;
  delete[] m_pStartState;
}

void CEventFSM::SetDescription(const char* text) {
  delete[] m_pDescription;
  m_pDescription = CopyText(text);
}

void CEventFSM::SetStartStateName(const char* name) {
  delete[] m_pStartState;
  m_pStartState = CopyText(name);
}

void CEventFSM::AddState(CEventState* state) {
  m_States.push_back(state);
  state->SetFSM(this);
}

CEventState* CEventFSM::StateOf(CEventDictionary::VALUE value) const {
  for (CEventState* s : m_States) {
    if (reinterpret_cast<CEventDictionary::VALUE>(s) == value) return s;
  }
  return nullptr;
}

CEventState* CEventFSM::FindState(const char* name) {
  // The dictionary also holds the script ("g_fsm") and the timers
  // ("timer_" + name); only a value that is one of this script's states is
  // taken. A state named like one of those entries lost its own to it.
  if (CEventState* s = StateOf(m_Own.GetDictionary()->Lookup(name))) return s;
  for (CEventState* s : m_States) {
    if (!name || !NameStarts(s->GetName(), name, true)) continue;
    if (NameStarts(name, "g_fsm", true))
      EventMessage("state '%s' of '%s' is hidden by the script's own name 'g_fsm'", s->GetName(), GetName());
    else if (NameStarts(name, "timer_", false))
      EventMessage("state '%s' of '%s' is hidden by the timer '%s'", s->GetName(), GetName(), s->GetName() + 6);
    break;
  }
  return nullptr;
}

void CEventFSM::StateEntered(CEventState* state) {
  m_pPrevious = m_pCurrent;
  m_pCurrent = state;
}

bool CEventFSM::Start(CEventScheduler* scheduler, float delay, float duration) {
  bool ok = CEventProcess::Start(scheduler, delay, duration);
  m_Own.Clear();
  CEventDictionary* names = m_Own.GetDictionary();
  // "g_fsm" goes in last, so a state of that name cannot hide the script
  // from its built-ins.
  for (CEventState* s : m_States) names->Insert(s->GetName(), reinterpret_cast<CEventDictionary::VALUE>(s));
  names->Insert("g_fsm", reinterpret_cast<CEventDictionary::VALUE>(this));
  return ok;
}

bool CEventFSM::Update(DWORD count) {
  if (count == 0) {
    CEventState* start = FindState(GetStartStateName());
    if (start)
      start->Start(&m_Own, 0.0f, 0.0f);
    else
      EventMessage("invalid state name '%s'", GetStartStateName());
  }
  m_Own.Update(0);
  return false;
}

void CEventFSM::Finish() {
  CEventProcess::Finish();
  m_Own.Release();
}
