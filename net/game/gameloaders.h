// The game program's loader classes, as the program defines them and the
// libraries use them: an arena or a character is loaded by constructing a
// loader and calling its Load() on the calling thread. The program exports
// the constructors, Load() and the destructors; a library may derive from
// them to free its own loaders.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>

struct CHARACTER;

class CLoader {
 public:
  CLoader() = default;
  virtual ~CLoader();
  CLoader(const CLoader&) = delete;
  CLoader& operator=(const CLoader&) = delete;

  // Does the whole load; the base loads nothing (0).
  virtual unsigned long Load();
  // A child loader reported progress; 1.
  virtual int ChildLoadingNotify(CLoader* child);
  // Stores the percent and tells the parent; 1.
  virtual int LoadingCallBack(int percent);

  // Runs Load() on a thread of its own; GetLoadThreadResult() is 259 while
  // it runs, then Load()'s result (0 when no thread was started).
  void LoadThread();
  unsigned long GetLoadThreadResult();
  void EnterCriticalSection() { m_Lock.lock(); }
  void LeaveCriticalSection() { m_Lock.unlock(); }
  // Bracket steps that must not be interrupted by another thread of the
  // game. Every loader runs on the main thread, so they only mark the steps.
  void EnterNoThreadSwitch() {}
  void LeaveNoThreadSwitch() {}

  int GetProgress() const { return m_nProgress; }

 protected:
  std::thread m_Thread;
  std::atomic<unsigned long> m_dwThreadResult{0};
  std::recursive_mutex m_Lock;
  CLoader* m_pParent = nullptr;
  char m_szText[256] = {};
  int m_nProgress = 0;
};

// An arena: its ground file under "geom/ground/".
class CLoadGround : public CLoader {
 public:
  explicit CLoadGround(char* groundFile);
  ~CLoadGround() override;
  // 1, or 0 when the ground file cannot be read.
  unsigned long Load() override;

  int m_nArena = 0;  // only written to the log
  char m_szGroundFile[256] = {};
};

// One character: a reference copy of the cached character of the id, put in
// the slot (-1: after the last character) with the option items of the two
// ids (-1: none) and appended to PlayerList.
class CLoadCharacter : public CLoader {
 public:
  CLoadCharacter(int characterId, int slot, int leftOptionId, int rightOptionId);
  ~CLoadCharacter() override;
  // 1, or 0 (nothing left behind) when the character cannot be made.
  unsigned long Load() override;

  int m_nCharacterId;
  int m_nSlot;
  int m_nLeftOption;
  int m_nRightOption;
  CHARACTER* m_pCharacter = nullptr;  // the loaded character; not freed with the loader
};
