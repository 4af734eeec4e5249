// CEventScheduler: the ordered list of running processes of one script (or
// of the library's global scheduler, which runs the scripts themselves) and
// that script's dictionary. Does not own the processes.
#pragma once

#include <cstddef>
#include <vector>

#include "event/dictionary.h"
#include "event/function.h"

class CEventScheduler {
 public:
  CEventScheduler() = default;
  ~CEventScheduler();
  CEventScheduler(const CEventScheduler&) = delete;
  CEventScheduler& operator=(const CEventScheduler&) = delete;

  // Appends the process unless it is listed already; marks it pending.
  void Add(CEventProcess* process);
  // Finishes and unlinks a listed process; nothing for others.
  void Remove(CEventProcess* process);
  // One pass over the processes of `group` at the current script time.
  // Processes added during the pass are reached by the same pass.
  void Update(BYTE group);
  // Stops every process, runs a pass of each group to finish them, and
  // unlinks whatever is left without finishing it.
  void Release();
  // Unlinks every process without finishing it and clears the dictionary.
  void Clear();
  CEventDictionary* GetDictionary() { return &m_Dictionary; }

  bool IsListed(const CEventProcess* process) const { return process && process->m_pListedIn == this; }
  // Processes listed now.
  std::size_t GetCount() const { return m_List.size() - m_nHoles; }

 private:
  friend class CEventProcess;
  // Takes the process off the list without finishing it.
  void Unlink(CEventProcess* process);
  void UnlinkAll();
  void Compact();

  // Removal during a pass leaves a null entry, so the walk's indexes stay
  // valid; the holes are closed after the outermost pass.
  std::vector<CEventProcess*> m_List;
  std::size_t m_nHoles = 0;
  int m_nWalking = 0;
  CEventDictionary m_Dictionary;
};
