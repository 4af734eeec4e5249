/*
 * Walks the list by index, updates the processes of one group whose start time has come, and
 * finishes those that are done or past their end time. Each listed process carries a back pointer
 * and its own index, so unlinking needs no search. Nested passes share one list, and only the
 * outermost closes its holes.
 */
#include "event/scheduler.h"

CEventScheduler::~CEventScheduler() {
  for (CEventProcess* p : m_List) {
    if (p) p->m_pListedIn = nullptr;
  }
}

void CEventScheduler::Add(CEventProcess* process) {
  if (!process) return;
  if (process->m_pListedIn != this) {
    // A process runs on one scheduler at a time.
    if (process->m_pListedIn) process->m_pListedIn->Unlink(process);
    process->m_pListedIn = this;
    process->m_nListIndex = m_List.size();
    m_List.push_back(process);
  }
  // Set even for a process already listed, so adding it again makes it pending without a second
  // entry.
  process->m_bPending = true;
}

void CEventScheduler::Unlink(CEventProcess* process) {
  if (!process || process->m_pListedIn != this) return;
  std::size_t i = process->m_nListIndex;
  process->m_pListedIn = nullptr;
  if (i >= m_List.size() || m_List[i] != process) return;
  m_List[i] = nullptr;
  ++m_nHoles;
  if (m_nWalking == 0) Compact();
}

// Moves later entries down in order: [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
void CEventScheduler::Compact() {
  if (m_nHoles == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < m_List.size(); ++i) {
    CEventProcess* p = m_List[i];
    if (!p) continue;
    p->m_nListIndex = out;
    m_List[out++] = p;
  }
  m_List.resize(out);
  m_nHoles = 0;
}

void CEventScheduler::Remove(CEventProcess* process) {
  if (!IsListed(process)) return;
  process->Finish();
  Unlink(process);
}

void CEventScheduler::Update(BYTE group) {
  float now = GetScriptTime();
  ++m_nWalking;
  // The size is read at every step: processes appended by this pass are
  // reached by it.
  for (std::size_t i = 0; i < m_List.size(); ++i) {
    CEventProcess* p = m_List[i];
    if (!p || p->m_byGroup != group) continue;
    // Read before the start-time test, so a stopped process finishes even while its delay is still
    // running.
    bool done = p->m_bStop;
    if (p->m_fStartTime <= now) {
      p->m_fLastUpdate = now;
      DWORD count = p->m_dwUpdateCount++;
      p->m_bPending = false;
      p->m_bStarted = true;
      if (p->Update(count)) done = true;
    }
    // The update may have removed or moved the process already.
    if (m_List[i] != p) continue;
    if (p->m_fEndTime <= now || done) {
      p->Finish();
      if (m_List[i] == p) Unlink(p);
    }
  }
  if (--m_nWalking == 0) Compact();
}

void CEventScheduler::Release() {
  for (CEventProcess* p : m_List) {
    if (p) p->RequestStop();
  }
  Update(0);
  Update(1);
  UnlinkAll();
}

void CEventScheduler::Clear() {
  UnlinkAll();
  m_Dictionary.Clear();
}

void CEventScheduler::UnlinkAll() {
  for (CEventProcess* p : m_List) {
    if (p) p->m_pListedIn = nullptr;
  }
  if (m_nWalking == 0) {
    m_List.clear();
    m_nHoles = 0;
  } else {
    // A pass is still indexing the list, so its size must stay and entries are only nulled.
    for (CEventProcess*& p : m_List) {
      if (p) {
        p = nullptr;
        ++m_nHoles;
      }
    }
  }
}
