// Built-ins that only tests register: a process and an expression that say
// on the console what happens to them.
#pragma once

#include "event/compiler.h"
#include "event/function.h"
#include "event/message.h"

namespace evtest {

// probe(STRING tag): a process that reports its start, updates and finish.
class CProbe : public CEventProcess {
 public:
  CProbe() : CEventProcess("probe") {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int, const CEventValue* v) override {
    m_pTag = v->GetString();
    return true;
  }
  bool Start(CEventScheduler* s, float delay, float duration) override {
    bool ok = CEventProcess::Start(s, delay, duration);
    EventMessage("start %s", m_pTag);
    return ok;
  }
  bool Update(DWORD count) override {
    EventMessage("update %s %u", m_pTag, count);
    return false;
  }
  void Finish() override {
    EventMessage("finish %s", m_pTag);
    CEventProcess::Finish();
  }

 private:
  const char* m_pTag = "";
};

// trace(STRING tag) -> BOOLEAN true, reporting each evaluation.
class CTrace : public CEventExpression {
 public:
  CTrace() : CEventExpression("trace") { m_Result.SetBool(false); }
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int, const CEventValue* v) override {
    m_pTag = v->GetString();
    return true;
  }
  bool Evaluate() override {
    EvaluateParams();
    EventMessage("trace %s", m_pTag);
    m_Result.SetBool(true);
    return true;
  }

 private:
  const char* m_pTag = "";
};

// flip_name() -> STRING "a", "b", "a", ...: a text that changes from one
// evaluation to the next.
class CFlipName : public CEventExpression {
 public:
  CFlipName() : CEventExpression("flip_name") { m_Result.SetString("b"); }
  bool Evaluate() override {
    m_Result.SetString(m_Result.GetString()[0] == 'a' ? "b" : "a");
    return true;
  }
};

inline void RegisterProbes() {
  RegisterBuiltinClass<CProbe>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CTrace>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CFlipName>(EVT_FLAG_EXPRESSION);
}

}  // namespace evtest
