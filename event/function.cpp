/*
 * Implements the lifecycle shared by runtime script objects: parameters are evaluated by index and
 * stored, then a process goes from start through running to finish on the script clock. Start
 * lists a process before its parameters are evaluated. Finish clears the state that Restart needs,
 * so Restart reads the scheduler before removing the process.
 */
#include "event/function.h"

#include <cstring>

#include "event/scheduler.h"
#include "event/services.h"

float GetScriptTime() { return static_cast<float>(dwV3DCurrentFrameTick * 0.001); }

// ---- CEventFunction ----

CEventFunction::CEventFunction(const char* name, DWORD kind) : m_dwKind(kind) { SetName(name); }

CEventFunction::~CEventFunction() { delete[] m_pName; }

void CEventFunction::SetName(const char* name) {
  if (!name) name = "";
  std::size_t n = std::strlen(name);
  // The copy is complete before the old name is freed, so passing this object's own GetName()
  // works.
  char* copy = new char[n + 1];
  std::memcpy(copy, name, n + 1);
  delete[] m_pName;
  m_pName = copy;
}

bool CEventFunction::EvaluateParams() {
  for (std::size_t i = 0; i < m_Params.size(); ++i) {
    CEventExpression* p = m_Params[i];
    if (!p->Evaluate()) return false;
    if (!SetParam(static_cast<int>(i), &p->GetResult())) return false;
  }
  return true;
}

// ---- CEventProcess ----

CEventProcess::~CEventProcess() {
  // A process deleted while listed must not stay behind in the list.
  if (m_pListedIn) m_pListedIn->Unlink(this);
}

bool CEventProcess::Start(CEventScheduler* scheduler, float delay, float duration) {
  if (scheduler) scheduler->Add(this);
  if (duration == 0.0f) duration = 1000000.0f;
  m_pScheduler = scheduler;
  float now = GetScriptTime();
  m_fStartTime = now + delay;
  m_fEndTime = m_fStartTime + duration;
  m_fLastUpdate = 0.0f;
  m_bPending = true;
  m_bStarted = false;
  m_bStop = false;
  m_dwUpdateCount = 0;
  // Evaluated after the flags are reset, so the stop request set on failure survives.
  bool ok = EvaluateParams();
  if (!ok) m_bStop = true;
  return ok;
}

void CEventProcess::Finish() {
  m_fStartTime = m_fEndTime = 0.0f;
  m_bPending = m_bStarted = m_bStop = false;
  m_pScheduler = nullptr;
}

void CEventProcess::Restart() {
  CEventScheduler* scheduler = m_pScheduler;
  if (!scheduler) return;
  scheduler->Remove(this);
  Start(scheduler, 0.0f, 0.0f);
}

// ---- CEventCommand ----

void CEventCommand::Finish() {
  // Tested before the base class clears m_bStarted; a command still pending ends without
  // executing.
  if (m_bStarted) Execute();
  CEventProcess::Finish();
}
