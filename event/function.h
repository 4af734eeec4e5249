// The runtime objects every compiled script is made of: CEventFunction (the
// base of everything that takes parameters), CEventExpression (computes a
// value), CEventProcess (runs over a span of script time on a scheduler) and
// CEventCommand (a process that acts once). Compiled objects are owned by the
// object registry (registry.h); none of these classes owns another.
#pragma once

#include <cstddef>
#include <vector>

#include "event/value.h"
#include "platform/system/types.h"

class CEventScheduler;
class CEventExpression;

class CEventFunction {
 public:
  enum : DWORD { KIND_EXPRESSION = 1, KIND_COMMAND = 2, KIND_PROCESS = 3 };

  CEventFunction(const char* name, DWORD kind);
  virtual ~CEventFunction();
  CEventFunction(const CEventFunction&) = delete;
  CEventFunction& operator=(const CEventFunction&) = delete;

  // The parameters a call must pass, by index; VOID beyond the last.
  virtual int GetParamCount() { return 0; }
  virtual DWORD GetParamType(int /*index*/) { return CEventValue::VOID; }
  // Stores the value of parameter `index`; false when it cannot be stored.
  virtual bool SetParam(int /*index*/, const CEventValue* /*value*/) { return false; }

  // Evaluates each parameter in order and stores its result with SetParam;
  // false at the first failure. True with no parameters.
  bool EvaluateParams();
  // Appends an argument expression (not owned).
  void AddParam(CEventExpression* param) { m_Params.push_back(param); }
  const std::vector<CEventExpression*>& GetParams() const { return m_Params; }

  const char* GetName() const { return m_pName; }
  // Replaces the name with a copy of `name`.
  void SetName(const char* name);
  DWORD GetKind() const { return m_dwKind; }
  BYTE GetGroup() const { return m_byGroup; }
  const CEventValue& GetResult() const { return m_Result; }
  CEventValue& Result() { return m_Result; }
  CEventScheduler* GetScheduler() const { return m_pScheduler; }
  void SetScheduler(CEventScheduler* scheduler) { m_pScheduler = scheduler; }

 protected:
  // For a process or command: the scheduler it was last started on, null
  // while not running. For an expression: the own scheduler of its script.
  CEventScheduler* m_pScheduler = nullptr;
  BYTE m_byGroup = 0;  // 0 logic, 1 draw
  char* m_pName = nullptr;
  DWORD m_dwKind;
  CEventValue m_Result;
  std::vector<CEventExpression*> m_Params;
};

class CEventExpression : public CEventFunction {
 public:
  explicit CEventExpression(const char* name) : CEventFunction(name, KIND_EXPRESSION) {}
  // Computes the result; the base evaluates the parameters.
  virtual bool Evaluate() { return EvaluateParams(); }
};

class CEventProcess : public CEventFunction {
 public:
  explicit CEventProcess(const char* name, DWORD kind = KIND_PROCESS) : CEventFunction(name, kind) {}
  ~CEventProcess() override;

  // Lists the process on `scheduler` and sets its times (a duration of 0
  // means 1,000,000 seconds), then evaluates its parameters; false (and a
  // stop request) when they fail.
  virtual bool Start(CEventScheduler* scheduler, float delay, float duration);
  // One update; `count` is 0, 1, 2, ... since the last Start. True: done.
  virtual bool Update(DWORD /*count*/) { return false; }
  // Leaves the running state (times, flags and scheduler cleared).
  virtual void Finish();
  // Removes the process from its scheduler (finishing it) and starts it
  // again there with no delay or duration. Nothing when it is not running.
  virtual void Restart();

  bool IsRunning() const { return m_bPending || m_bStarted; }
  void RequestStop() { m_bStop = true; }
  bool IsStopRequested() const { return m_bStop; }
  float GetStartTime() const { return m_fStartTime; }
  float GetEndTime() const { return m_fEndTime; }
  float GetLastUpdate() const { return m_fLastUpdate; }
  DWORD GetUpdateCount() const { return m_dwUpdateCount; }
  bool IsPending() const { return m_bPending; }
  bool IsStarted() const { return m_bStarted; }
  void SetGroup(BYTE group) { m_byGroup = group; }

 protected:
  float m_fStartTime = 0.0f;
  float m_fEndTime = 0.0f;
  float m_fLastUpdate = 0.0f;
  bool m_bPending = false;
  bool m_bStarted = false;
  bool m_bStop = false;
  DWORD m_dwUpdateCount = 0;

 private:
  friend class CEventScheduler;
  // The list this process is in and its place there (null: not listed).
  CEventScheduler* m_pListedIn = nullptr;
  std::size_t m_nListIndex = 0;
};

class CEventCommand : public CEventProcess {
 public:
  explicit CEventCommand(const char* name) : CEventProcess(name, KIND_COMMAND) {}
  // A command is done at its first update.
  bool Update(DWORD) override { return true; }
  // Executes the command when it had started, then finishes it.
  void Finish() override;
  virtual void Execute() {}
};

// The parameter signature of a built-in class: GetParamCount and
// GetParamType from one list of type tags.
#define EVENT_PARAMS(...)                                                        \
  int GetParamCount() override {                                                 \
    static constexpr DWORD t[] = {__VA_ARGS__};                                  \
    return static_cast<int>(sizeof(t) / sizeof(t[0]));                           \
  }                                                                              \
  DWORD GetParamType(int i) override {                                           \
    static constexpr DWORD t[] = {__VA_ARGS__};                                  \
    return i >= 0 && i < static_cast<int>(sizeof(t) / sizeof(t[0])) ? t[i] : 0; \
  }

// The script clock: dwV3DCurrentFrameTick x 0.001 seconds.
float GetScriptTime();
