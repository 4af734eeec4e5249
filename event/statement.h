// The compiled statements of a state's ENTER, LEAVE and UPDATE lists: calls
// of commands and processes, goto, break and if.
#pragma once

#include <vector>

#include "platform/system/types.h"

class CEventState;
class CEventProcess;
class CEventExpression;
class CEventStatement;

using CEventStatementList = std::vector<CEventStatement*>;

class CEventStatement {
 public:
  virtual ~CEventStatement() = default;
  virtual void SetOwner(CEventState* owner) { m_pOwner = owner; }
  // Runs the statement; true stops the list that runs it.
  virtual bool Run() = 0;
  CEventState* GetOwner() const { return m_pOwner; }

 protected:
  CEventState* m_pOwner = nullptr;
};

// Runs the statements in order; true as soon as one returns true.
bool RunList(const CEventStatementList& list);

// A call of a command or process, optionally "global", "delayed" or
// "during".
class CEventCallStatement : public CEventStatement {
 public:
  CEventCallStatement(CEventProcess* process, bool local, float delay, float duration)
      : m_bLocal(local), m_fDelay(delay), m_fDuration(duration), m_pProcess(process) {}
  bool Run() override;
  CEventProcess* GetProcess() const { return m_pProcess; }
  bool IsLocal() const { return m_bLocal; }
  float GetDelay() const { return m_fDelay; }
  float GetDuration() const { return m_fDuration; }

 private:
  bool m_bLocal;
  float m_fDelay;
  float m_fDuration;
  CEventProcess* m_pProcess;
};

class CEventGotoStatement : public CEventStatement {
 public:
  explicit CEventGotoStatement(const char* target);
  ~CEventGotoStatement() override;
  bool Run() override;
  const char* GetTargetName() const { return m_pTargetName; }

 private:
  char* m_pTargetName;
  CEventState* m_pTarget = nullptr;  // resolved at the first run
};

class CEventBreakStatement : public CEventStatement {
 public:
  bool Run() override { return true; }
};

class CEventIfStatement : public CEventStatement {
 public:
  explicit CEventIfStatement(CEventExpression* condition) : m_pCondition(condition) {}
  void SetOwner(CEventState* owner) override;
  bool Run() override;
  void AddThen(CEventStatement* statement);
  void AddElse(CEventStatement* statement);
  const CEventStatementList& GetThen() const { return m_Then; }
  const CEventStatementList& GetElse() const { return m_Else; }

 private:
  CEventExpression* m_pCondition;
  CEventStatementList m_Then;
  CEventStatementList m_Else;
};
