// The base built-ins every script can call: messages, stopping, timers and
// chance.
#include <cstdio>
#include <string>

#include "event/builtins.h"
#include "event/compiler.h"
#include "event/expressions.h"
#include "event/fsm.h"
#include "event/message.h"
#include "platform/system/crand.h"

namespace {

// The script that runs on `scheduler` ("g_fsm" in its dictionary).
CEventFSM* ScriptOf(CEventScheduler* scheduler) {
  if (!scheduler) return nullptr;
  auto* p = reinterpret_cast<CEventProcess*>(scheduler->GetDictionary()->Lookup("g_fsm"));
  return p ? dynamic_cast<CEventFSM*>(p) : nullptr;
}

std::string TimerKey(const char* name) { return std::string("timer_") + (name ? name : ""); }

// The state of the script on `scheduler` that the dictionary entry `key`
// holds: a state named "timer_..." sits where a timer of that name goes.
CEventState* StateUnderKey(CEventScheduler* scheduler, const char* key) {
  CEventFSM* script = ScriptOf(scheduler);
  return script ? script->StateOf(scheduler->GetDictionary()->Lookup(key)) : nullptr;
}

// ---- commands ----

class CEventDebugMsg : public CEventCommand {
 public:
  CEventDebugMsg() : CEventCommand("debugmsg") {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pText = v->GetString();
    return true;
  }
  void Execute() override { EventMessage("%s", m_pText ? m_pText : ""); }

 private:
  const char* m_pText = nullptr;  // the argument's own result text
};

class CEventTerminate : public CEventCommand {
 public:
  CEventTerminate() : CEventCommand("terminate") {}
  void Execute() override {
    if (CEventFSM* script = ScriptOf(m_pScheduler)) script->RequestStop();
  }
  bool SetParam(int, const CEventValue*) override { return true; }
};

// Scripts are updated at every pass of their group; the rate is accepted
// and has no effect.
class CEventUpdateFps : public CEventCommand {
 public:
  CEventUpdateFps() : CEventCommand("updatefps") {}
  EVENT_PARAMS(CEventValue::FLOAT)
  bool SetParam(int, const CEventValue*) override { return true; }
};

class CEventSetTimer : public CEventCommand {
 public:
  CEventSetTimer() : CEventCommand("set_timer") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Key = TimerKey(v->GetString());
    if (i == 1) m_fSeconds = v->GetFloat();
    return true;
  }
  // The timer is set when the call runs, from the start time, which
  // includes the call's delay. A state named like the timer's entry loses
  // its own entry to it (a goto can no longer find it): said on the console.
  bool Start(CEventScheduler* scheduler, float delay, float duration) override {
    bool ok = CEventCommand::Start(scheduler, delay, duration);
    if (scheduler) {
      if (CEventState* state = StateUnderKey(scheduler, m_Key.c_str())) {
        EventMessage("timer '%s' hides state '%s' of '%s'", m_Key.c_str() + 6, state->GetName(),
                     ScriptOf(scheduler)->GetName());
      }
      scheduler->GetDictionary()->Insert(m_Key.c_str(), CEventDictionary::FromFloat(m_fStartTime + m_fSeconds));
    }
    return ok;
  }

 private:
  std::string m_Key;
  float m_fSeconds = 0.0f;
};

class CEventAssert : public CEventCommand {
 public:
  CEventAssert() : CEventCommand("assert") {}
  EVENT_PARAMS(CEventValue::BOOLEAN)
  bool SetParam(int, const CEventValue*) override { return true; }
};

// ---- expressions ----

class CEventPercent : public CEventExpression {
 public:
  CEventPercent() : CEventExpression("percent") { m_Result.SetBool(false); }
  EVENT_PARAMS(CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nChance = v->GetInt();
    return true;
  }
  bool Evaluate() override {
    EvaluateParams();
    m_Result.SetBool(plat::Rand() % 100 < m_nChance);
    return true;
  }

 private:
  int m_nChance = 0;
};

class CEventRandomFloat : public CEventExpression {
 public:
  CEventRandomFloat() : CEventExpression("random_float") { m_Result.SetFloat(0.0f); }
  EVENT_PARAMS(CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_fLow = v->GetFloat();
    if (i == 1) m_fHigh = v->GetFloat();
    return true;
  }
  bool Evaluate() override {
    EvaluateParams();
    m_Result.SetFloat(m_fLow + (m_fHigh - m_fLow) * ((plat::Rand() % 1001) * 0.001f));
    return true;
  }

 private:
  float m_fLow = 0.0f;
  float m_fHigh = 0.0f;
};

class CEventGetTimer : public CEventExpression {
 public:
  CEventGetTimer() : CEventExpression("get_timer") { m_Result.SetFloat(1.0f); }
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Key = CEventDictionary::Key(TimerKey(v->GetString()).c_str());
    return true;
  }
  bool Evaluate() override {
    // A literal name gives the same key at every evaluation: it is made at
    // the first one only.
    if (!m_bKeyFixed) {
      EvaluateParams();
      m_bKeyFixed = m_Params.size() == 1 && dynamic_cast<CEventLiteral*>(m_Params[0]) != nullptr;
    }
    CEventDictionary* names = m_pScheduler ? m_pScheduler->GetDictionary() : nullptr;
    CEventDictionary::VALUE end = 0;
    // A state named like the timer's entry is no timer: not set yet. Only a
    // script with such a state pays for the check.
    if (names && names->Find(m_Key, &end) && !(HasStateUnderKey() && StateUnderKey(m_pScheduler, m_Key.c_str())))
      m_Result.SetFloat(CEventDictionary::ToFloat(end) - GetScriptTime());
    else
      m_Result.SetFloat(999999.0f);
    return true;
  }

 private:
  // Whether the script has a state whose dictionary entry is this timer's
  // key (the states never change once the script is compiled; the key does
  // only while it is not a literal).
  bool HasStateUnderKey() {
    if (!m_bKeyFixed || m_pStateCheckedFor != m_pScheduler) {
      m_pStateCheckedFor = m_bKeyFixed ? m_pScheduler : nullptr;
      m_bStateUnderKey = StateUnderKey(m_pScheduler, m_Key.c_str()) != nullptr;
    }
    return m_bStateUnderKey;
  }

  std::string m_Key;  // lower-cased, as the dictionary keeps it
  bool m_bKeyFixed = false;
  CEventScheduler* m_pStateCheckedFor = nullptr;
  bool m_bStateUnderKey = false;
};

}  // namespace

void RegisterBaseBuiltins() {
  RegisterBuiltinClass<CEventDebugMsg>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventTerminate>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventUpdateFps>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetTimer>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventAssert>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventPercent>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventRandomFloat>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventGetTimer>(EVT_FLAG_EXPRESSION);
}
